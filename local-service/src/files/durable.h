#pragma once
#include <filesystem>
#include <string_view>

// Files that survive a crash whole or not at all: written under a temporary name, flushed to the
// disk, then renamed into place, with the folder flushed too. Every file is readable by its owner
// only.
namespace quenby::files {

// An open file of this process, closed when it goes; every failure throws.
class DurableFile {
 public:
  // Creates `path`, which must not exist yet.
  explicit DurableFile(const std::filesystem::path& path);
  ~DurableFile();
  DurableFile(const DurableFile&) = delete;
  DurableFile& operator=(const DurableFile&) = delete;
  DurableFile(DurableFile&& other) noexcept;
  DurableFile& operator=(DurableFile&&) = delete;

  void write(const char* data, std::size_t size);
  // Flushes the bytes to the disk and closes the file.
  void finish();

 private:
  int fd_ = -1;
  std::filesystem::path path_;
};

// Flushes a folder, so a rename into it survives a crash.
void sync_folder(const std::filesystem::path& folder);
// Writes `data` to `target` through a temporary file in the same folder.
void write_durably(const std::filesystem::path& target, std::string_view data);

}  // namespace quenby::files
