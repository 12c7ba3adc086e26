#pragma once
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/crypto.h"

// File bytes on disk under the data folder. Blobs are named by ids the service makes itself,
// so nothing a client sends ever becomes part of a path.
namespace quenby::files {

class BlobStore {
 public:
  explicit BlobStore(std::filesystem::path root);

  // Streams bytes into a new blob; the blob exists only once committed.
  class Writer {
   public:
    explicit Writer(std::filesystem::path temporary);
    ~Writer();
    Writer(Writer&&) = default;
    bool write(const char* data, std::size_t size);
    std::uint64_t size() const { return size_; }
    std::string content_hash() { return hash_.hex(); }
    // Moves the bytes to `target`, a path this store made.
    void commit_to(const std::filesystem::path& target);

   private:
    std::filesystem::path temporary_;
    std::ofstream out_;
    std::uint64_t size_ = 0;
    crypto::ContentHash hash_;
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

 private:
  std::filesystem::path root_;
};

// Ids made by crypto::random_id and nothing else.
bool is_service_id(const std::string& id);

}  // namespace quenby::files
