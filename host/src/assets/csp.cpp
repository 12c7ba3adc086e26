/*
 * Assembles the Content-Security-Policy header text from the app origin, the service origin and
 * the recorded inline script hashes.
 */
#include "assets/csp.h"

namespace quenby {

namespace {
// The dashboard map's tiles; pictures only, nothing from there runs.
constexpr std::string_view kMapTiles = "https://tile.openstreetmap.org";
}  // namespace

std::string contentSecurityPolicy(std::string_view appOrigin, std::string_view serviceOrigin,
                                  const std::vector<std::string_view>& scriptHashes) {
  std::string self(appOrigin);
  std::string service(serviceOrigin);
  std::string scripts = "script-src " + self;
  for (auto hash : scriptHashes) scripts += " '" + std::string(hash) + "'";
  return "default-src " + self + "; " + scripts + "; style-src " + self + " 'unsafe-inline'; img-src " + self + " " +
         service + " " + std::string(kMapTiles) + " data: blob:; font-src " + self + " data:; media-src " + self + " " +
         service + " blob:; connect-src " + self + " " + service + " blob: data:; frame-src " + self + " " + service +
         " blob:; worker-src " + self + " blob:; object-src 'none'; base-uri 'none'; form-action " + self;
}

}  // namespace quenby
