#pragma once
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace quenby::platform::gtk {

class GtkHostWindow;

// The shell's open windows: the scheme road finds a request's window by its web view, WebDriver
// finds `main`.
class LiveWindows {
 public:
  void add(GtkHostWindow* window) { windows_.push_back(window); }
  void remove(GtkHostWindow* window) { std::erase(windows_, window); }
  GtkHostWindow* byView(WebKitWebView* view) const;
  GtkHostWindow* byLabel(std::string_view label) const;

 private:
  std::vector<GtkHostWindow*> windows_;
};

struct WebViewSetup {
  WebKitWebContext* context = nullptr;
  std::string appOrigin;
  std::string serviceUrl;   // handed to the page, which sends every service request there
  std::string publicUrl;    // handed to the page for links other people open (public shares)
  bool automation = false;  // the view is driven by WebDriver (tests only)
  bool developerTools = false;
  GdkPixbuf* icon = nullptr;
  const CallerPolicy* policy = nullptr;
  CommandDispatcher* commands = nullptr;  // the page channel's calls
  LiveWindows* live = nullptr;
  std::function<void(const std::string& url)> openExternally;
};

// A GTK window holding one WebKit web view. Closing it hides it (the page hears
// "window-close-requested"); only close() or the web view's own close request destroys it.
class GtkHostWindow final : public Window {
 public:
  GtkHostWindow(GtkApplication* application, const WindowOptions& options, const WebViewSetup& setup,
                WindowEvents events);
  ~GtkHostWindow() override;
  GtkHostWindow(const GtkHostWindow&) = delete;
  GtkHostWindow& operator=(const GtkHostWindow&) = delete;

  const std::string& label() const override { return label_; }
  void show() override;
  void hide() override;
  void focus() override;
  void close() override;
  void minimize() override;
  void maximize() override;
  void unmaximize() override;
  void setFullscreen(bool on) override;
  void startDragging() override;
  void setZoom(double level) override;
  void toggleDevTools() override;
  nlohmann::json describe() const override;
  WindowState state() const override;
  void applyState(const WindowState& state) override;
  void emit(const std::string& event, const nlohmann::json& payload) override;

  WebKitWebView* view() const { return view_; }
  // The window's page as the caller policy sees it: its label, the origin it shows, its top frame.
  Caller page() const;

 private:
  static gboolean onDelete(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean onConfigure(GtkWidget*, GdkEventConfigure*, gpointer self);
  static gboolean onWindowState(GtkWidget*, GdkEventWindowState*, gpointer self);
  static void onDestroy(GtkWidget*, gpointer self);
  static void onVisible(GObject*, GParamSpec*, gpointer self);
  static gboolean onButtonPress(GtkWidget*, GdkEventButton*, gpointer self);
  static void onLoadChanged(WebKitWebView*, WebKitLoadEvent, gpointer self);
  static gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType, gpointer self);
  static GtkWidget* onCreate(WebKitWebView*, WebKitNavigationAction*, gpointer self);
  static void onViewClose(WebKitWebView*, gpointer self);
  static gboolean onUserMessage(WebKitWebView*, WebKitUserMessage* message, gpointer self);
  // What the policy makes of a request for a new window: at most the system's handler opens it.
  void requestNewWindow(const char* uri);
  void deliver(const std::string& script);
  void run(const std::string& script);

  std::string label_;
  GtkWindow* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  WindowEvents events_;
  WebViewSetup setup_;
  bool ready_ = false;
  std::vector<std::string> pending_;
  GdkWindowState windowState_ = static_cast<GdkWindowState>(0);
  WindowState normal_;  // the last geometry while neither maximised nor full screen
  guint lastButton_ = 1;
  double lastRootX_ = 0, lastRootY_ = 0;
  guint32 lastTime_ = GDK_CURRENT_TIME;
};

}  // namespace quenby::platform::gtk
