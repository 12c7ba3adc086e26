/*
 * Splits a command request body into its JSON argument object and the raw bytes that follow. It
 * also parses argument text on its own, turning empty text or null into an empty object.
 */
#include "ipc/command_body.h"

#include "ipc/command_error.h"

namespace quenby {

void parseCommandBody(std::string&& raw, nlohmann::json& args, std::string& body) {
  if (raw.empty()) {
    args = nlohmann::json::object();
    body.clear();
    return;
  }
  if (raw.size() < 4) throw CommandArgumentError("Malformed command body");
  uint32_t length = 0;
  // The length is read from bytes 0..3 as little-endian: bytes 05 00 00 00 give 5, so the JSON is
  // raw[4..8].
  for (int i = 3; i >= 0; --i) length = (length << 8) | static_cast<unsigned char>(raw[i]);
  // Since raw.size() >= 4, the subtraction cannot wrap.
  if (length > raw.size() - 4) throw CommandArgumentError("Malformed command body");
  args = parseCommandArguments(std::string_view(raw).substr(4, length));
  // The erase works in place, so the body bytes are then moved out without a copy.
  raw.erase(0, 4 + length);
  body = std::move(raw);
}

nlohmann::json parseCommandArguments(std::string_view json) {
  if (json.empty()) return nlohmann::json::object();
  nlohmann::json args = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
  if (args.is_discarded()) throw CommandArgumentError("Command arguments are not valid JSON");
  if (args.is_null()) return nlohmann::json::object();
  if (!args.is_object()) throw CommandArgumentError("Command arguments must be an object");
  return args;
}

}  // namespace quenby
