#include "modules/modules.h"

namespace quenby::modules {

void register_dashboard(http::Router&) {}

}  // namespace quenby::modules
