#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quenby {

// The read-only asset table compiled into the executable: brotli-compressed files keyed by
// absolute path, a perfect-hash index over the keys and the hashes of inline scripts and styles.
// The blob layout is written by buildAssetBlob (asset_table_builder.h).
class AssetTable {
 public:
  struct Entry {
    std::string_view key;
    std::string_view compressed;
    uint32_t size = 0;  // decompressed
  };

  // Validates the blob; throws std::runtime_error when it is malformed. The blob must outlive the table.
  explicit AssetTable(std::string_view blob);

  size_t size() const { return count_; }
  std::optional<Entry> find(std::string_view key) const;
  // The entry served for a request path: exact key, key + ".html", key + "/index.html", else
  // the entry document "/index.html". Query and fragment are ignored; %-escapes are decoded.
  std::optional<Entry> resolve(std::string_view requestPath) const;
  std::vector<std::string_view> keys() const;
  const std::vector<std::string_view>& scriptHashes() const { return scriptHashes_; }
  const std::vector<std::string_view>& styleHashes() const { return styleHashes_; }

  // The decompressed file. Throws std::runtime_error when the stored data is corrupt.
  static std::string decompress(const Entry& entry);

 private:
  Entry entryAt(size_t index) const;

  std::string_view blob_;
  size_t count_ = 0;
  size_t buckets_ = 0;
  std::vector<uint32_t> displacements_;
  size_t entriesOffset_ = 0;
  std::vector<std::string_view> scriptHashes_;
  std::vector<std::string_view> styleHashes_;
};

// The request path without query and fragment, with %-escapes decoded.
std::string assetKeyOf(std::string_view requestPath);

}  // namespace quenby
