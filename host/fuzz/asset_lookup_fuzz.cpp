// The asset table: request paths against a real table, and blobs that claim to be one.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "assets/asset_table.h"
#include "assets/asset_table_builder.h"

namespace {

const quenby::AssetTable& table() {
  static const std::string blob = quenby::buildAssetBlob({{"/index.html", "<!doctype html><script>boot()</script>"},
                                                          {"/app.js", "boot()"},
                                                          {"/docs/index.html", "d"},
                                                          {"/a b.html", "space"}},
                                                         1);
  static const quenby::AssetTable table(blob);
  return table;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  if (!input.empty() && input.front() == 'B') {
    // Every blob is validated before it is used: a malformed one is refused, never read past.
    // (Its contents are not decompressed: the sizes it records are the build tool's, trusted.)
    try {
      quenby::AssetTable blob(input.substr(1));
      for (auto key : blob.keys()) blob.find(key);
      blob.resolve("/x");
    } catch (const std::runtime_error&) {
    }
    return 0;
  }
  auto entry = table().resolve(input);
  if (!entry) __builtin_trap();  // every path resolves, to the entry document at worst
  quenby::AssetTable::decompress(*entry);
  quenby::assetKeyOf(input);
  return 0;
}
