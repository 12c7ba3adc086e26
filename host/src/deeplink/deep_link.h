#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace quenby {

// A launch argument that is a deep link: at least 9 characters, starting with "quenby://".
bool isDeepLinkArgument(std::string_view argument);
std::vector<std::string> deepLinkArguments(const std::vector<std::string>& arguments);

// A deep link fit for a log line: everything after the path is dropped, so a sign-in token
// never reaches a log.
std::string redactedDeepLink(std::string_view link);

}  // namespace quenby
