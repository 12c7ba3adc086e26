#include "app/application.h"

#include <libsoup/soup.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <regex>

#include "app/build_config.h"
#include "assets/content_type.h"
#include "deeplink/deep_link.h"
#include "opener/opener_rule.h"
#include "platform/gtk/gtk_platform.h"
#include "util/atomic_file.h"
#include "util/gobject_ptr.h"

extern "C" const char quenby_icon_png[];
extern "C" const char quenby_icon_png_end[];

namespace quenby {
namespace {

GdkPixbuf* loadIcon() {
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
  if (!loader) return nullptr;
  gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(quenby_icon_png), quenby_icon_png_end - quenby_icon_png, nullptr);
  gdk_pixbuf_loader_close(loader, nullptr);
  GdkPixbuf* icon = gdk_pixbuf_loader_get_pixbuf(loader);
  if (icon) g_object_ref(icon);
  g_object_unref(loader);
  return icon;
}

std::filesystem::path runningExecutable() {
  // An AppImage runs from a mount; the file to replace is the image itself.
  if (const char* image = std::getenv("APPIMAGE"); image && *image) return image;
  std::error_code error;
  auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : path;
}

// Where the page-channel extension lies: beside the executable in a build tree, in the library
// folder of an installation (inside an AppImage's mount too, hence the running file, not $APPIMAGE).
std::filesystem::path webExtensionsFolder() {
  std::error_code error;
  auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  for (auto folder : {executable.parent_path() / "web-extensions", executable.parent_path().parent_path() / "lib" / "quenby" / "web-extensions"})
    if (std::filesystem::exists(folder / "libquenby-page-channel.so", error)) return folder;
  return {};
}

void finishWithText(WebKitURISchemeRequest* request, int status, const std::string& text) {
  auto* owned = new std::string(text);
  GBytes* bytes = g_bytes_new_with_free_func(owned->data(), owned->size(), [](gpointer data) { delete static_cast<std::string*>(data); }, owned);
  auto stream = GObjectPtr<GInputStream>::adopt(g_memory_input_stream_new_from_bytes(bytes));
  auto response = GObjectPtr<WebKitURISchemeResponse>::adopt(webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(owned->size())));
  g_bytes_unref(bytes);
  webkit_uri_scheme_response_set_status(response.get(), status, nullptr);
  webkit_uri_scheme_response_set_content_type(response.get(), "text/plain; charset=utf-8");
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

}  // namespace

Application::Application(int argc, char** argv) : arguments_(argv, argv + argc), executable_(runningExecutable()) {
  serviceUrl_ = build::kServiceUrl;
  while (!serviceUrl_.empty() && serviceUrl_.back() == '/') serviceUrl_.pop_back();
  // The integration tests drive a development build through WebDriver against their own loopback
  // server; only then may the command line name another loopback service address.
  static const std::regex kLoopback("--service-url=(http://127\\.0\\.0\\.1:[0-9]{1,5})");
  bool automation = arguments_.size() > 1 && std::find(arguments_.begin() + 1, arguments_.end(), "--automation") != arguments_.end();
  static const std::regex kLoopbackPublic("--public-url=(http://(127\\.0\\.0\\.1|localhost):[0-9]{1,5})");
  std::string publicUrl = build::kPublicUrl;
  for (const auto& argument : arguments_) {
    std::smatch match;
    if (build::kDevelopment && automation && std::regex_match(argument, match, kLoopback)) serviceUrl_ = match[1];
    if (build::kDevelopment && automation && std::regex_match(argument, match, kLoopbackPublic)) publicUrl = match[1];
  }
  publicUrl_ = publicUrl.empty() ? serviceUrl_ : publicUrl;
  while (!publicUrl_.empty() && publicUrl_.back() == '/') publicUrl_.pop_back();
}

Application::~Application() {
  if (saveTimer_) g_source_remove(saveTimer_);
  windows_.clear();
  closing_.clear();
  tray_.reset();
  if (context_) g_object_unref(context_);
  if (icon_) g_object_unref(icon_);
  if (application_) g_object_unref(application_);
}

int run(int argc, char** argv) {
  Application application(argc, argv);
  return application.run();
}

