/*
 * Wires every facility's commands into one registry in a fixed order, passing each registrar the
 * shared pieces it needs from the FacilitySet. Resource, image and menu commands share the same
 * ResourceTable, and menu commands also reach the tray.
 */
#include "facilities/facilities.h"

#include "facilities/app_facility.h"
#include "facilities/deep_links.h"
#include "facilities/notification_facility.h"
#include "facilities/tray_facility.h"
#include "facilities/updater_facility.h"
#include "facilities/window_state_keeper.h"

namespace quenby {

void registerCommands(CommandRegistry& registry, const FacilitySet& f) {
  f.app.registerCommands(registry);
  registerEventCommands(registry, f.windows);
  registerWindowCommands(registry, f.windows, f.services);
  registerWebviewCommands(registry, f.windows, f.config);
  registerHttpCommands(registry, f.http);
  registerOpenerCommands(registry, f.opener);
  f.windowStates.registerCommands(registry);
  f.notifications.registerCommands(registry);
  f.deepLinks.registerCommands(registry);
  registerProcessCommands(registry, f.process);
  f.updater.registerCommands(registry);
  registerPathCommands(registry, f.config, f.folders, f.services);
  registerResourceCommands(registry, f.resources);
  registerImageCommands(registry, f.resources, f.services);
  registerMenuCommands(registry, f.resources, f.tray);
  f.tray.registerCommands(registry);
}

}  // namespace quenby
