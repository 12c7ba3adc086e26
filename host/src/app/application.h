#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/app_config.h"
#include "app/launch_options.h"
#include "facilities/facilities.h"
#include "facilities/windows.h"
#include "ipc/caller_policy.h"
#include "ipc/command_dispatcher.h"
#include "ipc/command_registry.h"
#include "platform/platform.h"
#include "resources/resource_table.h"
#include "util/executor.h"

namespace quenby {

class AppFacility;
class CookieJar;
class DeepLinks;
class HttpClient;
class NotificationFacility;
class TrayFacility;
class UpdaterFacility;
class WindowStateKeeper;

// The host process: start-up in its fixed order, ownership of the facilities, the shell and the
// windows, and the way out (quit, restart). What the page can do lives in src/facilities; how it
// reaches the host lives in src/ipc and src/platform.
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
  // Start-up, in this order.
  void registerHttpClient();
  void registerOpener();
  void registerWindowState();
  void registerNotifications();
  void registerSingleInstance();
  void registerDeepLinks();
  void registerProcessControl();
  void startupHook();
  void launched(const std::vector<std::string>& arguments);
  void relaunched(const std::vector<std::string>& arguments);

  void showMain();
  void windowClosed(const std::string& label);
  void openExternally(const std::string& url);
  void exit(int code);
  // Hands work from a background thread to the main thread.
  std::function<void(std::function<void()>)> toMainThread();
  // Stops background work: transfers and downloads end, the executor's threads are joined.
  void shutdown();
  // Replaces the process with a new run of the executable; returns only when that fails.
  int restartProcess();

  std::vector<std::string> arguments_;
  std::filesystem::path executable_;
  LaunchOptions launch_;
  platform::Folders folders_;
  AppConfig config_;
  PlatformServices services_;
  std::unique_ptr<platform::MainThread> mainThread_;
  CallerPolicy policy_;
  CommandRegistry registry_;
  Executor background_;
  CommandDispatcher dispatcher_;
  ResourceTable resources_;
  WindowSet windows_;
  std::unique_ptr<AppFacility> app_;
  std::shared_ptr<CookieJar> jar_;
  std::unique_ptr<HttpClient> http_;
  std::unique_ptr<platform::Opener> opener_;
  std::unique_ptr<WindowStateKeeper> windowStates_;
  std::unique_ptr<NotificationFacility> notifications_;
  std::unique_ptr<DeepLinks> deepLinks_;
  ProcessControl process_;
  std::unique_ptr<UpdaterFacility> updater_;
  std::unique_ptr<TrayFacility> tray_;
  std::unique_ptr<platform::Shell> shell_;
  int exitCode_ = 0;
  bool restart_ = false;
  bool launched_ = false;
};

// The entry point: see Application.
int run(int argc, char** argv);

}  // namespace quenby
