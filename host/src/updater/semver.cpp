/*
 * Parses version strings into numeric major, minor and patch parts plus pre-release identifiers,
 * and orders two parsed versions by semantic-version precedence. Parsing drops a leading 'v' and
 * any build metadata, so "v1.2.3+abc" and "1.2.3" parse alike and compare equal. The helpers
 * split, isNumber and numberOf serve both functions.
 */
#include "updater/semver.h"

#include <algorithm>
#include <cctype>

namespace quenby {
namespace {

bool isNumber(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

std::optional<unsigned long long> numberOf(std::string_view text) {
  // Leading zeros are refused ("01" fails, "0" passes), and at most 18 digits keep the value below
  // 10^18, well within unsigned long long, so stoull cannot throw.
  if (!isNumber(text) || (text.size() > 1 && text[0] == '0') || text.size() > 18) return std::nullopt;
  return std::stoull(std::string(text));
}

std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    size_t at = text.find(separator, start);
    // Empty parts are kept, so "1..3" gives three parts with an empty middle one, which numberOf
    // then refuses.
    parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}

}  // namespace

std::optional<SemanticVersion> parseSemanticVersion(std::string_view text) {
  if (text.starts_with('v')) text.remove_prefix(1);
  // Metadata is cut off before looking for '-', so a hyphen inside it, as in "1.2.3+build-5", is
  // not read as a pre-release.
  if (size_t plus = text.find('+'); plus != std::string_view::npos) text = text.substr(0, plus);
  std::string_view prerelease;
  if (size_t dash = text.find('-'); dash != std::string_view::npos) {
    prerelease = text.substr(dash + 1);
    text = text.substr(0, dash);
    // A trailing "-" with nothing after it makes the version malformed.
    if (prerelease.empty()) return std::nullopt;
  }
  auto core = split(text, '.');
  if (core.size() != 3) return std::nullopt;
  SemanticVersion version;
  auto major = numberOf(core[0]), minor = numberOf(core[1]), patch = numberOf(core[2]);
  if (!major || !minor || !patch) return std::nullopt;
  version.major = *major;
  version.minor = *minor;
  version.patch = *patch;
  if (!prerelease.empty()) {
    for (auto identifier : split(prerelease, '.')) {
      // Identifiers may hold only letters, digits and hyphens, and none may be empty, so
      // "1.2.3-beta..1" fails.
      if (identifier.empty() || !std::all_of(identifier.begin(), identifier.end(),
                                             [](unsigned char c) { return std::isalnum(c) || c == '-'; }))
        return std::nullopt;
      version.prerelease.emplace_back(identifier);
    }
  }
  return version;
}

int compareVersions(const SemanticVersion& a, const SemanticVersion& b) {
  if (a.major != b.major) return a.major < b.major ? -1 : 1;
  if (a.minor != b.minor) return a.minor < b.minor ? -1 : 1;
  if (a.patch != b.patch) return a.patch < b.patch ? -1 : 1;
  // A release ranks above its pre-releases.
  if (a.prerelease.empty() || b.prerelease.empty())
    return a.prerelease.empty() == b.prerelease.empty() ? 0 : (a.prerelease.empty() ? 1 : -1);
  for (size_t i = 0; i < std::min(a.prerelease.size(), b.prerelease.size()); ++i) {
    const auto &x = a.prerelease[i], &y = b.prerelease[i];
    bool xNumber = isNumber(x), yNumber = isNumber(y);
    if (xNumber && yNumber) {
      // Digit-only identifiers compare by length first, then by text, which orders them
      // numerically when they have no leading zeros: "9" < "10".
      if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
      if (x != y) return x < y ? -1 : 1;
    } else if (xNumber != yNumber) {
      // A numeric identifier ranks below an alphanumeric one: "1.0.0-1" < "1.0.0-alpha".
      return xNumber ? -1 : 1;
    } else if (x != y) {
      return x < y ? -1 : 1;
    }
  }
  // When all shared identifiers are equal, the longer list ranks higher: "1.0.0-alpha" <
  // "1.0.0-alpha.1".
  if (a.prerelease.size() == b.prerelease.size()) return 0;
  return a.prerelease.size() < b.prerelease.size() ? -1 : 1;
}

}  // namespace quenby
