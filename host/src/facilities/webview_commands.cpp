// Web views: webview.* — opening further windows of the app, zoom, geometry, developer tools.
#include "app/app_config.h"
#include "facilities/facilities.h"
#include "facilities/windows.h"

namespace quenby {
namespace {

using nlohmann::json;

// Arguments of webview.create, checked in `parse` so that the command body only ever sees a label
// of the `window-*` form, an app path, and sizes that fit an int.
struct CreateArgs {
  platform::WindowOptions options;
  std::optional<std::string> title;  // the product's name when not given
  static CreateArgs parse(ArgReader& in) {
    platform::WindowOptions options;
    options.label = in.string("label");
    if (!CallerPolicy::isNewWindowLabel(options.label))
      throw CommandArgumentError("A new window's label must match window-*");
    // A missing `url` opens "/". "/settings" passes. An empty string, "settings" or "//host" is
    // refused, so the window only loads paths of the app.
    options.path = in.optionalString("url").value_or("/");
    if (options.path.empty() || options.path.front() != '/' || options.path.starts_with("//"))
      throw CommandArgumentError("A new window loads a path of the app, such as \"/\"");
    // Defaults are 1200×800 with a minimum of 800×600, not centred, and without decorations unless
    // `decorations` is true.
    options.width = size(in, "width", 1200);
    options.height = size(in, "height", 800);
    options.minWidth = size(in, "minWidth", 800);
    options.minHeight = size(in, "minHeight", 600);
    options.center = in.optionalBoolean("center").value_or(false);
    options.decorated = in.optionalBoolean("decorations").value_or(false);
    // Width and height must be at least 1 after truncation, while the minimums may be 0. For
    // example, `width: 0.5` becomes 0 and is refused here.
    if (options.width <= 0 || options.height <= 0 || options.minWidth < 0 || options.minHeight < 0)
      throw CommandArgumentError("Window sizes must be positive");
    return {std::move(options), in.optionalString("title")};
  }
  // Reads an optional number, returning `fallback` when it is absent. A value outside the open
  // range ±1e6 is refused, and so is any value that fails the comparison. The cast truncates
  // toward zero, so 1023.9 gives 1023.
  static int size(ArgReader& in, const char* name, int fallback) {
    auto value = in.optionalNumber(name);
    if (!value) return fallback;
    if (!(*value > -1e6 && *value < 1e6))
      throw CommandArgumentError(std::string("Argument `") + name + "` is out of range");
    return static_cast<int>(*value);
  }
};

struct ZoomArgs {
  WindowTarget target;
  double value;
  static ZoomArgs parse(ArgReader& in) {
    // The zoom level must lie above 0 and at most 10: 0.5 and 10 pass, 0 and 12 are refused.
    // `value` is read before the window target.
    auto level = in.optionalNumber("value");
    if (!level || *level <= 0 || *level > 10)
      throw CommandArgumentError("Argument `value` must be a zoom level above 0");
    return {WindowTarget::parse(in), *level};
  }
};

}  // namespace

void registerWebviewCommands(CommandRegistry& c, WindowSet& windows, const AppConfig& config) {
  // The label must not be open already. The product name becomes the title when none was given,
  // and the window opens through WindowSet::open.
  c.add<CreateArgs>("webview.create", [&windows, &config](CreateArgs& args) {
    if (windows.find(args.options.label))
      throw CommandArgumentError("A window labelled `" + args.options.label + "` already exists");
    args.options.title = args.title.value_or(config.productName);
    windows.open(args.options);
  });
  c.add<NoArgs>("webview.list", [&windows] {
    json list = json::array();
    // Each window appears once, with its label under both `label` and `windowLabel`.
    for (const auto& label : windows.labels()) list.push_back({{"label", label}, {"windowLabel", label}});
    return list;
  });
  // Without a `label` these act on the caller's own window. WindowSet::target throws when no
  // window matches.
  c.add<ZoomArgs>("webview.set_zoom", [&windows](const Caller& caller, ZoomArgs& args) {
    windows.target(caller, args.target.label).setZoom(args.value);
  });
  c.add<WindowTarget>("webview.position", [&windows](const Caller& caller, WindowTarget& args) {
    // Returns only the named field of the window's description.
    return windows.target(caller, args.label).describe().at("innerPosition");
  });
  c.add<WindowTarget>("webview.size", [&windows](const Caller& caller, WindowTarget& args) {
    return windows.target(caller, args.label).describe().at("innerSize");
  });
  c.add<WindowTarget>("webview.toggle_devtools", [&windows](const Caller& caller, WindowTarget& args) {
    windows.target(caller, args.label).toggleDevTools();
  });
}

}  // namespace quenby
