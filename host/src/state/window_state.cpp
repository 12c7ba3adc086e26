/*
 * Fits saved window geometry to the monitors and keeps a state per window label, persisted as a
 * JSON file. load replaces the map only when the whole file parses, so a bad entry leaves the
 * earlier states in place. put, find and keepOnly touch the map alone, so changes reach disk only
 * through save, which prints failures rather than throwing.
 */
#include "state/window_state.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>

#include "util/atomic_file.h"

namespace quenby {

// A window keeps its position when its top edge lies inside a monitor and its top strip overlaps
// that monitor by at least 50 pixels (or its full width if narrower); otherwise it is centred on
// the first monitor. Either way its size is cut to the chosen monitor, e.g. 1200 wide on a 1920
// monitor at x=0 centres to x=360.
WindowState clampToMonitors(WindowState state, const std::vector<MonitorArea>& monitors) {
  if (monitors.empty()) return state;
  const MonitorArea* home = nullptr;
  for (const auto& monitor : monitors) {
    // The top strip is what the user grabs; it must be reachable.
    int stripLeft = std::max(state.x, monitor.x),
        stripRight = std::min(state.x + state.width, monitor.x + monitor.width);
    bool topInside = state.y >= monitor.y && state.y < monitor.y + monitor.height;
    // For example, x=-1170 with width 1200 on a monitor at x=0 overlaps only 30 pixels, under 50,
    // so that monitor is not home.
    if (state.hasPosition && topInside && stripRight - stripLeft >= std::min(50, std::max(1, state.width))) {
      home = &monitor;
      break;
    }
  }
  bool moved = home == nullptr;
  if (!home) home = &monitors.front();
  // Sizes stay at least 1 even against a monitor reporting zero width.
  state.width = std::clamp(state.width, 1, std::max(1, home->width));
  state.height = std::clamp(state.height, 1, std::max(1, home->height));
  // A state without a position stays without one; only its size is clamped.
  if (moved && state.hasPosition) {
    state.x = home->x + (home->width - state.width) / 2;
    state.y = home->y + (home->height - state.height) / 2;
  }
  return state;
}

WindowStateStore::WindowStateStore(std::filesystem::path file) : file_(std::move(file)) {}

void WindowStateStore::load() {
  std::string text;
  if (!readWholeFile(file_, text)) return;
  std::map<std::string, WindowState> loaded;
  try {
    auto document = nlohmann::json::parse(text);
    if (!document.is_object()) throw std::runtime_error("not an object");
    for (const auto& [label, value] : document.items()) {
      WindowState state;
      state.width = value.at("width").get<int>();
      state.height = value.at("height").get<int>();
      // x and y count only together, so a missing one drops both.
      state.hasPosition = value.contains("x") && value.contains("y");
      if (state.hasPosition) {
        state.x = value.at("x").get<int>();
        state.y = value.at("y").get<int>();
      }
      state.maximized = value.at("maximized").get<bool>();
      state.visible = value.at("visible").get<bool>();
      state.decorated = value.at("decorated").get<bool>();
      state.fullscreen = value.at("fullscreen").get<bool>();
      // Throwing here rejects the whole file, not just this entry.
      if (state.width <= 0 || state.height <= 0) throw std::runtime_error("size out of range");
      loaded[label] = state;
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "quenby: ignoring the corrupt window state %s: %s\n", file_.c_str(), error.what());
    return;
  }
  states_ = std::move(loaded);
}

void WindowStateStore::save() const {
  nlohmann::json document = nlohmann::json::object();
  for (const auto& [label, state] : states_) {
    nlohmann::json entry = {{"width", state.width},         {"height", state.height},
                            {"maximized", state.maximized}, {"visible", state.visible},
                            {"decorated", state.decorated}, {"fullscreen", state.fullscreen}};
    if (state.hasPosition) {
      entry["x"] = state.x;
      entry["y"] = state.y;
    }
    document[label] = entry;
  }
  try {
    std::filesystem::create_directories(file_.parent_path());
    // The folder is created first; a failure here is printed to stderr and the in-memory states
    // stay as they are.
    writeFileAtomically(file_, document.dump(2) + "\n", 0600);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "quenby: cannot save the window state: %s\n", error.what());
  }
}

const WindowState* WindowStateStore::find(const std::string& label) const {
  auto found = states_.find(label);
  return found == states_.end() ? nullptr : &found->second;
}

void WindowStateStore::put(const std::string& label, const WindowState& state) {
  states_[label] = state;
}

void WindowStateStore::keepOnly(const std::vector<std::string>& labels) {
  std::erase_if(
      states_, [&](const auto& entry) { return std::find(labels.begin(), labels.end(), entry.first) == labels.end(); });
}

}  // namespace quenby