int Application::run() {
  folders_ = applicationFolders(build::kIdentifier);
  registerHttpClient();
  registerOpener();
  registerWindowState();
  registerNotifications();
  registerSingleInstance();
  registerDeepLinks();
  registerProcessControl();
  g_signal_connect(application_, "startup", G_CALLBACK(onStartup), this);
  config_ = buildConfigurationOrExit(serviceUrl_);
  registerCommands();

  std::vector<char*> argv;
  for (auto& argument : arguments_) argv.push_back(argument.data());
  argv.push_back(nullptr);
  int status = g_application_run(G_APPLICATION(application_), static_cast<int>(arguments_.size()), argv.data());
  if (saveTimer_) {
    g_source_remove(saveTimer_);
    saveTimer_ = 0;
  }
  if (launched_) {
    for (auto& [label, window] : windows_) rememberState(*window);
    windowStates_->save();
    jar_->saveIfChanged();
  }
  if (restart_) {
    std::vector<std::string> kept;
    for (const auto& argument : arguments_)
      if (!isDeepLinkArgument(argument)) kept.push_back(argument);
    std::vector<char*> argv;
    for (auto& argument : kept) argv.push_back(argument.data());
    argv.push_back(nullptr);
    windows_.clear();
    tray_.reset();
    if (application_) {
      g_object_unref(application_);
      application_ = nullptr;  // releases the single-instance name before the new image starts
    }
    ::execv(executable_.c_str(), argv.data());
    std::fprintf(stderr, "quenby: cannot restart: %s\n", std::strerror(errno));
    return 1;
  }
  return status != 0 ? status : exitCode_;
}

void Application::registerHttpClient() {
  jar_ = std::make_shared<CookieJar>(folders_.cache / ".cookies");
  jar_->load();
  http_ = std::make_unique<HttpClient>(UrlScope(serviceUrl_, build::kWebDomain), jar_, build::kDevelopment);
}

void Application::registerOpener() { opener_ = createOpener(); }

void Application::registerWindowState() {
  windowStates_ = std::make_unique<WindowStateStore>(folders_.config / ".window-state.json");
  windowStates_->load();
}

void Application::registerNotifications() {
  FacilityHost host;
  host.emitTo = [this](const std::string& label, const std::string& event, const nlohmann::json& payload) {
    if (auto* window = findWindow(label)) window->emit(event, payload);
  };
  host.tray = [this] { return tray_.get(); };
  host.assets = [this] { return config_.assets.get(); };
  host.appOrigin = [this] { return config_.appOrigin; };
  host.trayId = build::kIdentifier;
  host.createNotifier = [](NotifierEvents events) { return createNotifier(build::kProductName, std::move(events)); };
  host.startTimer = startTimer;
  host.decodeImage = decodeImage;
  host.userDirectories = userDirectories;
  host.now = [] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  };
  facilities_ = std::make_unique<Facilities>(std::move(host));
}

void Application::registerSingleInstance() {
  application_ = gtk_application_new(build::kIdentifier, singleInstanceFlags());
  g_signal_connect(application_, "command-line", G_CALLBACK(onCommandLine), this);
}

void Application::registerDeepLinks() { currentLinks_.reset(); }

void Application::registerProcessControl() {
  exitCode_ = 0;
  restart_ = false;
}

void Application::onStartup(GApplication*, gpointer self) {
  // There is no partial start: a failing hook ends the process.
  try {
    static_cast<Application*>(self)->startupHook();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "quenby: start-up failed: %s\n", error.what());
    std::abort();
  }
}

void Application::startupHook() {
  UpdaterSettings settings;
  settings.endpoint = config_.serviceUrl + "/api/desktop-updates/latest.json";
  settings.currentVersion = config_.version;
  settings.platform = build::kUpdatePlatform;
  settings.publicKey = build::kUpdaterPublicKey;
  settings.target = executable_;
  settings.allowPlainHttp = build::kDevelopment;
  updater_ = std::make_unique<Updater>(settings);

  icon_ = loadIcon();
  std::filesystem::path iconFile = folders_.cache / "icons" / "quenby-tray.png";
  std::string_view iconBytes(quenby_icon_png, quenby_icon_png_end - quenby_icon_png);
  std::string written;
  // Written once: a synced write on every start would slow the window's first paint.
  if (!readWholeFile(iconFile, written) || written != iconBytes) {
    std::filesystem::create_directories(iconFile.parent_path());
    writeFileAtomically(iconFile, iconBytes, 0644);
  }
  std::vector<TrayMenuEntry> entries = {{"show", "Show Quenby"}, {"hide", "Hide"}, {"", ""}, {"quit", "Quit"}};
  tray_ = createTray(build::kIdentifier, build::kProductName, iconFile, entries, [this](const std::string& id) {
    if (id == "show") {
      showMain();
    } else if (id == "hide") {
      if (auto* main = findWindow("main")) main->hide();
    } else if (id == "quit") {
      exit(0);
    } else {
      facilities_->traySelected(id);
    }
  });
  // Hidden windows must not end the process: only Quit does.
  g_application_hold(G_APPLICATION(application_));
}

