// minisign public keys and signature files, as a build setting and a manifest carry them.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "updater/minisign.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const quenby::MinisignPublicKey key =
      quenby::parseMinisignPublicKey("RWR4vHT5fI+A8y4dqkIGV3i6OmdsjCq7AS1kwtUItCe2FYQCqR1WXRWi");
  std::string input(reinterpret_cast<const char*>(data), size);
  try {
    quenby::parseMinisignPublicKey(input);
  } catch (const std::invalid_argument&) {
  }
  // No input verifies against the key: nobody here holds its secret half.
  try {
    quenby::verifyMinisign("the package bytes", input, key);
    __builtin_trap();
  } catch (const std::runtime_error&) {
  }
  return 0;
}
