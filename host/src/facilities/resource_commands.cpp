// The page's host-side objects: images and menus, addressed by rid and closed with resources.close.
#include "facilities/facilities.h"
#include "images/image.h"
#include "menus/menu_model.h"
#include "util/json_args.h"

namespace quenby {
namespace {

using nlohmann::json;

const json& itemsArgument(const json& args) {
  auto items = args.find("items");
  if (items == args.end()) throw CommandArgumentError("Missing argument `items`");
  return *items;
}

}  // namespace

void Facilities::registerResourceCommands(CommandChannel& c) {
  c.add("resources.close", [this](CommandCall& call) {
    resources_.close(call.label, requireInteger(call.args, "rid"));
    return Answer::of(nullptr);
  });

  // Images: raw RGBA with its sizes, or a PNG file's bytes; both travel as the call's body.
  c.add("image.new", [this](CommandCall& call) {
    auto image = Image::fromRgba(requireInteger(call.args, "width"), requireInteger(call.args, "height"), std::move(call.body));
    return Answer::of(resources_.add(call.label, std::make_shared<Image>(std::move(image))));
  });
  c.add("image.from_bytes", [this](CommandCall& call) {
    if (call.body.empty()) throw CommandArgumentError("The picture's bytes go in the call's body");
    return Answer::of(resources_.add(call.label, std::make_shared<Image>(host_.decodeImage(call.body))));
  });
  c.add("image.size", [this](CommandCall& call) {
    auto image = resources_.get<Image>(call.label, requireInteger(call.args, "rid"));
    return Answer::of({{"width", image->width}, {"height", image->height}});
  });
  c.add("image.rgba", [this](CommandCall& call) { return Answer::ofBytes(resources_.get<Image>(call.label, requireInteger(call.args, "rid"))->rgba); });

  // Menus.
  c.add("menu.new", [this](CommandCall& call) {
    return Answer::of(resources_.add(call.label, std::make_shared<Menu>(Menu::fromJson(itemsArgument(call.args)))));
  });
  c.add("menu.items", [this](CommandCall& call) { return Answer::of(resources_.get<Menu>(call.label, requireInteger(call.args, "rid"))->itemsJson()); });
  c.add("menu.get", [this](CommandCall& call) {
    const MenuItem* item = resources_.get<Menu>(call.label, requireInteger(call.args, "rid"))->find(requireString(call.args, "id"));
    return Answer::of(item ? item->toJson() : json());
  });
  c.add("menu.append", [this](CommandCall& call) {
    int64_t rid = requireInteger(call.args, "rid");
    resources_.get<Menu>(call.label, rid)->append(itemsArgument(call.args));
    refreshTrayMenu(call.label, rid);
    return Answer::of(nullptr);
  });
  c.add("menu.set_text", [this](CommandCall& call) {
    int64_t rid = requireInteger(call.args, "rid");
    resources_.get<Menu>(call.label, rid)->setText(requireString(call.args, "id"), requireString(call.args, "text"));
    refreshTrayMenu(call.label, rid);
    return Answer::of(nullptr);
  });
  c.add("menu.set_enabled", [this](CommandCall& call) {
    int64_t rid = requireInteger(call.args, "rid");
    resources_.get<Menu>(call.label, rid)->setEnabled(requireString(call.args, "id"), requireBool(call.args, "enabled"));
    refreshTrayMenu(call.label, rid);
    return Answer::of(nullptr);
  });
}

void Facilities::registerTrayCommands(CommandChannel& c) {
  // The app has one tray item; the commands act on it.
  c.add("tray.get_by_id", [this](CommandCall& call) {
    return Answer::of(requireString(call.args, "id") == host_.trayId && host_.tray() ? json(host_.trayId) : json());
  });
  c.add("tray.set_tooltip", [this](CommandCall& call) {
    tray().setTooltip(requireString(call.args, "tooltip"));
    return Answer::of(nullptr);
  });
  c.add("tray.set_icon", [this](CommandCall& call) {
    auto image = resources_.get<Image>(call.label, requireInteger(call.args, "rid"));
    tray().setIcon(*image);
    return Answer::of(nullptr);
  });
  c.add("tray.set_menu", [this](CommandCall& call) {
    int64_t rid = requireInteger(call.args, "rid");
    auto menu = resources_.get<Menu>(call.label, rid);
    tray().setMenu(menu->items());
    trayMenuOwner_ = call.label;
    trayMenuRid_ = rid;
    return Answer::of(nullptr);
  });
}

}  // namespace quenby
