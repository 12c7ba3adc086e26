#pragma once
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/crypto.h"
#include "files/durable.h"

// File bytes on disk under the data folder. Blobs are named by ids the service makes itself,
// so nothing a client sends ever becomes part of a path.
namespace quenby::files {

class BlobStore {
 public:
  explicit BlobStore(std::filesystem::path root);

  // Streams bytes into a new blob; the blob exists only once committed, and then on the disk.
  class Writer {
   public:
    explicit Writer(std::filesystem::path temporary);
    ~Writer();
    Writer(Writer&&) = default;
    // False when the bytes could not be written.
    bool write(const char* data, std::size_t size);
    std::uint64_t size() const { return size_; }
    std::string content_hash() { return hash_.hex(); }
    // Flushes the bytes and moves them to `target`, a path this store made.
    void commit_to(const std::filesystem::path& target);

   private:
    std::filesystem::path temporary_;
    DurableFile out_;
    std::uint64_t size_ = 0;
    crypto::ContentHash hash_;
    bool failed_ = false;
    bool committed_ = false;
  };

  Writer writer();
  // Commits a writer as a new blob and answers its id.
  std::string commit(Writer& writer);
  std::filesystem::path blob_path(const std::string& blob_id) const;
  void remove_blob(const std::string& blob_id);

  std::filesystem::path part_path(const std::string& upload_id, std::int64_t part_number) const;
  void remove_parts(const std::string& upload_id);
  // Joins the parts, in the order given, into a new blob and answers its id.
  std::string assemble(const std::string& upload_id, const std::vector<std::int64_t>& part_numbers);

  std::filesystem::path temporary_file();

  // What is on the disk, for reclaiming what no record refers to any more.
  std::vector<std::string> blob_ids() const;
  std::vector<std::string> part_uploads() const;
  // Removes temporary files not written to for `age` (every one when zero).
  void remove_temporary_files(std::filesystem::file_time_type::duration age);

 private:
  std::filesystem::path root_;
};

// Ids made by crypto::random_id and nothing else.
bool is_service_id(const std::string& id);

}  // namespace quenby::files
