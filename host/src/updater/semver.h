#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quenby {

struct SemanticVersion {
  unsigned long long major = 0, minor = 0, patch = 0;
  std::vector<std::string> prerelease;  // dot-separated identifiers; empty for a release
};

// "1.2.3", "v1.2.3", "1.2.3-beta.2+build.5" (build metadata ignored); nullopt when malformed.
std::optional<SemanticVersion> parseSemanticVersion(std::string_view text);
// Negative, zero or positive like strcmp, by semantic-version precedence.
int compareVersions(const SemanticVersion& a, const SemanticVersion& b);

}  // namespace quenby
