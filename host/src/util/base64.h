#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace quenby {

std::string base64Encode(std::string_view bytes);
// Standard alphabet with padding; surrounding white space is ignored. nullopt when malformed.
std::optional<std::string> base64Decode(std::string_view text);

}  // namespace quenby
