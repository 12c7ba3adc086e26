// Windows: window.* — lists, queries and actions on the caller's window or the one it names.
#include "facilities/facilities.h"
#include "facilities/windows.h"

namespace quenby {
namespace {

using nlohmann::json;

// Arguments of window.set_fullscreen: the target window plus a `fullscreen` boolean, which is
// required and not optional.
struct FullscreenArgs {
  WindowTarget target;
  bool fullscreen;
  static FullscreenArgs parse(ArgReader& in) { return {WindowTarget::parse(in), in.boolean("fullscreen")}; }
};

}  // namespace

void registerWindowCommands(CommandRegistry& c, WindowSet& windows, const PlatformServices& services) {
  // Returns the labels in map order, which is sorted by label.
  c.add<NoArgs>("window.list", [&windows] { return windows.labels(); });
  // Each monitor becomes {name, position {x, y}, size {width, height}, scaleFactor}, taken from
  // its area and scale.
  c.add<NoArgs>("window.monitors", [&services] {
    json list = json::array();
    for (const auto& monitor : services.monitors())
      list.push_back({{"name", monitor.name},
                      {"position", {{"x", monitor.area.x}, {"y", monitor.area.y}}},
                      {"size", {{"width", monitor.area.width}, {"height", monitor.area.height}}},
                      {"scaleFactor", monitor.scale}});
    return list;
  });
  c.add<NoArgs>("window.cursor_position", [&services] {
    // Returns the cursor position as {x, y}, exactly as PlatformServices reports it.
    auto [x, y] = services.cursorPosition();
    return json{{"x", x}, {"y", y}};
  });

  // Queries answer one field of the window's description.
  static const std::pair<const char*, const char*> kQueries[] = {{"inner_position", "innerPosition"},
                                                                 {"outer_position", "outerPosition"},
                                                                 {"inner_size", "innerSize"},
                                                                 {"outer_size", "outerSize"},
                                                                 {"scale_factor", "scaleFactor"},
                                                                 {"theme", "theme"},
                                                                 {"title", "title"},
                                                                 {"is_maximized", "isMaximized"},
                                                                 {"is_minimized", "isMinimized"},
                                                                 {"is_fullscreen", "isFullscreen"},
                                                                 {"is_focused", "isFocused"},
                                                                 {"is_visible", "isVisible"},
                                                                 {"is_enabled", "isEnabled"},
                                                                 {"is_decorated", "isDecorated"},
                                                                 {"is_resizable", "isResizable"},
                                                                 {"is_closable", "isClosable"},
                                                                 {"is_maximizable", "isMaximizable"},
                                                                 {"is_minimizable", "isMinimizable"},
                                                                 {"is_always_on_top", "isAlwaysOnTop"}};
  // Registers one command per table row under "window." plus the row's first name. For example,
  // window.is_focused returns describe().at("isFocused") for the target window. `field` points at
  // a static string literal, so capturing the pointer by value stays valid for the life of each
  // handler. If the description lacks the field, nlohmann's `at` throws.
  for (const auto& [command, field] : kQueries) {
    c.add<WindowTarget>(std::string("window.") + command, [&windows, field](const Caller& caller, WindowTarget& args) {
      return windows.target(caller, args.label).describe().at(field);
    });
  }

  using Action = void (platform::Window::*)();
  // Each row maps a command to a parameterless member of platform::Window. For example,
  // window.set_focus calls focus() and window.close calls close().
  static const std::pair<const char*, Action> kActions[] = {{"show", &platform::Window::show},
                                                            {"hide", &platform::Window::hide},
                                                            {"set_focus", &platform::Window::focus},
                                                            {"close", &platform::Window::close},
                                                            {"minimize", &platform::Window::minimize},
                                                            {"maximize", &platform::Window::maximize},
                                                            {"unmaximize", &platform::Window::unmaximize},
                                                            {"start_dragging", &platform::Window::startDragging}};
  // `action` is captured by value as a member pointer and is invoked on whichever window `target`
  // resolves: the named one, else the caller's own.
  for (const auto& [command, action] : kActions) {
    c.add<WindowTarget>(std::string("window.") + command, [&windows, action](const Caller& caller, WindowTarget& args) {
      (windows.target(caller, args.label).*action)();
    });
  }
  // Reads the current isMaximized flag on every call rather than keeping its own state, so it
  // stays correct even after the user maximizes the window by other means.
  c.add<WindowTarget>("window.toggle_maximize", [&windows](const Caller& caller, WindowTarget& args) {
    auto& window = windows.target(caller, args.label);
    if (window.describe().at("isMaximized").get<bool>())
      window.unmaximize();
    else
      window.maximize();
  });
  c.add<FullscreenArgs>("window.set_fullscreen", [&windows](const Caller& caller, FullscreenArgs& args) {
    // Passes the requested state through unchanged, so asking for the state the window already has
    // still calls setFullscreen.
    windows.target(caller, args.target.label).setFullscreen(args.fullscreen);
  });
}

}  // namespace quenby
