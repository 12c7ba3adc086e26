/*
 * Reads an asset table from a binary blob of little-endian 32-bit fields. It has a 20-byte header
 * (tag, entry count, bucket count, script and style hash counts), one displacement per bucket,
 * 20-byte entries and 8-byte offset/length pairs for the hashes. Each entry holds its key's offset
 * and length, the compressed data's offset and length, and the original size. The constructor
 * checks every count and every entry range against the blob once. find hashes a key to a single
 * slot and compares the stored key there. resolve turns a request path into keys to try, and
 * decompress restores an entry with brotli.
 */
#include "assets/asset_table.h"

#include <brotli/decode.h>

#include <stdexcept>

#include "assets/perfect_hash.h"

namespace quenby {
namespace {

// Little-endian: bytes 01 02 00 00 give 0x0201 = 513. Throws when fewer than four bytes remain at
// offset.
uint32_t u32At(std::string_view blob, size_t offset) {
  if (offset + 4 > blob.size()) throw std::runtime_error("asset table truncated");
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(blob[offset + i]);
  return value;
}

std::string_view sliceOf(std::string_view blob, size_t offset, size_t length) {
  // The length is compared with blob.size() - offset so offset + length can never overflow; offset
  // equal to the size with length 0 yields an empty view.
  if (offset > blob.size() || length > blob.size() - offset) throw std::runtime_error("asset table entry out of range");
  return blob.substr(offset, length);
}

// Returns -1 for anything that is not a hex digit, which leaves the escape undecoded.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Example: "/a%20b.html?x=1" gives "/a b.html", "app.js" gives "/app.js", and an empty path gives
// "/".
std::string assetKeyOf(std::string_view requestPath) {
  size_t end = requestPath.find_first_of("?#");
  if (end != std::string_view::npos) requestPath = requestPath.substr(0, end);
  std::string key;
  for (size_t i = 0; i < requestPath.size(); ++i) {
    // A '%' needs two characters after it, both hex: "%zz" and a trailing "%4" are kept as
    // written.
    if (requestPath[i] == '%' && i + 2 < requestPath.size()) {
      int high = hexValue(requestPath[i + 1]), low = hexValue(requestPath[i + 2]);
      if (high >= 0 && low >= 0) {
        key += static_cast<char>(high * 16 + low);
        i += 2;
        continue;
      }
    }
    key += requestPath[i];
  }
  // Every key is non-empty and starts with '/', which resolve relies on when it reads key.back().
  if (key.empty() || key.front() != '/') key.insert(key.begin(), '/');
  return key;
}

AssetTable::AssetTable(std::string_view blob) : blob_(blob) {
  if (blob.size() < 20 || blob.substr(0, 4) != "QAT1") throw std::runtime_error("not an asset table");
  count_ = u32At(blob, 4);
  buckets_ = u32At(blob, 8);
  size_t scripts = u32At(blob, 12), styles = u32At(blob, 16);
  if (buckets_ == 0) throw std::runtime_error("asset table without buckets");
  // The counts must fit in the blob before anything is reserved for them.
  if (buckets_ > (blob.size() - 20) / 4) throw std::runtime_error("asset table truncated");
  entriesOffset_ = 20 + 4 * buckets_;
  if (count_ > (blob.size() - entriesOffset_) / 20) throw std::runtime_error("asset table truncated");
  size_t hashTable = entriesOffset_ + 20 * count_;
  // Each hash needs 8 bytes after the entries; scripts come first, then styles.
  if (scripts + styles > (blob.size() - hashTable) / 8) throw std::runtime_error("asset table truncated");
  displacements_.reserve(buckets_);
  for (size_t i = 0; i < buckets_; ++i) displacements_.push_back(u32At(blob, 20 + 4 * i));
  for (size_t i = 0; i < scripts + styles; ++i) {
    // The first scripts pairs become script hashes and the rest style hashes; each text is a view
    // into the blob.
    auto text = sliceOf(blob, u32At(blob, hashTable + 8 * i), u32At(blob, hashTable + 8 * i + 4));
    (i < scripts ? scriptHashes_ : styleHashes_).push_back(text);
  }
  for (size_t i = 0; i < count_; ++i) entryAt(i);  // validates every entry's bounds once
}

AssetTable::Entry AssetTable::entryAt(size_t index) const {
  size_t at = entriesOffset_ + 20 * index;
  Entry entry;
  entry.key = sliceOf(blob_, u32At(blob_, at), u32At(blob_, at + 4));
  entry.compressed = sliceOf(blob_, u32At(blob_, at + 8), u32At(blob_, at + 12));
  entry.size = u32At(blob_, at + 16);
  return entry;
}

std::optional<AssetTable::Entry> AssetTable::find(std::string_view key) const {
  // With no entries there is no slot to hash into.
  if (count_ == 0) return std::nullopt;
  Entry entry = entryAt(perfectHashSlot(key, displacements_.data(), buckets_, count_));
  // A slot is computed for any key, present or not, so only the stored key tells a hit from a
  // miss.
  if (entry.key != key) return std::nullopt;
  return entry;
}

// Example: "/docs" tries "/docs", then "/docs.html", then "/docs/index.html", and finally
// "/index.html", so an unknown path still resolves when the table holds that document.
std::optional<AssetTable::Entry> AssetTable::resolve(std::string_view requestPath) const {
  std::string key = assetKeyOf(requestPath);
  if (auto exact = find(key)) return exact;
  if (auto page = find(key + ".html")) return page;
  std::string folder = key.back() == '/' ? key + "index.html" : key + "/index.html";
  if (auto index = find(folder)) return index;
  return find("/index.html");
}

std::vector<std::string_view> AssetTable::keys() const {
  std::vector<std::string_view> out;
  for (size_t i = 0; i < count_; ++i) out.push_back(entryAt(i).key);
  return out;
}

std::string AssetTable::decompress(const Entry& entry) {
  // The output is sized to the recorded size. Output that would need more room does not succeed,
  // and output that stops short leaves length below it, so both throw. A size of 0 gives an empty
  // string.
  std::string out(entry.size, '\0');
  size_t length = out.size();
  if (BrotliDecoderDecompress(entry.compressed.size(), reinterpret_cast<const uint8_t*>(entry.compressed.data()),
                              &length, reinterpret_cast<uint8_t*>(out.data())) != BROTLI_DECODER_RESULT_SUCCESS ||
      length != entry.size)
    throw std::runtime_error("corrupt asset " + std::string(entry.key));
  return out;
}

}  // namespace quenby
