// Menus: menu.* — built by the page, shown by the tray; changes to the menu the tray shows reach it.
#include "facilities/facilities.h"
#include "facilities/tray_facility.h"
#include "menus/menu_model.h"
#include "resources/resource_table.h"

namespace quenby {
namespace {

using nlohmann::json;

// A missing `items` throws here. Its type is not checked, so that is left to Menu::fromJson or
// Menu::append.
const json& itemsOf(ArgReader& in) {
  const json* items = in.find("items");
  if (!items) throw CommandArgumentError("Missing argument `items`");
  return *items;
}

struct NewMenuArgs {
  Menu menu;
  static NewMenuArgs parse(ArgReader& in) { return {Menu::fromJson(itemsOf(in))}; }
};

// `items` is copied out of the reader's JSON, because itemsOf returns a reference into it.
struct AppendArgs {
  int64_t rid;
  json items;
  static AppendArgs parse(ArgReader& in) { return {in.integer("rid"), itemsOf(in)}; }
};

struct ItemArgs {
  int64_t rid;
  std::string id;
  static ItemArgs parse(ArgReader& in) { return {in.integer("rid"), in.string("id")}; }
};

struct SetTextArgs {
  ItemArgs item;
  std::string text;
  static SetTextArgs parse(ArgReader& in) { return {ItemArgs::parse(in), in.string("text")}; }
};

struct SetEnabledArgs {
  ItemArgs item;
  bool enabled;
  static SetEnabledArgs parse(ArgReader& in) { return {ItemArgs::parse(in), in.boolean("enabled")}; }
};

}  // namespace

// Each command that changes a menu (append, set_text, set_enabled) calls tray.menuChanged after
// the change, so the tray reads the updated items. The tray acts only when it is showing that
// window's menu with that rid.
void registerMenuCommands(CommandRegistry& c, ResourceTable& resources, TrayFacility& tray) {
  c.add<NewMenuArgs>("menu.new", [&resources](const Caller& caller, NewMenuArgs& args) {
    return resources.add(caller.label, std::make_shared<Menu>(std::move(args.menu)));
  });
  c.add<RidArgs>("menu.items", [&resources](const Caller& caller, RidArgs& args) {
    return resources.get<Menu>(caller.label, args.rid)->itemsJson();
  });
  c.add<ItemArgs>("menu.get", [&resources](const Caller& caller, ItemArgs& args) {
    const MenuItem* item = resources.get<Menu>(caller.label, args.rid)->find(args.id);
    // An unknown item id gives JSON null rather than an error.
    return item ? item->toJson() : json();
  });
  c.add<AppendArgs>("menu.append", [&resources, &tray](const Caller& caller, AppendArgs& args) {
    resources.get<Menu>(caller.label, args.rid)->append(args.items);
    tray.menuChanged(caller.label, args.rid);
  });
  c.add<SetTextArgs>("menu.set_text", [&resources, &tray](const Caller& caller, SetTextArgs& args) {
    resources.get<Menu>(caller.label, args.item.rid)->setText(args.item.id, args.text);
    tray.menuChanged(caller.label, args.item.rid);
  });
  c.add<SetEnabledArgs>("menu.set_enabled", [&resources, &tray](const Caller& caller, SetEnabledArgs& args) {
    resources.get<Menu>(caller.label, args.item.rid)->setEnabled(args.item.id, args.enabled);
    tray.menuChanged(caller.label, args.item.rid);
  });
}

}  // namespace quenby
