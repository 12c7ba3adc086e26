/*
 * Builds the binary asset table that AssetTable reads, and gathers its input files from a
 * front-end build folder. buildAssetBlob checks each key, collects inline script and style hashes
 * from HTML files, and builds a perfect-hash index over the keys. It then reserves a fixed-size
 * header and appends each file's key and brotli data after it, writing offsets back into the
 * header. Keys go in slot order and hash texts after them. collectAssetFiles supplies the files
 * sorted by key.
 */
#include "assets/asset_table_builder.h"

#include <brotli/encode.h>

#include <algorithm>
#include <stdexcept>

#include "assets/content_type.h"
#include "assets/inline_hashes.h"
#include "assets/perfect_hash.h"
#include "util/atomic_file.h"

namespace quenby {
namespace {

// Every header field passes through here, so any offset, length or count that reaches 4 GiB aborts
// the whole build instead of wrapping. Bytes are written low byte first.
void putU32(std::string& out, size_t offset, uint64_t value) {
  if (value > UINT32_MAX) throw std::runtime_error("asset table larger than 4 GiB");
  for (int i = 0; i < 4; ++i) out[offset + i] = static_cast<char>((value >> (8 * i)) & 0xff);
}

std::string compress(const std::string& raw, int quality, bool text) {
  size_t capacity = BrotliEncoderMaxCompressedSize(raw.size());
  // Fallback capacity for the case where the brotli bound comes back as 0.
  if (capacity == 0) capacity = raw.size() + 1024;
  std::string out(capacity, '\0');
  size_t length = capacity;
  if (!BrotliEncoderCompress(quality, BROTLI_DEFAULT_WINDOW, text ? BROTLI_MODE_TEXT : BROTLI_MODE_GENERIC, raw.size(),
                             reinterpret_cast<const uint8_t*>(raw.data()), &length,
                             reinterpret_cast<uint8_t*>(out.data())))
    throw std::runtime_error("brotli compression failed");
  out.resize(length);
  return out;
}

bool isHtml(const std::string& key) {
  return contentTypeFor(key).starts_with("text/html");
}

}  // namespace

std::string buildAssetBlob(const std::vector<AssetFile>& files, int brotliQuality) {
  std::vector<std::string> keys;
  InlineHashes hashes;
  for (const auto& file : files) {
    if (file.key.empty() || file.key.front() != '/')
      throw std::invalid_argument("asset keys are absolute: " + file.key);
    keys.push_back(file.key);
    // Only files served as text/html are scanned, so an inline script in any other file type gets
    // no recorded hash.
    if (isHtml(file.key)) recordInlineHashes(file.contents, hashes);
  }
  // Throws on duplicate keys; slotOf below relies on this index covering exactly these keys.
  PerfectHash index = PerfectHash::build(keys);

  size_t hashCount = hashes.scripts.size() + hashes.styles.size();
  // Fixed part in u32 words: 5 header fields, one per bucket, 5 per entry and 2 per hash. For 3
  // files, 2 buckets and 1 script hash that is 4·(5+2+15+2) = 96 bytes: entries start at 28, the
  // hash table at 88, and appended data at 96.
  size_t headerSize = 4 * (5 + index.displacements.size() + 5 * files.size() + 2 * hashCount);
  std::string blob(headerSize, '\0');
  blob.replace(0, 4, "QAT1");
  putU32(blob, 4, files.size());
  putU32(blob, 8, index.displacements.size());
  putU32(blob, 12, hashes.scripts.size());
  putU32(blob, 16, hashes.styles.size());
  size_t at = 20;
  for (uint32_t displacement : index.displacements) {
    putU32(blob, at, displacement);
    at += 4;
  }
  size_t entries = at;
  size_t hashTable = entries + 20 * files.size();
  for (const auto& file : files) {
    // Entries are placed by perfect-hash slot, not by input order, so a lookup reads slot i at
    // entries + 20·i.
    size_t entry = entries + 20 * index.slotOf(file.key);
    // The key's offset is taken before the key is appended, so it points at where the key will
    // start.
    putU32(blob, entry, blob.size());
    putU32(blob, entry + 4, file.key.size());
    blob += file.key;
    std::string data =
        compress(file.contents, brotliQuality, contentTypeFor(file.key).find("text") != std::string::npos);
    putU32(blob, entry + 8, blob.size());
    putU32(blob, entry + 12, data.size());
    putU32(blob, entry + 16, file.contents.size());
    blob += data;
  }
  size_t hashIndex = 0;
  // Script hashes come first, then style hashes, matching the scriptHashCount/styleHashCount split
  // in the header.
  for (const auto* list : {&hashes.scripts, &hashes.styles}) {
    for (const auto& hash : *list) {
      putU32(blob, hashTable + 8 * hashIndex, blob.size());
      putU32(blob, hashTable + 8 * hashIndex + 4, hash.size());
      blob += hash;
      ++hashIndex;
    }
  }
  return blob;
}

std::vector<AssetFile> collectAssetFiles(const std::filesystem::path& root) {
  if (!std::filesystem::is_directory(root)) throw std::runtime_error("no front-end build at " + root.string());
  std::vector<AssetFile> files;
  for (const auto& item : std::filesystem::recursive_directory_iterator(root)) {
    if (!item.is_regular_file()) continue;
    // The web build's compressed copies (NAME.br, NAME.gz) are for the local service; the table
    // compresses each file itself.
    const auto extension = item.path().extension();
    // A .br or .gz file is skipped only when its uncompressed sibling exists. "app.js.br" goes
    // when "app.js" is present, but a lone "data.gz" is kept as an asset.
    if ((extension == ".br" || extension == ".gz") &&
        std::filesystem::is_regular_file(std::filesystem::path(item.path()).replace_extension()))
      continue;
    AssetFile file;
    // The key is the path relative to root with '/' separators and a leading '/', e.g.
    // root/assets/a.js becomes "/assets/a.js".
    file.key = "/" + std::filesystem::relative(item.path(), root).generic_string();
    if (!readWholeFile(item.path(), file.contents)) throw std::runtime_error("cannot read " + item.path().string());
    files.push_back(std::move(file));
  }
  // Sorting by key makes the file order, and so the blob's data layout and hash order, independent
  // of directory iteration order.
  std::sort(files.begin(), files.end(), [](const AssetFile& a, const AssetFile& b) { return a.key < b.key; });
  return files;
}

}  // namespace quenby
