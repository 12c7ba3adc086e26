#pragma once
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// Writes a ZIP archive whose entries are stored as they are (documents are mostly compressed
// already). Sizes must stay below 4 GiB in total.
namespace quenby::files {

class ZipWriter {
 public:
  explicit ZipWriter(const std::filesystem::path& target);
  // Adds a file under `name`, made safe to extract: its last path segment only, in UTF-8, without
  // control characters, at most kMaxEntryName bytes (the extension kept). A name already used
  // gets " (2)", " (3)"... before its extension.
  void add(std::string name, const std::filesystem::path& source);
  // Adds a file inside folders, each folder name made safe as above, so the tree is kept.
  void add(const std::vector<std::string>& folders, std::string name, const std::filesystem::path& source);
  void finish();

 private:
  struct Entry {
    std::string name;
    std::uint32_t crc;
    std::uint32_t size;
    std::uint32_t offset;
  };
  std::string unique_name(const std::string& name) const;
  void write(std::string name, const std::filesystem::path& source);

  std::ofstream out_;
  std::vector<Entry> entries_;
  std::uint64_t written_ = 0;
};

inline constexpr std::size_t kMaxEntryName = 255;
// The entry name `add` uses for `name` before making it unique.
std::string entry_name(const std::string& name);

std::uint32_t crc32(std::uint32_t crc, const char* data, std::size_t size);

}  // namespace quenby::files
