/*
 * Hosts each app window on GTK: a GtkApplicationWindow holding one WebKit view, which loads a path
 * under the app origin with the bridge scripts injected at document start. GTK and WebKit signals,
 * all bound to this object, track the window-state bits, the normal size and position, and the
 * last button press, and forward changes to the WindowEvents callbacks. Events for the page wait
 * in a queue until the current load finishes, then face the caller policy for whatever page is
 * shown. Navigation, new-window requests and clipboard access go through the same policy. Once the
 * GtkWindow is destroyed, window_ is null and the methods that touch it return early or throw.
 */
#include "platform/gtk/gtk_window.h"

#include "platform/gtk/bridge_script.h"
#include "platform/gtk/gtk_command_channel.h"

namespace quenby::platform::gtk {
namespace {

// Injected only into documents of the app's origin: a page of any other origin the window shows
// never sees the bridge.
void addScript(WebKitUserContentManager* manager, const std::string& source, const std::string& appOrigin) {
  std::string pattern = appOrigin + "/*";
  const char* allowed[] = {pattern.c_str(), nullptr};
  WebKitUserScript* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allowed, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  // The content manager keeps its own reference to the script.
  webkit_user_script_unref(script);
}

}  // namespace

// A linear search over the registered windows; gives null when none matches, for example for a
// window already removed on close.
GtkHostWindow* LiveWindows::byView(WebKitWebView* view) const {
  for (auto* window : windows_)
    if (window->view() == view) return window;
  return nullptr;
}

GtkHostWindow* LiveWindows::byLabel(std::string_view label) const {
  for (auto* window : windows_)
    if (window->label() == label) return window;
  return nullptr;
}

GtkHostWindow::GtkHostWindow(GtkApplication* application, const WindowOptions& options, const WebViewSetup& setup,
                             WindowEvents events)
    : label_(options.label), events_(std::move(events)), setup_(setup) {
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  addScript(content, bridgeScript(label_, setup.serviceUrl, setup.publicUrl), setup.appOrigin);
  addScript(content, externalLinkScript(), setup.appOrigin);
  // The view uses the shared web context and its own content manager; the local reference to the
  // manager is dropped once the view holds it.
  view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", setup.context, "user-content-manager",
                                       content, "is-controlled-by-automation", setup.automation, nullptr));
  g_object_unref(content);
  WebKitSettings* settings = webkit_web_view_get_settings(view_);
  webkit_settings_set_enable_developer_extras(settings, setup.developerTools);
  // Turned on per document, for the app's own (onLoadChanged).
  webkit_settings_set_javascript_can_access_clipboard(settings, FALSE);

  window_ = GTK_WINDOW(gtk_application_window_new(application));
  gtk_window_set_title(window_, options.title.c_str());
  gtk_window_set_decorated(window_, options.decorated);
  gtk_window_set_default_size(window_, options.width, options.height);
  // Only a minimum size is hinted, and GDK_HINT_MIN_SIZE makes GTK read nothing else from the
  // struct.
  GdkGeometry geometry{};
  geometry.min_width = options.minWidth;
  geometry.min_height = options.minHeight;
  gtk_window_set_geometry_hints(window_, nullptr, &geometry, GDK_HINT_MIN_SIZE);
  if (options.center) gtk_window_set_position(window_, GTK_WIN_POS_CENTER);
  if (setup.icon) gtk_window_set_icon(window_, setup.icon);
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
  // normal_ starts at the requested size; onConfigure later replaces it with real sizes while the
  // window is neither maximized nor fullscreen.
  normal_.width = options.width;
  normal_.height = options.height;

  // Every handler gets this object as user data, so they must be disconnected before it goes away;
  // the destructor and onDestroy both do so.
  g_signal_connect(window_, "delete-event", G_CALLBACK(onDelete), this);
  g_signal_connect(window_, "configure-event", G_CALLBACK(onConfigure), this);
  g_signal_connect(window_, "window-state-event", G_CALLBACK(onWindowState), this);
  g_signal_connect(window_, "destroy", G_CALLBACK(onDestroy), this);
  g_signal_connect(window_, "notify::visible", G_CALLBACK(onVisible), this);
  g_signal_connect(view_, "button-press-event", G_CALLBACK(onButtonPress), this);
  g_signal_connect(view_, "load-changed", G_CALLBACK(onLoadChanged), this);
  g_signal_connect(view_, "decide-policy", G_CALLBACK(onDecidePolicy), this);
  g_signal_connect(view_, "create", G_CALLBACK(onCreate), this);
  g_signal_connect(view_, "close", G_CALLBACK(onViewClose), this);
  g_signal_connect(view_, "user-message-received", G_CALLBACK(onUserMessage), this);
  // Registered before the load starts, so scheme requests from the first document can already find
  // this window.
  setup_.live->add(this);

  // A path without a leading slash gets one: "settings" and "/settings" both load appOrigin +
  // "/settings", and an empty path loads the root.
  std::string path = options.path.empty() || options.path.front() != '/' ? "/" + options.path : options.path;
  webkit_web_view_load_uri(view_, (setup.appOrigin + path).c_str());
  gtk_widget_show(GTK_WIDGET(view_));
  if (options.visible) {
    gtk_widget_show(GTK_WIDGET(window_));
    gtk_window_present(window_);
  }
}

