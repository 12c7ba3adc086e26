// The tray: tray.*.
#include "facilities/tray_facility.h"

#include "facilities/windows.h"
#include "images/image.h"
#include "menus/menu_model.h"
#include "resources/resource_table.h"

namespace quenby {
namespace {

struct TrayIdArgs {
  std::string id;
  static TrayIdArgs parse(ArgReader& in) { return {in.string("id")}; }
};

struct TooltipArgs {
  std::string tooltip;
  static TooltipArgs parse(ArgReader& in) { return {in.string("tooltip")}; }
};

}  // namespace

TrayFacility::TrayFacility(std::string trayId, ResourceTable& resources, WindowSet& windows)
    : trayId_(std::move(trayId)), resources_(resources), windows_(windows) {}

void TrayFacility::registerCommands(CommandRegistry& c) {
  c.add<TrayIdArgs>("tray.get_by_id", [this](TrayIdArgs& args) {
    // The id comes back only when it matches and the tray item is attached; otherwise the answer
    // is null.
    return args.id == trayId_ && tray_ ? nlohmann::json(trayId_) : nlohmann::json();
  });
  // tray() throws until the start-up hook has attached the tray item.
  c.add<TooltipArgs>("tray.set_tooltip", [this](TooltipArgs& args) { tray().setTooltip(args.tooltip); });
  c.add<RidArgs>("tray.set_icon", [this](const Caller& caller, RidArgs& args) {
    tray().setIcon(*resources_.get<Image>(caller.label, args.rid));
  });
  // The owner and rid are recorded only after setMenu succeeds. menuChanged and selected use them
  // to find the window that owns the shown menu.
  c.add<RidArgs>("tray.set_menu", [this](const Caller& caller, RidArgs& args) {
    auto menu = resources_.get<Menu>(caller.label, args.rid);
    tray().setMenu(menu->items());
    menuOwner_ = caller.label;
    menuRid_ = args.rid;
  });
}

void TrayFacility::selected(const std::string& id) {
  // Clicks are dropped while no window owns the shown menu.
  if (!menuOwner_.empty()) windows_.emitTo(menuOwner_, "tray-menu-item-clicked", {{"id", id}});
}

void TrayFacility::menuChanged(const std::string& owner, int64_t rid) {
  // Changes to other menus are ignored, and with no tray attached nothing happens and nothing
  // throws.
  if (owner != menuOwner_ || rid != menuRid_ || !tray_) return;
  tray_->setMenu(resources_.get<Menu>(owner, rid)->items());
}

void TrayFacility::windowClosed(const std::string& label) {
  // Only the owner is cleared. menuRid_ stays, but menuChanged then fails on the owner check.
  if (menuOwner_ == label) menuOwner_.clear();
}

platform::Tray& TrayFacility::tray() {
  if (!tray_) throw std::runtime_error("The tray item is not there yet");
  return *tray_;
}

}  // namespace quenby
