// The file table and the delivery of stored bytes.
#include "modules/files/stored_files.h"

#include <array>
#include <fstream>
#include <regex>

#include "core/crypto.h"
#include "core/time.h"
#include "core/validation.h"
#include "files/images.h"
#include "files/storage_keys.h"
#include "modules/files/storage.h"
#include "modules/signin.h"

namespace quenby::modules {

using http::Call;
using http::HttpError;
using http::json;

namespace {

// The shared SELECT and FROM clause for file rows. It ends with a space so callers can append a
// WHERE clause, and its column order is the order of the indices that read_file_row reads.
constexpr const char* kFileColumns =
    "SELECT id, storage_key, blob_id, file_name, content_type, content_length, organisation_id, project_id, "
    "uploaded_by "
    "FROM files ";

// Maps one row by column position, 0 to 8 as listed in kFileColumns. The nullable organisation,
// project and uploader columns come back as optionals.
StoredFile read_file_row(store::Statement& row) {
  StoredFile file;
  file.id = row.text(0);
  file.storage_key = row.text(1);
  file.blob_id = row.text(2);
  file.file_name = row.text(3);
  file.content_type = row.text(4);
  file.content_length = row.integer(5);
  file.organisation_id = row.optional_text(6);
  file.project_id = row.optional_text(7);
  file.uploaded_by = row.optional_text(8);
  return file;
}

// A name offered for saving: no path separators or control characters, whatever was stored.
std::string save_name(const std::string& name) {
  // Keeps every byte from 0x80 up, so UTF-8 names survive, but drops control bytes, DEL and both
  // kinds of slash. Then it strips leading dots and spaces: "../a/b.txt" becomes "..ab.txt" and
  // then "ab.txt".
  std::string out;
  for (const unsigned char c : name)
    if (c >= 0x20 && c != 0x7f && c != '/' && c != '\\') out += static_cast<char>(c);
  while (!out.empty() && (out.front() == '.' || out.front() == ' ')) out.erase(out.begin());
  // A name made only of removed characters, such as "..", still gets a usable download name.
  return out.empty() ? "download" : out;
}

// Each byte from 0x7f up and each double quote becomes '_', one per byte, so a two-byte UTF-8
// letter turns into "__". The full name travels in filename* instead.
std::string ascii_fallback(const std::string& name) {
  std::string out;
  for (const unsigned char c : name) out += (c < 0x7f && c != '"') ? static_cast<char>(c) : '_';
  return out;
}

// An exact string match, so a type with parameters such as "text/plain; charset=utf-8" is not on
// the list.
bool shown_harmlessly(const std::string& type) {
  return type == "application/pdf" || type == "image/png" || type == "image/jpeg" || type == "image/gif" ||
         type == "image/webp" || type == "text/plain" || type == "text/csv";
}

}  // namespace

std::optional<StoredFile> find_file_by_key(store::Connection& db, const std::string& key) {
  auto row = db.query(std::string(kFileColumns) + "WHERE storage_key = ?", key);
  if (!row.step()) return std::nullopt;
  return read_file_row(row);
}

std::optional<StoredFile> find_file_by_id(store::Connection& db, const std::string& id) {
  auto row = db.query(std::string(kFileColumns) + "WHERE id = ?", id);
  if (!row.step()) return std::nullopt;
  return read_file_row(row);
}

void send_stored_file(Call& call, const StoredFile& file, Delivery delivery) {
  const auto path = call.ctx.blobs.blob_path(file.blob_id);
  // Inline only when the caller asked for it and the type is on the list. Anything else goes out
  // as an attachment, whatever was asked.
  const bool inline_safe = delivery == Delivery::Inline && shown_harmlessly(file.content_type);
  const auto type =
      shown_harmlessly(file.content_type) || !inline_safe ? file.content_type : "application/octet-stream";
  const auto name = save_name(file.file_name);
  // The header carries two forms of the cleaned name: a quoted ASCII filename and a filename*
  // value produced by url_encode under the UTF-8 label.
  call.response.set_header("Content-Disposition", std::string(inline_safe ? "inline" : "attachment") + "; filename=\"" +
                                                      ascii_fallback(name) + "\"; filename*=UTF-8''" + url_encode(name));
  // The stored content_length is passed as the size to send.
  call.send_file(path, static_cast<std::size_t>(file.content_length), type);
}

void remove_stored_file(Call& call, const StoredFile& file) {
  // The row goes before the blob, so a later lookup cannot find a row whose blob has already been
  // removed.
  call.db().run("DELETE FROM files WHERE id = ?", file.id);
  call.ctx.blobs.remove_blob(file.blob_id);
}

StoredFile store_bytes(Call& call, const StoredFile& place, const std::string& key, const std::string& name,
                       const std::string& content_type, const std::string& bytes) {
  // There is no quota check here. The new file takes its organisation, project and uploader from
  // `place`, not from the caller.
  auto writer = call.ctx.blobs.writer();
  if (!writer.write(bytes.data(), bytes.size())) throw HttpError(500, "The file could not be stored");
  StoredFile file;
  file.blob_id = call.ctx.blobs.commit(writer);
  file.storage_key = key;
  file.file_name = name;
  file.content_type = content_type;
  file.content_length = static_cast<std::int64_t>(bytes.size());
  file.organisation_id = place.organisation_id;
  file.project_id = place.project_id;
  file.uploaded_by = place.uploaded_by;
  // insert_file gives the file its id and, if the insert fails, removes the blob committed just
  // above.
  return storage::insert_file(call, std::move(file));
}

StoredFile copy_stored_file(Call& call, const StoredFile& source, const std::string& key) {
  // Copies in 64 KiB chunks. The last read can fill only part of the buffer, and gcount gives how
  // many bytes it did read.
  auto writer = call.ctx.blobs.writer();
  std::ifstream in(call.ctx.blobs.blob_path(source.blob_id), std::ios::binary);
  std::array<char, 1 << 16> buffer{};
  while (in) {
    in.read(buffer.data(), buffer.size());
    if (!writer.write(buffer.data(), static_cast<std::size_t>(in.gcount())))
      throw HttpError(500, "The file could not be copied");
  }
  // The copy keeps the source's name, type, length, organisation and project. Only the blob, key
  // and uploader change.
  StoredFile file = source;
  file.blob_id = call.ctx.blobs.commit(writer);
  file.storage_key = key;
  file.uploaded_by = call.session().user_id;
  return storage::insert_file(call, std::move(file));
}

std::optional<StoredFile> make_thumbnail(Call& call, const StoredFile& source, const std::string& key) {
  const auto path = call.ctx.blobs.blob_path(source.blob_id);
  // Decides from the file's bytes whether a thumbnail can be made. The stored content type plays
  // no part.
  const auto kind = files::detect_image_file(path);
  if (kind == files::ImageKind::None) return std::nullopt;
  try {
    return store_bytes(call, source, key, "thumbnail.jpg", "image/jpeg", files::jpeg_thumbnail(path, kind, 320));
  } catch (const files::ImageError&) {
    // Only image errors turn into "no thumbnail". Insert failures, including a 409 for a taken
    // key, still reach the caller.
    return std::nullopt;
  }
}

namespace storage {

std::string stored_file_name(const std::string& name) {
  std::string cleaned;
  // UTF-8 is repaired first, then control bytes are dropped, then the result is trimmed and cut at
  // 255 bytes. So "\tname " ends as "name".
  for (const unsigned char c : validation::repaired_utf8(name))
    if (c >= 0x20 && c != 0x7f) cleaned += static_cast<char>(c);
  cleaned = validation::utf8_prefix(validation::trim(cleaned), 255);
  return cleaned.empty() ? "file" : cleaned;
}

bool is_content_type(const std::string& type) {
  // Type and subtype each begin with a letter or digit and add at most 126 allowed characters, so
  // each half is 1 to 127 characters. Parameters such as "; charset=utf-8" fail the match. The
  // static regex is compiled once.
  static const std::regex pattern(R"(^[A-Za-z0-9][A-Za-z0-9!#$&^_.+-]{0,126}/[A-Za-z0-9][A-Za-z0-9!#$&^_.+-]{0,126}$)");
  return std::regex_match(type, pattern);
}

json file_answer(const StoredFile& file) {
  // contentLength and fileSize carry the same value.
  return http::ok({{"documentId", file.id},
                   {"storageKey", file.storage_key},
                   {"fileName", file.file_name},
                   {"contentLength", file.content_length},
                   {"fileSize", file.content_length},
                   {"contentType", file.content_type}});
}

StoredFile insert_file(Call& call, StoredFile file) {
  // A fresh random id for every insert; the caller never supplies one.
  file.id = crypto::random_id();
  try {
    call.db().run(
        "INSERT INTO files (id, storage_key, blob_id, file_name, content_type, content_length, organisation_id, "
        "project_id, uploaded_by, date_created) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        file.id, file.storage_key, file.blob_id, file.file_name, file.content_type, file.content_length,
        file.organisation_id, file.project_id, file.uploaded_by, iso_timestamp(call.ctx.now()));
  } catch (const std::runtime_error&) {
    // On any runtime error the blob is removed before anything else. If a row now holds the key,
    // the error becomes a 409; otherwise the original error is rethrown.
    call.ctx.blobs.remove_blob(file.blob_id);
    if (find_file_by_key(call.db(), file.storage_key)) throw HttpError(409, "A file is already stored under this key");
    throw;
  }
  return file;
}

json delete_file(Call& call) {
  const auto key = call.query("key");
  // The key's form is checked before any lookup, so a malformed key answers 400 rather than a
  // "deleted": false.
  if (!files::is_valid_storage_key(key)) throw HttpError(400, "key is not a valid storage key");
  // Deleting is idempotent: a key that names nothing (gone already, or never stored under it)
  // leaves nothing to do.
  const auto file = find_file_by_key(call.db(), key);
  if (!file) return http::ok({{"deleted", false}});
  // Permission is checked before the document check, so a caller without the right gets 403 and
  // never learns whether the file belongs to a document.
  authorise_delete(call, *file);
  // A document loses its file only with the document, where the issued rule holds.
  if (call.db().exists("SELECT 1 FROM documents WHERE id = ?", file->id))
    throw HttpError(409, "This file belongs to a document: delete the document instead");
  remove_stored_file(call, *file);
  return http::ok();
}

}  // namespace storage
}  // namespace quenby::modules
