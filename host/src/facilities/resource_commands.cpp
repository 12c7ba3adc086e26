// Resources: resources.close — the page's host-side objects (images, menus), per window.
#include "facilities/facilities.h"
#include "resources/resource_table.h"

namespace quenby {

void registerResourceCommands(CommandRegistry& c, ResourceTable& resources) {
  c.add<RidArgs>("resources.close",
                 [&resources](const Caller& caller, RidArgs& args) { resources.close(caller.label, args.rid); });
}

}  // namespace quenby
