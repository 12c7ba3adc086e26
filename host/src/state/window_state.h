#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace quenby {

// The six tracked kinds of window state, per window label.
struct WindowState {
  int x = 0, y = 0;
  int width = 0, height = 0;  // inner size, logical pixels
  bool hasPosition = false;
  bool maximized = false;
  bool visible = true;
  bool decorated = false;
  bool fullscreen = false;

  bool operator==(const WindowState&) const = default;
};

struct MonitorArea {
  int x, y, width, height;
};

// Moves (and if need be shrinks) a saved geometry so that the window lands on a monitor that is
// connected now: a window whose title strip would be off every monitor goes to the first one.
WindowState clampToMonitors(WindowState state, const std::vector<MonitorArea>& monitors);

// The file ".window-state.json" in the settings folder: {"<label>": {x, y, width, height, ...}}.
class WindowStateStore {
 public:
  explicit WindowStateStore(std::filesystem::path file);

  // A missing file is empty; a corrupt one is logged and ignored (the next save replaces it).
  void load();
  void save() const;  // atomically; failures are logged
  const WindowState* find(const std::string& label) const;
  void put(const std::string& label, const WindowState& state);
  // Forgets every label but these (windows once opened and gone for good leave nothing behind).
  void keepOnly(const std::vector<std::string>& labels);
  const std::filesystem::path& file() const { return file_; }

 private:
  std::filesystem::path file_;
  std::map<std::string, WindowState> states_;
};

}  // namespace quenby