// When the GtkWindow still exists, its handlers are cut before it is destroyed, so onDestroy does
// not run and the closed callback does not fire for this object.
GtkHostWindow::~GtkHostWindow() {
  setup_.live->remove(this);
  if (window_) {
    g_signal_handlers_disconnect_by_data(window_, this);
    g_signal_handlers_disconnect_by_data(view_, this);
    gtk_widget_destroy(GTK_WIDGET(window_));
  }
}

// The caller identity of the shown document: the window label, the origin of the view's current
// URI (empty when there is none) and the top frame.
Caller GtkHostWindow::page() const {
  const char* uri = view_ ? webkit_web_view_get_uri(view_) : nullptr;
  return {label_, originOf(uri ? uri : ""), Frame::Top};
}

void GtkHostWindow::show() {
  if (!window_) return;
  gtk_widget_show(GTK_WIDGET(window_));
}

void GtkHostWindow::hide() {
  if (!window_) return;
  gtk_widget_hide(GTK_WIDGET(window_));
  // Unlike show, hide reports the state change itself.
  if (events_.stateChanged) events_.stateChanged(*this);
}

void GtkHostWindow::focus() {
  if (!window_) return;
  gtk_window_present(window_);
}

// Destruction runs onDestroy, which clears window_ and calls the closed handler.
void GtkHostWindow::close() {
  if (window_) gtk_widget_destroy(GTK_WIDGET(window_));
}

void GtkHostWindow::minimize() {
  if (window_) gtk_window_iconify(window_);
}
void GtkHostWindow::maximize() {
  if (window_) gtk_window_maximize(window_);
}
void GtkHostWindow::unmaximize() {
  if (window_) gtk_window_unmaximize(window_);
}
void GtkHostWindow::setFullscreen(bool on) {
  if (!window_) return;
  if (on)
    gtk_window_fullscreen(window_);
  else
    gtk_window_unfullscreen(window_);
}

// The move starts from the most recent press recorded by onButtonPress; before any press the
// button, position and time hold their initial values.
void GtkHostWindow::startDragging() {
  if (!window_) return;
  gtk_window_begin_move_drag(window_, static_cast<gint>(lastButton_), static_cast<gint>(lastRootX_),
                             static_cast<gint>(lastRootY_), lastTime_);
}

void GtkHostWindow::setZoom(double level) {
  webkit_web_view_set_zoom_level(view_, level);
}

void GtkHostWindow::toggleDevTools() {
  if (!setup_.developerTools) throw std::runtime_error("The developer tools are not available in this build");
  WebKitWebInspector* inspector = webkit_web_view_get_inspector(view_);
  // The inspector counts as open while it has a web view of its own.
  if (webkit_web_inspector_get_web_view(inspector))
    webkit_web_inspector_close(inspector);
  else
    webkit_web_inspector_show(inspector);
}

// Positions and sizes are GTK's logical units multiplied by the scale factor: an 800x600 window at
// scale 2 reports 1600x1200. The theme comes from the global GTK dark-theme setting.
nlohmann::json GtkHostWindow::describe() const {
  if (!window_) throw std::runtime_error("The window `" + label_ + "` is closed");
  int x = 0, y = 0, width = 0, height = 0;
  gtk_window_get_position(window_, &x, &y);
  gtk_window_get_size(window_, &width, &height);
  int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window_));
  gboolean dark = FALSE;
  g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &dark, nullptr);
  bool maximized = windowState_ & GDK_WINDOW_STATE_MAXIMIZED, fullscreen = windowState_ & GDK_WINDOW_STATE_FULLSCREEN;
  return {
      {"innerPosition", {{"x", x * scale}, {"y", y * scale}}},
      {"outerPosition", {{"x", x * scale}, {"y", y * scale}}},
      {"innerSize", {{"width", width * scale}, {"height", height * scale}}},
      {"outerSize", {{"width", width * scale}, {"height", height * scale}}},
      {"scaleFactor", scale},
      {"theme", dark ? "dark" : "light"},
      {"title", gtk_window_get_title(window_) ? gtk_window_get_title(window_) : ""},
      {"isMaximized", maximized},
      {"isMinimized", static_cast<bool>(windowState_ & GDK_WINDOW_STATE_ICONIFIED)},
      {"isFullscreen", fullscreen},
      {"isFocused", static_cast<bool>(gtk_window_is_active(window_))},
      {"isVisible", static_cast<bool>(gtk_widget_get_visible(GTK_WIDGET(window_)))},
      {"isEnabled", static_cast<bool>(gtk_widget_get_sensitive(GTK_WIDGET(window_)))},
      {"isDecorated", static_cast<bool>(gtk_window_get_decorated(window_))},
      {"isResizable", static_cast<bool>(gtk_window_get_resizable(window_))},
      {"isClosable", static_cast<bool>(gtk_window_get_deletable(window_))},
      {"isMaximizable", static_cast<bool>(gtk_window_get_resizable(window_))},
      {"isMinimizable", true},
      {"isAlwaysOnTop", static_cast<bool>(windowState_ & GDK_WINDOW_STATE_ABOVE)},
  };
}

