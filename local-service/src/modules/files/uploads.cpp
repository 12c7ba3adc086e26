// Files stored by form upload, and pictures for the image operations of other areas.
#include "core/crypto.h"
#include "core/time.h"
#include "files/storage_keys.h"
#include "modules/files/storage.h"

namespace quenby::modules {

using http::Call;
using http::HttpError;
using http::json;

namespace {

std::string extension_of_picture(const std::string& head) {
  // Each test checks whether head starts with the signature. head holds at most the first 16 bytes
  // of the file.
  if (head.rfind("\x89PNG\r\n\x1a\n", 0) == 0) return "png";
  if (head.rfind("\xff\xd8\xff", 0) == 0) return "jpg";
  // WebP needs at least 12 bytes: "RIFF" at offset 0 and "WEBP" at offset 8.
  if (head.size() >= 12 && head.rfind("RIFF", 0) == 0 && head.substr(8, 4) == "WEBP") return "webp";
  return {};
}

}  // namespace

namespace storage {

ReceivedPart receive_file_field(Call& call, const httplib::ContentReader& reader, std::int64_t max_size) {
  // The check comes before a blob writer is opened, so a body that isn't multipart never starts a
  // blob.
  if (!call.request.is_multipart_form_data())
    throw HttpError(400, "Send the file as multipart form data in the field file");
  auto writer = call.ctx.blobs.writer();
  ReceivedPart part;
  bool in_file = false;
  bool seen = false;
  bool too_large = false;
  std::string* text_field = nullptr;
  const bool read = reader(
      [&](const httplib::MultipartFormData& field) {
        // Only the first field named "file" is streamed to the blob. A later "file" field is
        // skipped and is not kept as text either.
        in_file = field.name == "file" && !seen;
        // Reset at every field header, so a field's bytes never land in the text of the field
        // before it.
        text_field = nullptr;
        if (in_file) {
          seen = true;
          part.file_name = field.filename;
          part.content_type = field.content_type;
        } else if (field.name != "file" && field.filename.empty() && part.fields.size() < 16) {
          text_field = &part.fields[field.name];
        }
        return true;
      },
      [&](const char* data, std::size_t size) {
        // Each text field is capped at 4096 bytes, and the part of a chunk beyond the cap is
        // dropped.
        if (text_field != nullptr && text_field->size() < 4096)
          text_field->append(data, std::min<std::size_t>(size, 4096 - text_field->size()));
        if (!in_file) return true;
        if (part.head.size() < 16) part.head.append(data, std::min<std::size_t>(size, 16 - part.head.size()));
        // Checked before writing, so exactly max_size bytes pass. With a limit of 100 and 90
        // written, a 20-byte chunk makes 110 and stops the read.
        if (static_cast<std::int64_t>(writer.size() + size) > max_size) {
          too_large = true;
          return false;
        }
        return writer.write(data, size);
      });
  // Checked before `read`, because stopping for size also makes the reader return false. Without
  // this order a too-large file would answer 400 instead of 413.
  if (too_large) throw HttpError(413, "The file is too large");
  if (!read) throw HttpError(400, "The upload was interrupted");
  if (!seen) throw HttpError(400, "The field file is missing");
  part.size = static_cast<std::int64_t>(writer.size());
  // The blob is committed only once the whole field has arrived within the limit.
  part.blob_id = call.ctx.blobs.commit(writer);
  return part;
}

namespace {

// Reservations past this lifetime are deleted by housekeeping's periodic pass.
constexpr std::int64_t kReservationLifetime = kDay;

// Room held in the organisation's quota while a form upload's bytes arrive; given back when the
// upload ends, whatever way it ends.
class Reservation {
 public:
  Reservation(Call& call, const std::optional<std::string>& organisation_id, std::int64_t bytes) : call_(call) {
    // Without an organisation there is no quota to check and no row; id_ stays empty, so release()
    // does nothing.
    if (!organisation_id) return;
    auto& db = call.db();
    // The quota check and the new row share a transaction, so two uploads cannot both claim the
    // same remaining room.
    store::Transaction transaction(db);
    check_quota(call, organisation_id, bytes);
    id_ = crypto::random_id();
    db.run("INSERT INTO upload_reservations (id, organisation_id, bytes, expires_at) VALUES (?, ?, ?, ?)", id_,
           *organisation_id, bytes, call.ctx.now() + kReservationLifetime);
    transaction.commit();
  }
  ~Reservation() {
    // The destructor runs on every exit, including exceptions, so a failure to give the room back
    // is swallowed rather than thrown during unwinding.
    try {
      release();
    } catch (...) {
    }
  }
  Reservation(const Reservation&) = delete;
  Reservation& operator=(const Reservation&) = delete;
  // Gives the room back; inside a transaction, call settled() once it has committed.
  void release() {
    // Inside a transaction that later rolls back, this delete is undone too. Because id_ stays
    // set, the destructor then deletes the row again.
    if (!id_.empty()) call_.db().run("DELETE FROM upload_reservations WHERE id = ?", id_);
  }
  // Clears id_ so that the destructor, run after the commit, issues no second delete.
  void settled() { id_.clear(); }

