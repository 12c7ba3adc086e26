#pragma once
// The facilities the page reaches through the command channel. Each registers its own commands,
// with the structs their arguments are parsed into, from its own file; registerCommands() below
// lists them in registration order. The command table in host/README.md is checked against what
// they register (tests/command_table_test.cpp).
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ipc/command_args.h"
#include "ipc/command_registry.h"
#include "platform/platform.h"

namespace quenby {

struct AppConfig;
class AppFacility;
class DeepLinks;
class HttpClient;
class NotificationFacility;
class ResourceTable;
class TrayFacility;
class UpdaterFacility;
class WindowSet;
class WindowStateKeeper;

// The platform's services as the facilities reach them: the backend's factories in the app,
// stand-ins in unit tests.
struct PlatformServices {
  std::function<std::vector<platform::MonitorInfo>()> monitors;
  std::function<std::pair<int, int>()> cursorPosition;
  std::function<UserDirectories()> userDirectories;
  std::function<Image(std::string_view)> decodeImage;
  std::function<std::unique_ptr<platform::Timer>(std::chrono::milliseconds, std::function<void()>)> startTimer;
  std::function<std::unique_ptr<platform::Notifier>(platform::NotifierEvents)> createNotifier;
  std::function<std::string()> webViewVersion;
  std::function<std::string()> bundleType;
  std::function<int64_t()> now;  // ms since the epoch
};

// Process control, which the application carries out.
struct ProcessControl {
  std::function<void(int code)> exit;
  std::function<void()> restart;
};

// Arguments several facilities share.
struct WindowTarget {  // window commands act on the caller's window unless they name another
  std::optional<std::string> label;
  static WindowTarget parse(ArgReader& in) { return {in.optionalString("label")}; }
};
struct RidArgs {
  int64_t rid;
  static RidArgs parse(ArgReader& in) { return {in.integer("rid")}; }
};
struct ListenerKindArgs {
  std::string event;
  static ListenerKindArgs parse(ArgReader& in) { return {in.string("event")}; }
};
struct ListenerIdArgs {
  int64_t id;
  static ListenerIdArgs parse(ArgReader& in) { return {in.integer("id")}; }
};

// Every facility, as registration needs it.
struct FacilitySet {
  const AppConfig& config;
  const platform::Folders& folders;
  const PlatformServices& services;
  WindowSet& windows;
  AppFacility& app;
  HttpClient& http;
  platform::Opener& opener;
  WindowStateKeeper& windowStates;
  NotificationFacility& notifications;
  DeepLinks& deepLinks;
  const ProcessControl& process;
  UpdaterFacility& updater;
  ResourceTable& resources;
  TrayFacility& tray;
};

void registerCommands(CommandRegistry& registry, const FacilitySet& facilities);

// The facilities without state of their own; the others are classes with a registerCommands().
void registerEventCommands(CommandRegistry& registry, WindowSet& windows);
void registerWindowCommands(CommandRegistry& registry, WindowSet& windows, const PlatformServices& services);
void registerWebviewCommands(CommandRegistry& registry, WindowSet& windows, const AppConfig& config);
void registerHttpCommands(CommandRegistry& registry, HttpClient& http);
void registerOpenerCommands(CommandRegistry& registry, platform::Opener& opener);
void registerProcessCommands(CommandRegistry& registry, const ProcessControl& process);
void registerPathCommands(CommandRegistry& registry, const AppConfig& config, const platform::Folders& folders,
                          const PlatformServices& services);
void registerResourceCommands(CommandRegistry& registry, ResourceTable& resources);
void registerImageCommands(CommandRegistry& registry, ResourceTable& resources, const PlatformServices& services);
void registerMenuCommands(CommandRegistry& registry, ResourceTable& resources, TrayFacility& tray);

}  // namespace quenby
