#include "ipc/command_body.h"

#include <stdexcept>

namespace quenby {

void parseCommandBody(std::string&& raw, nlohmann::json& args, std::string& body) {
  if (raw.empty()) {
    args = nlohmann::json::object();
    body.clear();
    return;
  }
  if (raw.size() < 4) throw std::invalid_argument("Malformed command body");
  uint32_t length = 0;
  for (int i = 3; i >= 0; --i) length = (length << 8) | static_cast<unsigned char>(raw[i]);
  if (length > raw.size() - 4) throw std::invalid_argument("Malformed command body");
  args = length == 0 ? nlohmann::json::object() : nlohmann::json::parse(raw.begin() + 4, raw.begin() + 4 + length, nullptr, false);
  if (args.is_discarded()) throw std::invalid_argument("Command arguments are not valid JSON");
  if (args.is_null()) args = nlohmann::json::object();
  if (!args.is_object()) throw std::invalid_argument("Command arguments must be an object");
  raw.erase(0, 4 + length);
  body = std::move(raw);
}

}  // namespace quenby