 private:
  Call& call_;
  std::string id_;
};

}  // namespace

json store_file(Call& call, const httplib::ContentReader& reader) {
  const auto key = call.query("key");
  // authorise_upload checks the key (400 if it lies outside the store) and the caller's right, and
  // decides where the file belongs.
  const auto placement = authorise_upload(call, key, call.query("organisationId"), call.query("projectId"));
  auto& db = call.db();
  // An early 409 before any bytes are read. A key taken during the upload is still caught by
  // insert_file.
  if (find_file_by_key(db, key)) throw HttpError(409, "A file is already stored under this key");
  // The guard has made sure of the length; the whole body counts until the file's size is known.
  const auto length = static_cast<std::int64_t>(call.request.get_header_value<std::uint64_t>("Content-Length"));
  Reservation reservation(call, placement.organisation_id, length);

  // Reading stops at the smaller of the global limit and the declared body length.
  auto part = receive_file_field(call, reader, std::min(kMaxFileSize, length));
  auto content_type = call.query("contentType");
  // The query's contentType wins, then the part's own type, then "application/octet-stream".
  if (content_type.empty()) content_type = part.content_type;
  if (content_type.empty()) content_type = "application/octet-stream";
  StoredFile file;
  file.storage_key = key;
  file.blob_id = part.blob_id;
  file.file_name = stored_file_name(part.file_name.empty() ? files::key_file_name(key) : part.file_name);
  file.content_type = content_type;
  file.content_length = part.size;
  file.organisation_id = placement.organisation_id;
  file.project_id = placement.project_id;
  file.uploaded_by = call.session().user_id;
  try {
    // The type is checked inside the try, so an invalid type also removes the received blob.
    if (!is_content_type(content_type)) throw HttpError(400, "contentType is not a content type");
    store::Transaction transaction(db);
    // The reservation is dropped inside the transaction before the check, so the upload's own
    // reserved room does not count against its real size.
    reservation.release();
    check_quota(call, placement.organisation_id, part.size);
    auto stored = insert_file(call, std::move(file));
    // The commit comes before settled(). If the commit throws, the reservation is still held and
    // the destructor gives it back.
    transaction.commit();
    reservation.settled();
    return file_answer(stored);
  } catch (...) {
    // The blob is removed whatever failed, whether the type check, the quota or the insert.
    call.ctx.blobs.remove_blob(part.blob_id);
    throw;
  }
}

}  // namespace storage

std::string receive_image(Call& call, const httplib::ContentReader& reader, const std::string& prefix,
                          const std::optional<std::string>& organisation_id,
                          const std::optional<std::string>& project_id) {
  // There is no quota check or reservation here, and the 10 MiB cap stops the read early.
  auto part = storage::receive_file_field(call, reader, storage::kMaxImageSize);
  const auto extension = extension_of_picture(part.head);
  // The type comes from the first bytes alone. A rejected picture's blob is removed before the
  // 400.
  if (extension.empty()) {
    call.ctx.blobs.remove_blob(part.blob_id);
    throw HttpError(400, "The picture must be a PNG, JPEG or WebP image");
  }
  StoredFile file;
  // The key, file extension and content type all follow the detected format; the client's claimed
  // type is ignored.
  file.storage_key = prefix + crypto::random_id() + "." + extension;
  file.blob_id = part.blob_id;
  file.file_name = part.file_name.empty() ? "image." + extension : storage::stored_file_name(part.file_name);
  file.content_type = extension == "png" ? "image/png" : extension == "jpg" ? "image/jpeg" : "image/webp";
  file.content_length = part.size;
  file.organisation_id = organisation_id;
  file.project_id = project_id;
  file.uploaded_by = call.session().user_id;
  return storage::insert_file(call, std::move(file)).storage_key;
}

}  // namespace quenby::modules
