#pragma once
#include <nlohmann/json.hpp>

#include <optional>
#include <string>

#include "ipc/command_error.h"

namespace quenby {

// Typed reads of command arguments. A missing or mistyped argument throws CommandArgumentError
// with a message that names it, so the caller gets a clear error and nothing happens.
std::string requireString(const nlohmann::json& args, const char* name);
std::optional<std::string> optionalString(const nlohmann::json& args, const char* name);
int64_t requireInteger(const nlohmann::json& args, const char* name);
std::optional<int64_t> optionalInteger(const nlohmann::json& args, const char* name);
bool requireBool(const nlohmann::json& args, const char* name);
std::optional<double> optionalNumber(const nlohmann::json& args, const char* name);

}  // namespace quenby
