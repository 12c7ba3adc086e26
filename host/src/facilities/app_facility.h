#pragma once
#include <string>

#include "events/listener_registry.h"
#include "facilities/facilities.h"

namespace quenby {

// The application's identity (app.name, version, …) and its lifecycle listeners: a second launch
// reaching the running app (`reopened`) and the main window being shown or hidden.
class AppFacility {
 public:
  AppFacility(const AppConfig& config, WindowSet& windows, const PlatformServices& services);

  void registerCommands(CommandRegistry& registry);
  void reopened();
  void mainVisibilityChanged(bool visible);
  void windowClosed(const std::string& label);

 private:
  const AppConfig& config_;
  WindowSet& windows_;
  const PlatformServices& services_;
  ListenerRegistry listeners_{{"reopened", "shown", "hidden"}};
  bool mainVisible_ = false;
};

}  // namespace quenby
