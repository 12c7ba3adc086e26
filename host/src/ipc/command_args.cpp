/*
 * Reads typed arguments out of a JSON object by name. Each required getter calls its optional form
 * and throws when that is empty. Each optional form goes through find, so a missing key and a JSON
 * null both count as absent. A present value of the wrong type throws CommandArgumentError naming
 * the argument.
 */
#include "ipc/command_args.h"

#include "ipc/command_error.h"

namespace quenby {
namespace {

CommandArgumentError wrongType(const char* name, const char* type) {
  return CommandArgumentError(std::string("Argument `") + name + "` must be " + type);
}

CommandArgumentError missing(const char* name) {
  return CommandArgumentError(std::string("Missing argument `") + name + "`");
}

}  // namespace

const nlohmann::json* ArgReader::find(const char* name) const {
  auto found = args_.find(name);
  // Treating null like a missing key lets a page pass null for any optional argument.
  if (found == args_.end() || found->is_null()) return nullptr;
  return &*found;
}

std::optional<std::string> ArgReader::optionalString(const char* name) const {
  auto value = find(name);
  if (!value) return std::nullopt;
  if (!value->is_string()) throw wrongType(name, "a string");
  return value->get<std::string>();
}

std::string ArgReader::string(const char* name) const {
  auto value = optionalString(name);
  if (!value) throw missing(name);
  return *value;
}

std::optional<int64_t> ArgReader::optionalInteger(const char* name) const {
  auto value = find(name);
  if (!value) return std::nullopt;
  if (value->is_number_integer()) return value->get<int64_t>();
  // A whole number sent as a float (2.0) is that integer.
  if (value->is_number_float()) {
    double number = value->get<double>();
    if (number >= -9.2e18 && number <= 9.2e18 && number == static_cast<double>(static_cast<int64_t>(number)))
      return static_cast<int64_t>(number);
  }
  // This also catches floats that are fractional or out of range, and every other JSON type.
  throw wrongType(name, "an integer");
}

int64_t ArgReader::integer(const char* name) const {
  auto value = optionalInteger(name);
  if (!value) throw missing(name);
  return *value;
}

std::optional<bool> ArgReader::optionalBoolean(const char* name) const {
  auto value = find(name);
  if (!value) return std::nullopt;
  if (!value->is_boolean()) throw wrongType(name, "a boolean");
  return value->get<bool>();
}

bool ArgReader::boolean(const char* name) const {
  auto value = optionalBoolean(name);
  if (!value) throw missing(name);
  return *value;
}

std::optional<double> ArgReader::optionalNumber(const char* name) const {
  auto value = find(name);
  if (!value) return std::nullopt;
  if (!value->is_number()) throw wrongType(name, "a number");
  // Any JSON number is accepted here, integer or float, and read as a double.
  return value->get<double>();
}

}  // namespace quenby
