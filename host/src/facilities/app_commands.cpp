// Application lifecycle listeners: app.register_listener, app.remove_listener.
#include "facilities/facilities.h"
#include "util/json_args.h"

namespace quenby {

// The caller's window label owns each listener; register answers the new id and remove answers
// null.
void Facilities::registerAppCommands(CommandChannel& c) {
  c.add("app.register_listener", [this](CommandCall& call) { return Answer::of(appListeners_.add(call.label, requireString(call.args, "event"))); });
  c.add("app.remove_listener", [this](CommandCall& call) {
    appListeners_.remove(call.label, requireInteger(call.args, "id"));
    return Answer::of(nullptr);
  });
}

}  // namespace quenby
