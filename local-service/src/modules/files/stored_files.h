#pragma once
#include <optional>
#include <string>

#include <httplib.h>

#include "http/api.h"

// Stored files shared by the storage operations and the image operations of other areas.
namespace quenby::modules {

struct StoredFile {
  std::string id;
  std::string storage_key;
  std::string blob_id;
  std::string file_name;
  std::string content_type;
  std::int64_t content_length = 0;
  std::optional<std::string> organisation_id;
  std::optional<std::string> project_id;
  std::optional<std::string> uploaded_by;
};

std::optional<StoredFile> find_file_by_key(store::Connection& db, const std::string& key);
std::optional<StoredFile> find_file_by_id(store::Connection& db, const std::string& id);

enum class Delivery { Inline, Attachment };
// Sends the bytes; only types a browser shows harmlessly are ever delivered inline.
void send_stored_file(http::Call& call, const StoredFile& file, Delivery delivery);
void remove_stored_file(http::Call& call, const StoredFile& file);
// Records bytes the service made (thumbnails, display copies) as a file of `place`'s place.
StoredFile store_bytes(http::Call& call, const StoredFile& place, const std::string& key, const std::string& name,
                       const std::string& content_type, const std::string& bytes);
// A new file with a copy of the bytes, under `key`, uploaded by the caller.
StoredFile copy_stored_file(http::Call& call, const StoredFile& source, const std::string& key);
// A JPEG thumbnail of a picture or of a PDF's first page, stored under `key`; nothing for other
// files and for ones that cannot be read.
std::optional<StoredFile> make_thumbnail(http::Call& call, const StoredFile& source, const std::string& key);

// Receives a picture (multipart field `file`: PNG, JPEG or WebP, at most 10 MiB) and stores it
// under `{prefix}{random id}.{extension}`; answers the key.
std::string receive_image(http::Call& call, const httplib::ContentReader& reader, const std::string& prefix,
                          const std::optional<std::string>& organisation_id,
                          const std::optional<std::string>& project_id);

}  // namespace quenby::modules
