#pragma once
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace quenby {

// A call's arguments as the page sent them: a JSON object and the raw bytes that followed it.
// Each command names a struct for its arguments that reads itself from one of these with
// `static T parse(ArgReader&)`; the dispatcher parses before the command runs. A missing or
// mistyped argument throws CommandArgumentError naming it, so nothing happens.
class ArgReader {
 public:
  // `args` must be an object (the dispatcher makes sure of it).
  ArgReader(const nlohmann::json& args, std::string body) : args_(args), body_(std::move(body)) {}

  std::string string(const char* name) const;
  std::optional<std::string> optionalString(const char* name) const;
  int64_t integer(const char* name) const;
  std::optional<int64_t> optionalInteger(const char* name) const;
  bool boolean(const char* name) const;
  std::optional<bool> optionalBoolean(const char* name) const;
  std::optional<double> optionalNumber(const char* name) const;
  // The argument as given, for structured ones; null when it is missing or null.
  const nlohmann::json* find(const char* name) const;
  const nlohmann::json& json() const { return args_; }
  // The raw bytes after the arguments, handed over once.
  std::string takeBody() { return std::move(body_); }

 private:
  const nlohmann::json& args_;
  std::string body_;
};

struct NoArgs {
  static NoArgs parse(ArgReader&) { return {}; }
};

}  // namespace quenby