// Returns the recorded normal geometry plus the live flags; once the window is closed, only the
// geometry is returned.
WindowState GtkHostWindow::state() const {
  WindowState state = normal_;
  if (!window_) return state;
  state.maximized = windowState_ & GDK_WINDOW_STATE_MAXIMIZED;
  state.fullscreen = windowState_ & GDK_WINDOW_STATE_FULLSCREEN;
  state.visible = gtk_widget_get_visible(GTK_WIDGET(window_));
  state.decorated = gtk_window_get_decorated(window_);
  return state;
}

// Size and position are applied and recorded in normal_ before maximizing or fullscreening, so the
// normal geometry is in place for later restoring. Flags that are false are not undone here.
void GtkHostWindow::applyState(const WindowState& state) {
  if (!window_) return;
  gtk_window_resize(window_, state.width, state.height);
  normal_.width = state.width;
  normal_.height = state.height;
  // Wayland does not let an application place its window; there the position is left to the compositor.
  if (state.hasPosition) {
    gtk_window_move(window_, state.x, state.y);
    normal_.x = state.x;
    normal_.y = state.y;
    normal_.hasPosition = true;
  }
  gtk_window_set_decorated(window_, state.decorated);
  if (state.maximized) gtk_window_maximize(window_);
  if (state.fullscreen) gtk_window_fullscreen(window_);
  if (state.visible) gtk_widget_show(GTK_WIDGET(window_));
}

void GtkHostWindow::emit(const std::string& event, const nlohmann::json& payload) {
  std::string script = eventDispatchScript(event, payload);
  // ready_ is false from the start of a load until it finishes; scripts emitted in between queue
  // up and face the policy only when delivered.
  if (!ready_) {
    pending_.push_back(std::move(script));
    return;
  }
  deliver(script);
}

void GtkHostWindow::deliver(const std::string& script) {
  // Decided when the event reaches the page, by what the window shows then.
  if (setup_.policy->deliversEvents(page())) run(script);
}

void GtkHostWindow::run(const std::string& script) {
  // Fire and forget: with no cancellable and no callback, any result or script error is dropped.
  webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
}

// The close button only hides the window and tells the page; returning TRUE stops GTK from
// destroying the window.
gboolean GtkHostWindow::onDelete(GtkWidget*, GdkEvent*, gpointer data) {
  auto* self = static_cast<GtkHostWindow*>(data);
  self->hide();
  self->emit("window-close-requested", nlohmann::json::object());
  return TRUE;
}

gboolean GtkHostWindow::onConfigure(GtkWidget*, GdkEventConfigure*, gpointer data) {
  auto* self = static_cast<GtkHostWindow*>(data);
  // Geometry is recorded only in the normal state, so maximized or fullscreen sizes never
  // overwrite normal_. window-resized fires only when the size differs, so a move alone just
  // updates the position.
  if (!(self->windowState_ & (GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN))) {
    int width = 0, height = 0, x = 0, y = 0;
    gtk_window_get_size(self->window_, &width, &height);
    gtk_window_get_position(self->window_, &x, &y);
    bool changed = width != self->normal_.width || height != self->normal_.height;
    self->normal_.width = width;
    self->normal_.height = height;
    self->normal_.x = x;
    self->normal_.y = y;
    self->normal_.hasPosition = true;
    if (changed) self->emit("window-resized", {{"width", width}, {"height", height}});
  }
  if (self->events_.stateChanged) self->events_.stateChanged(*self);
  return FALSE;
}

