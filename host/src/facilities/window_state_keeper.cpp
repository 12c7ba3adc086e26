// Window state: window_state.*.
#include "facilities/window_state_keeper.h"

#include "facilities/windows.h"

namespace quenby {

// Loads the saved states at construction, so `restore` already has them when the first window
// opens.
WindowStateKeeper::WindowStateKeeper(std::filesystem::path file, WindowSet& windows, const PlatformServices& services)
    : store_(std::move(file)), windows_(windows), services_(services) {
  store_.load();
}

void WindowStateKeeper::registerCommands(CommandRegistry& c) {
  c.add<NoArgs>("window_state.filename", [this] { return store_.file().filename().string(); });
  c.add<NoArgs>("window_state.save", [this] { saveAll(); });
  c.add<WindowTarget>("window_state.restore", [this](const Caller& caller, WindowTarget& args) {
    restore(windows_.target(caller, args.label));
  });
}

// A label with no saved state leaves the window as it opened. Otherwise the saved state is clamped
// to the areas of the monitors connected now, so a window saved on a monitor that has since been
// unplugged still lands on one that exists.
void WindowStateKeeper::restore(platform::Window& window) {
  const WindowState* saved = store_.find(window.label());
  if (!saved) return;
  std::vector<MonitorArea> areas;
  for (const auto& monitor : services_.monitors()) areas.push_back(monitor.area);
  window.applyState(clampToMonitors(*saved, areas));
}

// Each change updates the store in memory. Only the first change while no timer runs starts one,
// and later changes do not restart it, so the file is written 500 ms after the first pending
// change.
void WindowStateKeeper::changed(platform::Window& window) {
  store_.put(window.label(), window.state());
  if (saveTimer_) return;
  saveTimer_ = services_.startTimer(std::chrono::milliseconds(500), [this] {
    saveTimer_.reset();
    store_.save();
  });
}

void WindowStateKeeper::saveAll() {
  // Destroying the pending timer first keeps it from writing a second time after this save.
  saveTimer_.reset();
  // `main` and the windows open now; a `window-*` label closed for good leaves nothing behind.
  std::vector<std::string> kept = {"main"};
  for (auto* window : windows_.all()) {
    store_.put(window->label(), window->state());
    kept.push_back(window->label());
  }
  store_.keepOnly(kept);
  store_.save();
}

}  // namespace quenby
