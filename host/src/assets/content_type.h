#pragma once
#include <string_view>

namespace quenby {

// The content type served for an asset path, by its extension; application/octet-stream otherwise.
std::string_view contentTypeFor(std::string_view path);

}  // namespace quenby
