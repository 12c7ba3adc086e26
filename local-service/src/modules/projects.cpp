#include "modules/modules.h"

namespace quenby::modules {

void register_projects(http::Router&) {}

}  // namespace quenby::modules
