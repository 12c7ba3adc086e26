#include "modules/modules.h"

namespace quenby::modules {

void register_organisations(http::Router&) {}

}  // namespace quenby::modules
