// The update manifest and the release a signature's trusted comment names.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "updater/manifest.h"
#include "updater/semver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  try {
    if (auto offer = quenby::readManifest(input, "0.2.2", "linux-x86_64")) {
      auto offered = quenby::parseSemanticVersion(offer->version);
      auto running = quenby::parseSemanticVersion("0.2.2");
      // Only a newer version with a package and its signature is ever offered.
      if (!offered || quenby::compareVersions(*offered, *running) <= 0 || offer->url.empty() ||
          offer->signature.empty())
        __builtin_trap();
    }
  } catch (const std::runtime_error&) {
  }
  try {
    quenby::checkSignedRelease(input, "9.9.9", "0.2.2", "linux-x86_64");
  } catch (const std::runtime_error&) {
  }
  return 0;
}
