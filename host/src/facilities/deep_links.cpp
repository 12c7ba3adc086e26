// Deep links: deep_link.get_current.
#include "facilities/deep_links.h"

#include <cstdio>

#include "deeplink/deep_link.h"
#include "facilities/windows.h"

namespace quenby {

void DeepLinks::registerCommands(CommandRegistry& c) {
  // Answers the launch links as a JSON array, or null when the app started with none.
  c.add<NoArgs>("deep_link.get_current", [this] { return current_ ? nlohmann::json(*current_) : nlohmann::json(); });
}

void DeepLinks::launched(const std::vector<std::string>& arguments) {
  auto links = deepLinkArguments(arguments);
  // A launch without links leaves current_ unset.
  if (!links.empty()) current_ = std::move(links);
}

void DeepLinks::relaunched(const std::vector<std::string>& arguments) {
  for (const auto& link : deepLinkArguments(arguments)) {
    // Only the redacted form is logged; windows receive the full link.
    std::fprintf(stderr, "quenby: deep link %s\n", redactedDeepLink(link).c_str());
    windows_.emitToAll("deep-link-received", link);
  }
}

}  // namespace quenby