int Application::onCommandLine(GApplication*, GApplicationCommandLine* line, gpointer data) {
  auto* self = static_cast<Application*>(data);
  int argc = 0;
  gchar** argv = g_application_command_line_get_arguments(line, &argc);
  std::vector<std::string> arguments(argv, argv + argc);
  g_strfreev(argv);
  if (!self->launched_)
    self->firstLaunch(arguments);
  else
    self->secondLaunch(arguments);
  return 0;
}

void Application::firstLaunch(const std::vector<std::string>& arguments) {
  launched_ = true;
  for (size_t i = 1; i < arguments.size(); ++i)
    if (arguments[i] == "--automation") automation_ = true;
  auto links = deepLinkArguments(arguments);
  // The link that started the app waits until the page asks for it.
  if (!links.empty()) currentLinks_ = links;
  createWebContext();
  openWindow(config_.mainWindow);
}

void Application::secondLaunch(const std::vector<std::string>& arguments) {
  showMain();
  facilities_->reopened();
  for (const auto& link : deepLinkArguments(arguments)) {
    std::fprintf(stderr, "quenby: deep link %s\n", redactedDeepLink(link).c_str());
    emitToAll("deep-link-received", link);
  }
}

void Application::createWebContext() {
  auto* manager = webkit_website_data_manager_new("base-data-directory", (folders_.data / "webview").c_str(), "base-cache-directory",
                                                  (folders_.cache / "webview").c_str(), nullptr);
  context_ = webkit_web_context_new_with_website_data_manager(manager);
  g_object_unref(manager);
  webkit_web_context_register_uri_scheme(context_, kAppScheme, &Application::onSchemeRequest, this, nullptr);
  // Without the page-channel extension the page still reaches every command, more slowly.
  if (auto folder = webExtensionsFolder(); !folder.empty()) {
    webkit_web_context_set_web_extensions_directory(context_, folder.c_str());
    webkit_web_context_set_web_extensions_initialization_user_data(context_, g_variant_new_string(config_.appOrigin.c_str()));
  } else {
    std::fprintf(stderr, "quenby: the page-channel extension is missing; downloads take the slower road\n");
  }
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context_);
  webkit_security_manager_register_uri_scheme_as_secure(security, kAppScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kAppScheme);
  if (automation_) {
    webkit_web_context_set_automation_allowed(context_, TRUE);
    g_signal_connect(context_, "automation-started",
                     G_CALLBACK(+[](WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
                       auto* info = webkit_application_info_new();
                       webkit_application_info_set_name(info, build::kProductName);
                       webkit_automation_session_set_application_info(session, info);
                       webkit_application_info_unref(info);
                       g_signal_connect(session, "create-web-view",
                                        G_CALLBACK(+[](WebKitAutomationSession*, gpointer data) -> WebKitWebView* {
                                          auto* self = static_cast<Application*>(data);
                                          auto* main = self->findWindow("main");
                                          return main ? main->view() : nullptr;
                                        }),
                                        data);
                     }),
                     this);
  }
}

GtkHostWindow& Application::openWindow(const WindowOptions& options) {
  WebViewSetup setup;
  setup.context = context_;
  setup.appOrigin = config_.appOrigin;
  setup.serviceUrl = serviceUrl_;
  setup.publicUrl = publicUrl_;
  setup.automation = automation_;
  setup.developerTools = build::kDevelopment;
  setup.icon = icon_;
  setup.openExternally = [this](const std::string& url) { openExternally(url); };
  // The extension offers the page channel only to the top frame of the app's own documents.
  setup.pageMessage = [this](WebKitWebView* view, WebKitUserMessage* message) {
    channel_.handle(message, showsOurPage(view) ? labelOf(view) : std::string());
  };
  WindowEvents events;
  events.stateChanged = [this](Window& window) {
    rememberState(window);
    saveWindowStatesSoon();
  };
  events.visibilityChanged = [this](Window& window, bool visible) {
    if (window.label() == "main") facilities_->mainVisibilityChanged(visible);
  };
  events.closed = [this](Window& window) {
    facilities_->windowClosed(window.label());
    auto found = windows_.find(window.label());
    if (found == windows_.end()) return;
    // Destroyed from inside its own signal handler: free it once the handler has returned.
    closing_.push_back(std::move(found->second));
    windows_.erase(found);
    g_idle_add(
        [](gpointer data) -> gboolean {
          static_cast<Application*>(data)->closing_.clear();
          return G_SOURCE_REMOVE;
        },
        this);
  };
  auto window = std::make_unique<GtkHostWindow>(application_, options, setup, std::move(events));
  GtkHostWindow& opened = *window;
  windows_[options.label] = std::move(window);
  if (const WindowState* saved = windowStates_->find(options.label)) {
    std::vector<MonitorArea> areas;
    for (const auto& monitor : monitors()) areas.push_back(monitor.area);
    opened.applyState(clampToMonitors(*saved, areas));
  }
  return opened;
}

