#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "facilities/facilities.h"

namespace quenby {

// The app's one tray item as the page reaches it (tray.*): its tooltip, icon and menu, the
// latter two resources of the calling window. The menu the tray shows stays in step with
// changes its window makes to it.
class TrayFacility {
 public:
  TrayFacility(std::string trayId, ResourceTable& resources, WindowSet& windows);

  // The tray item, made by the start-up hook; until then the tray.* actions fail.
  void attach(std::unique_ptr<platform::Tray> tray) { tray_ = std::move(tray); }
  void detach() { tray_.reset(); }
  void registerCommands(CommandRegistry& registry);
  // A tray entry the host does not act on itself: to the window whose menu the tray shows.
  void selected(const std::string& id);
  // The menu `rid` of `owner` changed.
  void menuChanged(const std::string& owner, int64_t rid);
  void windowClosed(const std::string& label);

 private:
  platform::Tray& tray();

  std::string trayId_;
  ResourceTable& resources_;
  WindowSet& windows_;
  std::unique_ptr<platform::Tray> tray_;
  std::string menuOwner_;
  int64_t menuRid_ = 0;
};

}  // namespace quenby
