/*
 * Reads typed values out of a JSON argument object by name, and throws CommandArgumentError with a
 * message naming the argument when a value is missing or has the wrong type. Every reader goes
 * through field(), which rejects a non-object argument set and treats an absent key and an
 * explicit null alike as missing. The require variants build on the optional ones and turn their
 * nullopt into a Missing argument error. requireBool checks presence itself.
 */
#include "util/json_args.h"
#include "ipc/command_error.h"

#include <stdexcept>

namespace quenby {
namespace {

// Returns a pointer into args, valid only while args lives. Null covers both an absent key and a
// JSON null, so {"name": null} reads as missing.
const nlohmann::json* field(const nlohmann::json& args, const char* name) {
  if (!args.is_object()) throw CommandArgumentError("Command arguments must be an object");
  auto found = args.find(name);
  if (found == args.end() || found->is_null()) return nullptr;
  return &*found;
}

// Builds the error without throwing it; the callers throw it, e.g. Argument `name` must be a
// string.
CommandArgumentError wrongType(const char* name, const char* type) {
  return CommandArgumentError(std::string("Argument `") + name + "` must be " + type);
}

}  // namespace

std::optional<std::string> optionalString(const nlohmann::json& args, const char* name) {
  auto value = field(args, name);
  if (!value) return std::nullopt;
  if (!value->is_string()) throw wrongType(name, "a string");
  return value->get<std::string>();
}

std::string requireString(const nlohmann::json& args, const char* name) {
  auto value = optionalString(args, name);
  if (!value) throw CommandArgumentError(std::string("Missing argument `") + name + "`");
  return *value;
}

std::optional<int64_t> optionalInteger(const nlohmann::json& args, const char* name) {
  auto value = field(args, name);
  if (!value) return std::nullopt;
  // A float counts as an integer only when a round trip through int64_t leaves it unchanged: 2.0
  // passes and becomes 2, while 2.5 fails because 2 differs from 2.5.
  if (!value->is_number_integer() && !(value->is_number_float() && value->get<double>() == static_cast<int64_t>(value->get<double>())))
    throw wrongType(name, "an integer");
  return value->is_number_integer() ? value->get<int64_t>() : static_cast<int64_t>(value->get<double>());
}

int64_t requireInteger(const nlohmann::json& args, const char* name) {
  auto value = optionalInteger(args, name);
  if (!value) throw CommandArgumentError(std::string("Missing argument `") + name + "`");
  return *value;
}

bool requireBool(const nlohmann::json& args, const char* name) {
  auto value = field(args, name);
  if (!value) throw CommandArgumentError(std::string("Missing argument `") + name + "`");
  if (!value->is_boolean()) throw wrongType(name, "a boolean");
  return value->get<bool>();
}

std::optional<double> optionalNumber(const nlohmann::json& args, const char* name) {
  auto value = field(args, name);
  if (!value) return std::nullopt;
  // Integers and floats are both accepted here, and both are returned as double.
  if (!value->is_number()) throw wrongType(name, "a number");
  return value->get<double>();
}

}  // namespace quenby