GtkHostWindow* Application::findWindow(const std::string& label) {
  auto found = windows_.find(label);
  return found == windows_.end() || found->second->destroyed() ? nullptr : found->second.get();
}

GtkHostWindow& Application::windowFor(const CommandCall& call) {
  std::string label = call.args.contains("label") && call.args["label"].is_string() ? call.args["label"].get<std::string>() : call.label;
  auto* window = findWindow(label);
  if (!window) throw std::invalid_argument("No window labelled `" + label + "`");
  return *window;
}

std::string Application::labelOf(WebKitWebView* view) {
  for (const auto& [label, window] : windows_)
    if (window->view() == view) return label;
  return {};
}

void Application::showMain() {
  if (auto* main = findWindow("main")) {
    main->show();
    main->focus();
  }
}

void Application::emitToAll(const std::string& event, const nlohmann::json& payload) {
  for (auto& [label, window] : windows_) {
    if (!window->destroyed()) window->emit(event, payload);
  }
}

void Application::rememberState(Window& window) {
  auto* gtkWindow = dynamic_cast<GtkHostWindow*>(&window);
  if (gtkWindow && gtkWindow->destroyed()) return;
  windowStates_->put(window.label(), window.state());
}

void Application::saveWindowStatesSoon() {
  if (saveTimer_) return;
  saveTimer_ = g_timeout_add(
      500,
      [](gpointer data) -> gboolean {
        auto* self = static_cast<Application*>(data);
        self->saveTimer_ = 0;
        self->windowStates_->save();
        return G_SOURCE_REMOVE;
      },
      this);
}

bool Application::showsOurPage(WebKitWebView* view) {
  const char* page = view ? webkit_web_view_get_uri(view) : nullptr;
  return page && std::string_view(page).starts_with(config_.appOrigin + "/");
}

bool Application::fromOurPage(WebKitURISchemeRequest* request, WebKitWebView* view) {
  if (!showsOurPage(view)) return false;
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  const char* origin = headers ? soup_message_headers_get_one(headers, "Origin") : nullptr;
  return !origin || config_.appOrigin == origin;
}

void Application::onSchemeRequest(WebKitURISchemeRequest* request, gpointer data) {
  auto* self = static_cast<Application*>(data);
  std::string path = webkit_uri_scheme_request_get_path(request);
  if (path.starts_with(CommandChannel::kPathPrefix)) {
    WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
    std::string label = self->fromOurPage(request, view) ? self->labelOf(view) : std::string();
    self->channel_.handle(request, label);
    return;
  }
  self->serveAsset(request);
}

void Application::serveAsset(WebKitURISchemeRequest* request) {
  auto entry = config_.assets->resolve(webkit_uri_scheme_request_get_path(request));
  if (!entry) return finishWithText(request, 404, "Not found");
  std::string* data;
  try {
    data = new std::string(AssetTable::decompress(*entry));
  } catch (const std::exception& error) {
    return finishWithText(request, 500, error.what());
  }
  GBytes* bytes = g_bytes_new_with_free_func(data->data(), data->size(), [](gpointer owned) { delete static_cast<std::string*>(owned); }, data);
  gint64 length = static_cast<gint64>(g_bytes_get_size(bytes));
  auto stream = GObjectPtr<GInputStream>::adopt(g_memory_input_stream_new_from_bytes(bytes));
  g_bytes_unref(bytes);
  auto response = GObjectPtr<WebKitURISchemeResponse>::adopt(webkit_uri_scheme_response_new(stream.get(), length));
  std::string type(contentTypeFor(entry->key));
  webkit_uri_scheme_response_set_status(response.get(), 200, nullptr);
  webkit_uri_scheme_response_set_content_type(response.get(), type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", type.c_str());
  if (type.starts_with("text/html")) {
    soup_message_headers_append(headers, "Content-Security-Policy", config_.contentSecurityPolicy.c_str());
    soup_message_headers_append(headers, "Cache-Control", "no-cache");
  } else if (entry->key.starts_with("/_app/immutable/")) {
    soup_message_headers_append(headers, "Cache-Control", "public, max-age=31536000, immutable");
  }
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void Application::exit(int code) {
  exitCode_ = code;
  g_application_quit(G_APPLICATION(application_));
}

void Application::openExternally(const std::string& url) {
  if (!openerAllows(url)) return;
  try {
    opener_->open(url);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "quenby: %s\n", error.what());
  }
}

}  // namespace quenby
