#pragma once
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/app_config.h"
#include "facilities/facilities.h"
#include "http/cookie_jar.h"
#include "http/http_client.h"
#include "ipc/command_channel.h"
#include "platform/gtk/gtk_window.h"
#include "platform/platform.h"
#include "state/window_state.h"
#include "updater/updater.h"

namespace quenby {

// The host process: its facilities, its windows and the event loop. One instance, owned by run().
class Application {
 public:
  Application(int argc, char** argv);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // Registers the facilities, builds the configuration, opens `main` and runs the event loop.
  // Returns the exit code; a requested restart replaces the process instead of returning.
  int run();

 private:
  // Start-up.
  void registerHttpClient();
  void registerOpener();
  void registerWindowState();
  void registerNotifications();
  void registerSingleInstance();
  void registerDeepLinks();
  void registerProcessControl();
  void registerCommands();
  void startupHook();
  static int onCommandLine(GApplication*, GApplicationCommandLine* line, gpointer self);
  static void onStartup(GApplication*, gpointer self);
  void firstLaunch(const std::vector<std::string>& arguments);
  void secondLaunch(const std::vector<std::string>& arguments);
  void createWebContext();

  // Windows.
  GtkHostWindow& openWindow(const WindowOptions& options);
  GtkHostWindow* findWindow(const std::string& label);
  GtkHostWindow& windowFor(const CommandCall& call);
  std::string labelOf(WebKitWebView* view);
  void showMain();
  void emitToAll(const std::string& event, const nlohmann::json& payload);
  void rememberState(Window& window);
  void saveWindowStatesSoon();

  // The app's custom scheme: commands and the asset table.
  static void onSchemeRequest(WebKitURISchemeRequest* request, gpointer self);
  void serveAsset(WebKitURISchemeRequest* request);
  bool fromOurPage(WebKitURISchemeRequest* request, WebKitWebView* view);
  bool showsOurPage(WebKitWebView* view);

  // Process control.
  void exit(int code);
  void openExternally(const std::string& url);

  std::vector<std::string> arguments_;
  std::filesystem::path executable_;
  bool automation_ = false;
  std::string serviceUrl_;
  // The service's public web address; the service address when the build names none.
  std::string publicUrl_;
  AppConfig config_;
  Folders folders_;
  std::shared_ptr<CookieJar> jar_;
  std::unique_ptr<HttpClient> http_;
  std::unique_ptr<Opener> opener_;
  std::unique_ptr<WindowStateStore> windowStates_;
  std::unique_ptr<Facilities> facilities_;  // notifications, lifecycle listeners, the page's resources
  std::unique_ptr<Updater> updater_;
  std::mutex offerMutex_;
  std::optional<UpdateOffer> offer_;
  std::shared_ptr<const std::string> verifiedPackage_;  // downloaded and verified, not yet installed
  std::unique_ptr<Tray> tray_;
  CommandChannel channel_;
  GtkApplication* application_ = nullptr;
  WebKitWebContext* context_ = nullptr;
  GdkPixbuf* icon_ = nullptr;
  std::map<std::string, std::unique_ptr<GtkHostWindow>> windows_;
  std::vector<std::unique_ptr<GtkHostWindow>> closing_;
  bool launched_ = false;
  std::optional<std::vector<std::string>> currentLinks_;
  guint saveTimer_ = 0;
  int exitCode_ = 0;
  bool restart_ = false;
};

// The entry point: see Application.
int run(int argc, char** argv);

}  // namespace quenby
