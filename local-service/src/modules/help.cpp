#include "modules/modules.h"

namespace quenby::modules {

void register_help(http::Router&) {}

}  // namespace quenby::modules
