#pragma once
#include <string_view>

namespace quenby {

// The one permission set: windows labelled "main" or "window-*" may call the host's commands.
bool windowMayCall(std::string_view label);
// Labels the front end may give the windows it opens.
bool isExtraWindowLabel(std::string_view label);

}  // namespace quenby
