#include "modules/modules.h"

namespace quenby::modules {

void register_search(http::Router&) {}

}  // namespace quenby::modules
