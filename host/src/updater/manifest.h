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
// Checks what a package's signed trusted comment says it is against what is being installed:
// whitespace-separated `key:value` fields, among them `version:<semantic version>` equal to
// `offeredVersion` and newer than `currentVersion`, and `platform:<key>` equal to `platform`.
// A package signed for an older build or another platform is refused (std::runtime_error), so a
// genuine old or foreign package cannot be replayed through a manifest.
void checkSignedRelease(std::string_view trustedComment, std::string_view offeredVersion,
                        std::string_view currentVersion, std::string_view platform);

std::optional<UpdateOffer> readManifest(std::string_view json, std::string_view currentVersion,
                                        std::string_view platform);

}  // namespace quenby
