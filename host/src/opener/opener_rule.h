#pragma once
#include <string_view>

namespace quenby {

// The URL opener's default rule: only http://, https://, mailto: and tel: URLs may be opened.
bool openerAllows(std::string_view url);

}  // namespace quenby