gboolean GtkHostWindow::onWindowState(GtkWidget*, GdkEventWindowState* event, gpointer data) {
  auto* self = static_cast<GtkHostWindow*>(data);
  // Entering or leaving maximized or fullscreen sends window-resized with the normal size, not the
  // current one.
  self->windowState_ = event->new_window_state;
  if (event->changed_mask & (GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN))
    self->emit("window-resized", {{"width", self->normal_.width}, {"height", self->normal_.height}});
  if (self->events_.stateChanged) self->events_.stateChanged(*self);
  return FALSE;
}

void GtkHostWindow::onVisible(GObject*, GParamSpec*, gpointer data) {
  auto* self = static_cast<GtkHostWindow*>(data);
  if (self->window_ && self->events_.visibilityChanged)
    self->events_.visibilityChanged(*self, gtk_widget_get_visible(GTK_WIDGET(self->window_)));
}

void GtkHostWindow::onDestroy(GtkWidget*, gpointer data) {
  auto* self = static_cast<GtkHostWindow*>(data);
  // Nothing of the window reaches this object any more, so the `closed` handler may delete it.
  g_signal_handlers_disconnect_by_data(self->window_, self);
  g_signal_handlers_disconnect_by_data(self->view_, self);
  // window_ is cleared and the window unregistered before the closed handler runs, so anything it
  // calls sees a closed window.
  self->window_ = nullptr;
  self->setup_.live->remove(self);
  if (auto closed = self->events_.closed) closed(*self);
}

gboolean GtkHostWindow::onButtonPress(GtkWidget*, GdkEventButton* event, gpointer data) {
  auto* self = static_cast<GtkHostWindow*>(data);
  self->lastButton_ = event->button;
  self->lastRootX_ = event->x_root;
  self->lastRootY_ = event->y_root;
  self->lastTime_ = event->time;
  // Records only; returning FALSE lets the view still handle the press.
  return FALSE;
}

void GtkHostWindow::onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  auto* self = static_cast<GtkHostWindow*>(data);
  // Each new load holds events back until that document finishes. At commit, clipboard access is
  // granted only when the newly committed origin is the app's.
  if (event == WEBKIT_LOAD_STARTED) self->ready_ = false;
  if (event == WEBKIT_LOAD_COMMITTED)
    webkit_settings_set_javascript_can_access_clipboard(webkit_web_view_get_settings(self->view_),
                                                        self->setup_.policy->isApp(self->page().origin));
  if (event != WEBKIT_LOAD_FINISHED) return;
  self->ready_ = true;
  // The queue is moved out and cleared, leaving it empty, so each pending script is delivered
  // once.
  auto pending = std::move(self->pending_);
  self->pending_.clear();
  for (const auto& script : pending) self->deliver(script);
}

gboolean GtkHostWindow::onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                       gpointer data) {
  auto* self = static_cast<GtkHostWindow*>(data);
  // Only navigation and new-window decisions are inspected; for any other type, FALSE leaves
  // WebKit's default handling.
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
    return FALSE;
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  // New-window requests never open inside the app: they go to requestNewWindow and are then
  // ignored.
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    self->requestNewWindow(uri);
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  // Allow returns FALSE so WebKit proceeds. Every other outcome ignores the navigation, after
  // first opening the URI outside when the policy says so.
  switch (self->setup_.policy->navigation(self->page(), uri ? uri : "", webkit_navigation_action_is_redirect(action))) {
    case CallerPolicy::Action::Allow:
      return FALSE;
    case CallerPolicy::Action::OpenExternally:
      if (uri && self->setup_.openExternally) self->setup_.openExternally(uri);
      break;
    case CallerPolicy::Action::Refuse:
      break;
  }
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

GtkWidget* GtkHostWindow::onCreate(WebKitWebView*, WebKitNavigationAction* action, gpointer data) {
  static_cast<GtkHostWindow*>(data)->requestNewWindow(
      webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)));
  // Returning null creates no view, so a window.open from the page never yields an in-app window.
  return nullptr;
}

void GtkHostWindow::requestNewWindow(const char* uri) {
  // Only the OpenExternally outcome acts; any other answer, or a null URI, drops the request.
  if (!uri || setup_.policy->newWindow(page(), uri) != CallerPolicy::Action::OpenExternally) return;
  if (setup_.openExternally) setup_.openExternally(uri);
}

void GtkHostWindow::onViewClose(WebKitWebView*, gpointer data) {
  // A page's window.close destroys the window outright, unlike the close button, which only hides
  // it.
  static_cast<GtkHostWindow*>(data)->close();
}

gboolean GtkHostWindow::onUserMessage(WebKitWebView*, WebKitUserMessage* message, gpointer data) {
  auto* self = static_cast<GtkHostWindow*>(data);
  // The extension offers the page channel only to the top frame of the app's own documents.
  handlePageMessage(*self->setup_.commands, message, self->page());
  // TRUE marks the message as handled.
  return TRUE;
}

}  // namespace quenby::platform::gtk
