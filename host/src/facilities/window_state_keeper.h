#pragma once
#include <filesystem>
#include <memory>

#include "facilities/facilities.h"
#include "state/window_state.h"

namespace quenby {

// Window-state persistence (window_state.*): each window's state is remembered as it changes,
// saved half a second after the last change and at exit, and re-applied, clamped to the monitors
// connected now, when a window with the same label opens.
class WindowStateKeeper {
 public:
  WindowStateKeeper(std::filesystem::path file, WindowSet& windows, const PlatformServices& services);

  void registerCommands(CommandRegistry& registry);
  void restore(platform::Window& window);
  void changed(platform::Window& window);
  // Remembers every open window and writes the file now.
  void saveAll();

 private:
  WindowStateStore store_;
  WindowSet& windows_;
  const PlatformServices& services_;
  std::unique_ptr<platform::Timer> saveTimer_;
};

}  // namespace quenby
