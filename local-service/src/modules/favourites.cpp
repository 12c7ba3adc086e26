#include "modules/modules.h"

namespace quenby::modules {

void register_favourites(http::Router&) {}

}  // namespace quenby::modules
