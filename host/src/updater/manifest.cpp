/*
 * Turns an update server's release manifest into an UpdateOffer and, once a package's signature
 * has verified, checks the fields of its signed trusted comment against that offer. readManifest
 * runs first, on the fetched JSON. It decides whether a newer version exists and where its package
 * and signature are. checkSignedRelease runs later, on the comment that verifyMinisign returns, so
 * the version and platform the unsigned manifest named are confirmed by signed text. Both report
 * problems by throwing std::runtime_error and order versions through parseSemanticVersion and
 * compareVersions.
 */
#include "updater/manifest.h"

#include <nlohmann/json.hpp>

#include <map>
#include <sstream>
#include <stdexcept>

#include "updater/semver.h"

namespace quenby {

void checkSignedRelease(std::string_view trustedComment, std::string_view offeredVersion,
                        std::string_view currentVersion, std::string_view platform) {
  // Splits on whitespace and keeps only the words that hold a colon, split at the first one, so
  // "version:1.4.0 platform:p" gives version=1.4.0 and platform=p; emplace keeps the first of
  // duplicate keys, and a value may itself contain colons.
  std::map<std::string, std::string, std::less<>> fields;
  std::istringstream words{std::string(trustedComment)};
  for (std::string word; words >> word;)
    if (size_t colon = word.find(':'); colon != std::string::npos)
      fields.emplace(word.substr(0, colon), word.substr(colon + 1));
  auto signedVersion = fields.contains("version") ? parseSemanticVersion(fields["version"]) : std::nullopt;
  if (!signedVersion) throw std::runtime_error("the package's signature names no version");
  auto offered = parseSemanticVersion(offeredVersion);
  auto running = parseSemanticVersion(currentVersion);
  // The signed version must equal the offered one by precedence, not by text, so a signed "1.4.0"
  // matches an offered "v1.4.0"; an offered or running version that does not parse is refused here
  // as well.
  if (!offered || !running || compareVersions(*signedVersion, *offered) != 0)
    throw std::runtime_error("the package is signed for version " + fields["version"] + ", not " +
                             std::string(offeredVersion));
  // Equal counts as not newer, so signed 1.4.0 against running 1.4.0 is refused, and so is any
  // pre-release of the running release.
  if (compareVersions(*signedVersion, *running) <= 0)
    throw std::runtime_error("the package's version " + fields["version"] + " is not newer than the running " +
                             std::string(currentVersion));
  // A comment with no platform field is refused rather than taken as fitting every platform.
  if (!fields.contains("platform") || fields["platform"] != platform)
    throw std::runtime_error("the package is signed for another platform than " + std::string(platform));
}

std::optional<UpdateOffer> readManifest(std::string_view json, std::string_view currentVersion,
                                        std::string_view platform) {
  // With exceptions turned off, malformed JSON yields a discarded value instead of throwing, so
  // every failure leaves through the runtime_error messages below.
  nlohmann::json manifest = nlohmann::json::parse(json, nullptr, false);
  if (manifest.is_discarded() || !manifest.is_object())
    throw std::runtime_error("the updater response is not valid JSON");
  auto versionField = manifest.find("version");
  if (versionField == manifest.end() || !versionField->is_string())
    throw std::runtime_error("the `version` field was not set on the updater response");
  auto offered = parseSemanticVersion(versionField->get<std::string>());
  if (!offered) throw std::runtime_error("the `version` field of the updater response is not a semantic version");
  auto running = parseSemanticVersion(currentVersion);
  if (!running) throw std::runtime_error("the running version is not a semantic version");
  // Checked before any package field, so a manifest offering nothing newer returns nullopt even
  // when it has no url or signature for this platform.
  if (compareVersions(*offered, *running) <= 0) return std::nullopt;

  UpdateOffer offer;
  offer.version = versionField->get<std::string>();
  // The stored version drops a leading 'v' for display and later comparison; the parse above
  // already ignored it.
  if (offer.version.starts_with('v')) offer.version.erase(0, 1);
  if (auto notes = manifest.find("notes"); notes != manifest.end() && notes->is_string())
    offer.notes = notes->get<std::string>();
  if (auto date = manifest.find("pub_date"); date != manifest.end() && date->is_string())
    offer.date = date->get<std::string>();

  // A `platforms` object takes over entirely: when it exists but lacks this platform, the call
  // throws instead of falling back to a top-level url and signature.
  const nlohmann::json* source = &manifest;
  if (auto platforms = manifest.find("platforms"); platforms != manifest.end()) {
    if (!platforms->is_object())
      throw std::runtime_error("the `platforms` field of the updater response is not an object");
    auto entry = platforms->find(std::string(platform));
    if (entry == platforms->end() || !entry->is_object())
      throw std::runtime_error("the platform `" + std::string(platform) +
                               "` was not found on the response `platforms` object");
    source = &*entry;
  }
  auto url = source->find("url");
  if (url == source->end() || !url->is_string() || url->get<std::string>().empty())
    throw std::runtime_error("the `url` field was not set on the updater response");
  auto signature = source->find("signature");
  if (signature == source->end() || !signature->is_string() || signature->get<std::string>().empty())
    throw std::runtime_error("the `signature` field was not set on the updater response");
  offer.url = url->get<std::string>();
  offer.signature = signature->get<std::string>();
  return offer;
}

}  // namespace quenby
