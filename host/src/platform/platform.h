#pragma once
// The boundary between the host and the operating system. Everything the host needs from the
// desktop toolkit and the web view is declared here: the shell (event loop, single instance, the
// app's URL scheme and the page's two roads to the commands), windows with their web views, tray,
// notifications, opener, timers, folders, monitors. The Linux backend in platform/gtk (GTK 3 and
// WebKitGTK) defines it; a macOS backend defines the same in a folder beside it. Nothing outside
// platform/ includes a toolkit header.
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "assets/asset_response.h"
#include "images/image.h"
#include "ipc/caller_policy.h"
#include "ipc/command_dispatcher.h"
#include "menus/menu_model.h"
#include "notifications/notification_registry.h"
#include "paths/path_ops.h"
#include "state/window_state.h"

namespace quenby::platform {

struct WindowOptions {
  std::string label;
  std::string path = "/";  // in the asset table
  std::string title;
  int width = 1200, height = 800;
  int minWidth = 800, minHeight = 600;
  bool decorated = false;
  bool center = false;
  bool visible = true;
};

// One top-level window with its web view.
class Window {
 public:
  virtual ~Window() = default;
  virtual const std::string& label() const = 0;
  virtual void show() = 0;
  virtual void hide() = 0;
  virtual void focus() = 0;
  // Destroys the window: its `closed` event follows at once.
  virtual void close() = 0;
  virtual void minimize() = 0;
  virtual void maximize() = 0;
  virtual void unmaximize() = 0;
  virtual void setFullscreen(bool on) = 0;
  virtual void startDragging() = 0;
  virtual void setZoom(double level) = 0;
  virtual void toggleDevTools() = 0;
  // Flags, geometry, title, scale and theme, as the window.* queries answer them.
  virtual nlohmann::json describe() const = 0;
  virtual WindowState state() const = 0;
  virtual void applyState(const WindowState& state) = 0;
  // Pushes an event to the page (queued until the page's bridge is ready), if the caller policy
  // delivers events to what the window shows then.
  virtual void emit(const std::string& event, const nlohmann::json& payload) = 0;
};

// The callbacks a window reports through.
struct WindowEvents {
  std::function<void(Window&)> stateChanged;  // geometry, maximised, full screen, visibility
  // Destroyed (by the user, the page or close()); the handler may delete the Window.
  std::function<void(Window&)> closed;
  std::function<void(Window&, bool visible)> visibilityChanged;
};

// The app's status item. Its menu's entries report their ids through the callback it was made with.
class Tray {
 public:
  virtual ~Tray() = default;
  virtual void setTooltip(const std::string& tooltip) = 0;
  virtual void setIcon(const Image& image) = 0;  // throws on failure
  virtual void setMenu(const std::vector<MenuItem>& items) = 0;
};

struct TrayMenuEntry {
  std::string id;  // empty: a separator
  std::string text;
};

struct NotificationContent {
  int32_t id = 0;  // the page's id
  std::string title;
  std::string body;
  Urgency urgency = Urgency::Normal;
  std::vector<NotificationAction> actions;  // buttons; a click on the notification is action "default"
};

// What the notification server reports back, by the page's notification id.
struct NotifierEvents {
  std::function<void(int32_t id, const std::string& actionId)> action;
  // reason: "expired", "dismissed" (by the user), "closed" (by the app) or "undefined"
  std::function<void(int32_t id, const std::string& reason)> closed;
};

class Notifier {
 public:
  virtual ~Notifier() = default;
  // Linux has no per-app permission: notifications are permitted when a notification server answers.
  virtual bool available() = 0;
  // Shows it, or replaces the one shown under the same id. Throws on failure.
  virtual void show(const NotificationContent& content) = 0;
  // Closes a shown notification; its closed event follows. Unknown ids are ignored.
  virtual void close(int32_t id) = 0;
};

// A one-shot timer on the main loop; destroying it cancels it.
class Timer {
 public:
  virtual ~Timer() = default;
};

class Opener {
 public:
  virtual ~Opener() = default;
  virtual void open(const std::string& url) = 0;  // throws on failure
};

// Hands work to the main thread from any thread. Work still waiting when this is destroyed is
// dropped, never run, so it may refer to whatever outlives this object.
class MainThread {
 public:
  virtual ~MainThread() = default;
  virtual void post(std::function<void()> work) = 0;
};

struct Folders {
  std::filesystem::path config;  // settings: window state
  std::filesystem::path cache;   // cookie jar, the web view's cache
  std::filesystem::path data;    // the web view's storage
};

struct MonitorInfo {
  std::string name;
  MonitorArea area;
  double scale = 1;
};

struct ShellSetup {
  std::string identifier;  // the single-instance name
  std::string productName;
  std::string appOrigin;   // where the windows' pages and the asset table are served from
  std::string serviceUrl;  // handed to the page, which sends every service request there
  std::string publicUrl;   // handed to the page for links other people open (public shares)
  std::string_view icon;   // the window icon, PNG
  Folders folders;
  bool automation = false;  // WebDriver may drive the app (tests only)
  bool developerTools = false;
  const CallerPolicy* policy = nullptr;   // consulted by the windows
  CommandDispatcher* commands = nullptr;  // where the page's calls go, from either road
};

// What the shell asks of the application.
struct ShellHandlers {
  std::function<void()> started;  // once, before the first launch is handled; throws to abort
  std::function<void(const std::vector<std::string>& arguments)> launched;    // this process's own
  std::function<void(const std::vector<std::string>& arguments)> relaunched;  // a second launch's
  std::function<AssetResponse(std::string_view path)> asset;                  // a request of the app origin
  std::function<void(const std::string& url)> openExternally;                 // a new window the policy sends out
};

// The process's event loop and its ties to the desktop: single instance, the app's URL scheme,
// the web views.
class Shell {
 public:
  virtual ~Shell() = default;
  // Runs the event loop until quit(); hidden windows do not end it. Returns its status.
  virtual int run(const std::vector<std::string>& arguments) = 0;
  virtual void quit() = 0;
  // A window whose web view loads `options.path` of the app origin.
  virtual std::unique_ptr<Window> openWindow(const WindowOptions& options, WindowEvents events) = 0;
};

// The backend's factories. The shell is made before its loop runs; the rest need it running,
// except folders and the main-thread queue.
std::unique_ptr<Shell> createShell(ShellSetup setup, ShellHandlers handlers);
std::unique_ptr<MainThread> createMainThread();
Folders applicationFolders(const std::string& identifier);
// The tray item, with `entries` as its menu; pictures the page gives it may be written beside
// `iconFile` (some tray hosts read files).
std::unique_ptr<Tray> createTray(const std::string& id, const std::string& tooltip,
                                 const std::filesystem::path& iconFile, const std::vector<TrayMenuEntry>& entries,
                                 std::function<void(const std::string& id)> onSelect);
std::unique_ptr<Notifier> createNotifier(const std::string& applicationName, NotifierEvents events);
std::unique_ptr<Timer> startTimer(std::chrono::milliseconds delay, std::function<void()> fire);
std::unique_ptr<Opener> createOpener();
// Decodes a PNG picture; throws CommandArgumentError for anything else or a picture larger than
// Image::kMaxSide a side (refused from its header, before any pixel is decoded).
Image decodeImage(std::string_view bytes);
UserDirectories userDirectories();
std::vector<MonitorInfo> monitors();
// The pointer position on the screen, in physical pixels.
std::pair<int, int> cursorPosition();
// The web view's name and version, such as "WebKitGTK 2.50.6".
std::string webViewVersion();
// The file the app runs from: what an update replaces and a restart starts again.
std::filesystem::path executablePath();
// How the app was installed, as app.bundle_type answers ("deb", "appimage").
std::string bundleType();

}  // namespace quenby::platform
