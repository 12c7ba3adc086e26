#pragma once
#include <httplib.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "http/api.h"
#include "modules/files/stored_files.h"

// What the storage operations share among themselves: limits, the file rules, the file table and
// the receiving of uploaded bytes.
namespace quenby::modules::storage {

inline constexpr auto kMaxFileSize = static_cast<std::int64_t>(http::kMaxFileSize);
inline constexpr std::int64_t kMaxImageSize = 10LL * 1024 * 1024;

// Who may store, read and delete a file depends on the file's namespace and place, so these rules
// are checked by the operations themselves, on top of the routes' signed-in rule.

// Where an upload goes: the project, or the organisation for its own documents.
struct Placement {
  std::optional<std::string> organisation_id;
  std::optional<std::string> project_id;
};
// The right a namespace asks of uploaders, by where the file goes; 400 for a key outside the store.
Placement authorise_upload(http::Call& call, const std::string& key, const std::string& organisation_id,
                           const std::string& project_id);
// Reading: the uploader, the project's people who see the file's area, the organisation's members.
void authorise_read(http::Call& call, const StoredFile& file);
void authorise_delete(http::Call& call, const StoredFile& file);
// 403 "Storage limit exceeded" when `incoming` bytes would take the organisation over its limit,
// counting its stored files and the uploads under way. Run it in the transaction that records
// the bytes, so two uploads cannot both take the last of the room.
void check_quota(http::Call& call, const std::optional<std::string>& organisation_id, std::int64_t incoming);

bool is_content_type(const std::string& type);
// A file name as stored and shown: valid UTF-8, no control characters, at most 255 bytes.
std::string stored_file_name(const std::string& name);
// Records the file under a new id; a key taken meanwhile answers 409 and drops the blob.
StoredFile insert_file(http::Call& call, StoredFile file);
http::json file_answer(const StoredFile& file);

struct ReceivedPart {
  std::string file_name;
  std::string content_type;
  std::string blob_id;
  std::int64_t size = 0;
  std::string head;  // the first bytes, for recognising pictures
  // The form's other fields (ids and short texts), each cut at 4 KiB.
  std::map<std::string, std::string> fields;
};
// Streams the multipart field `file` to a new blob without holding it in memory.
ReceivedPart receive_file_field(http::Call& call, const httplib::ContentReader& reader, std::int64_t max_size);

// The operations, registered in routes.cpp.
http::json store_file(http::Call& call, const httplib::ContentReader& reader);
http::json request_multipart(http::Call& call);
http::json upload_part(http::Call& call, const httplib::ContentReader& reader);
http::json complete_multipart(http::Call& call);
http::json delete_file(http::Call& call);
http::json fetch_by_key(http::Call& call, const std::string& key);
// The delivery a download asks for with `?download=true` or `?preview=true`.
Delivery delivery_asked(http::Call& call);
// 404 without such a file; 403 unless the caller may read it.
StoredFile readable_document(http::Call& call, const std::string& id);
http::json download_zip(http::Call& call);
http::json thumbnail(http::Call& call, const std::string& document_id);

}  // namespace quenby::modules::storage
