#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace quenby {

struct UpdateOffer {
  std::string version;
  std::string notes;
  std::string date;
  std::string url;
  std::string signature;
};

// Reads a release manifest: `version`, `notes`, `pub_date`, and the package's `url` and
// `signature` from `platforms[platform]` or the top level. Returns nullopt when the version is
// not newer than `currentVersion`; throws std::runtime_error with the updater's texts when the
// manifest is malformed.
std::optional<UpdateOffer> readManifest(std::string_view json, std::string_view currentVersion,
                                        std::string_view platform);

}  // namespace quenby
