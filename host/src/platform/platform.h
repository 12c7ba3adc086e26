#pragma once
// The narrow interface between the host's facilities and the operating system. The Linux
// backend (platform/gtk) implements it with GTK 3 and WebKitGTK; a macOS backend sits beside it.
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "images/image.h"
#include "menus/menu_model.h"
#include "notifications/notification_registry.h"
#include "paths/path_ops.h"
#include "state/window_state.h"

namespace quenby {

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
  // Pushes an event to the page (queued until the page's bridge is ready).
  virtual void emit(const std::string& event, const nlohmann::json& payload) = 0;
};

// The callbacks a window reports through.
struct WindowEvents {
  std::function<void(Window&)> stateChanged;  // geometry, maximised, full screen, visibility
  std::function<void(Window&)> closed;        // destroyed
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

struct Folders {
  std::filesystem::path config;  // settings: window state
  std::filesystem::path cache;   // cookie jar
  std::filesystem::path data;    // the web view's storage
};

struct MonitorInfo {
  std::string name;
  MonitorArea area;
  double scale = 1;
};

}  // namespace quenby
