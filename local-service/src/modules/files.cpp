#include "modules/modules.h"

namespace quenby::modules {

void register_files(http::Router&) {}

}  // namespace quenby::modules
