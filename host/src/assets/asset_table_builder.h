#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace quenby {

struct AssetFile {
  std::string key;       // absolute path, "/index.html"
  std::string contents;  // raw bytes
};

// Blob layout (all integers little-endian u32, offsets from the blob's start):
//   "QAT1", count, buckets, scriptHashCount, styleHashCount,
//   displacements[buckets],
//   entries[count] = {keyOffset, keyLength, dataOffset, compressedLength, size} in slot order,
//   hashes[scriptHashCount + styleHashCount] = {offset, length},
//   then the keys, hash texts and brotli data.
std::string buildAssetBlob(const std::vector<AssetFile>& files, int brotliQuality = 11);

// Every regular file under `root` but the build's compressed copies of other files, keyed by its
// absolute path from `root`.
std::vector<AssetFile> collectAssetFiles(const std::filesystem::path& root);

}  // namespace quenby
