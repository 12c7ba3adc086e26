#pragma once
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace quenby {

// A command's request body: a little-endian u32 length, that many bytes of JSON arguments (an
// object), then the raw body bytes. An empty body means no arguments. Throws
// CommandArgumentError when malformed.
// `raw` is consumed: the body bytes are moved out of it rather than copied.
void parseCommandBody(std::string&& raw, nlohmann::json& args, std::string& body);
// Command arguments alone: a JSON object; empty text or null means none.
nlohmann::json parseCommandArguments(std::string_view json);

}  // namespace quenby
