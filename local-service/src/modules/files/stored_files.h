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

// Receives a picture (multipart field `file`: PNG, JPEG or WebP, at most 10 MiB) and stores it
// under `{prefix}{random id}.{extension}`; answers the key.
std::string receive_image(http::Call& call, const httplib::ContentReader& reader, const std::string& prefix,
                          const std::optional<std::string>& organisation_id,
                          const std::optional<std::string>& project_id);

}  // namespace quenby::modules
