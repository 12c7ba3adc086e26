#include "deeplink/deep_link.h"

namespace quenby {

bool isDeepLinkArgument(std::string_view argument) {
  return argument.size() >= 9 && argument.starts_with("quenby://");
}

std::vector<std::string> deepLinkArguments(const std::vector<std::string>& arguments) {
  std::vector<std::string> links;
  for (const auto& argument : arguments)
    if (isDeepLinkArgument(argument)) links.push_back(argument);
  return links;
}

std::string redactedDeepLink(std::string_view link) {
  size_t cut = link.find_first_of("?#");
  if (cut == std::string_view::npos) return std::string(link);
  return std::string(link.substr(0, cut)) + "?…";
}

}  // namespace quenby
