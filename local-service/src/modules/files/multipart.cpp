// Multipart uploads: the parts go to addresses this service signs and serves itself, standing in
// for object storage, and are put together when the upload completes.
#include "core/crypto.h"
#include "core/time.h"
#include "files/storage_keys.h"
#include "modules/files/storage.h"

namespace quenby::modules::storage {

using http::Call;
using http::HttpError;
using http::json;

namespace {

constexpr std::int64_t kMaxParts = 10000;
// Both the stored upload and every part address it signs expire this long after the request.
constexpr std::int64_t kUploadLifetime = 24 * kHour;

// The signed text binds upload, part and expiry. A signature for part 3 of upload u1 expiring at
// 5000, over "u1:3:5000", fits no other part, upload or expiry.
std::string part_message(const std::string& upload_id, std::int64_t part_number, std::int64_t expires) {
  return upload_id + ":" + std::to_string(part_number) + ":" + std::to_string(expires);
}

// Ids are gathered before any deletion, so no row is deleted while the query still steps. Each
// expired upload's stored parts leave the blob store too.
void forget_expired_uploads(Call& call) {
  auto& db = call.db();
  std::vector<std::string> expired;
  auto rows = db.query("SELECT id FROM multipart_uploads WHERE expires_at <= ?", call.ctx.now());
  while (rows.step()) expired.push_back(rows.text(0));
  for (const auto& id : expired) {
    db.run("DELETE FROM multipart_uploads WHERE id = ?", id);
    call.ctx.blobs.remove_parts(id);
  }
}

// Strips one pair of surrounding quotes, since upload_part sends the ETag quoted: "\"ab\"" gives
// "ab", while a lone quote character is kept.
std::string without_quotes(std::string tag) {
  if (tag.size() >= 2 && tag.front() == '"' && tag.back() == '"') tag = tag.substr(1, tag.size() - 2);
  return tag;
}

}  // namespace

json request_multipart(Call& call) {
  const auto& body = call.body();
  const auto key = http::required_text(body, "key");
  const auto content_type = http::optional_text(body, "contentType").value_or("application/octet-stream");
  const auto file_size = http::optional_integer(body, "fileSize");
  const auto part_count = http::optional_integer(body, "partCount");
  if (!file_size || *file_size < 1 || *file_size > kMaxFileSize)
    throw HttpError(400, "fileSize must be a positive size");
  // Parts may not outnumber bytes, so a 5-byte file allows at most 5 parts.
  if (!part_count || *part_count < 1 || *part_count > kMaxParts || *part_count > *file_size)
    throw HttpError(400, "partCount must be from 1 to 10000");
  if (!is_content_type(content_type)) throw HttpError(400, "contentType is not a content type");
  // The same rules as a direct upload apply, and they decide which organisation the quota is
  // counted against.
  const auto placement = authorise_upload(call, key, http::optional_text(body, "organisationId").value_or(""),
                                          http::optional_text(body, "projectId").value_or(""));
  auto& db = call.db();
  forget_expired_uploads(call);
  // The declared size counts against the quota from now on, so the check and the record are one step.
  store::Transaction transaction(db);
  // Only stored files block the key, so two open uploads may share one; completion checks the key
  // again.
  if (find_file_by_key(db, key)) throw HttpError(409, "A file is already stored under this key");
  check_quota(call, placement.organisation_id, *file_size);
  const auto upload_id = crypto::random_id();
  const auto expires = call.ctx.now() + kUploadLifetime;
  db.run(
      "INSERT INTO multipart_uploads (id, storage_key, content_type, file_size, part_count, organisation_id, "
      "project_id, "
      "user_id, expires_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
      upload_id, key, content_type, *file_size, *part_count, placement.organisation_id, placement.project_id,
      call.session().user_id, expires);
  transaction.commit();
  auto parts = json::array();
  for (std::int64_t number = 1; number <= *part_count; ++number) {
    const auto signature = crypto::sign(call.ctx.signing_key, part_message(upload_id, number, expires));
    parts.push_back(
        {{"partNumber", number},
         {"presignedUrl", call.ctx.config.public_url + "/storage-parts/" + upload_id + "/" + std::to_string(number) +
                              "?expires=" + std::to_string(expires) + "&signature=" + signature}});
  }
  return http::ok({{"uploadId", upload_id}, {"key", key}, {"parts", parts}});
}

// The pre-signed address stands in for object storage: the signature is the only credential.
json upload_part(Call& call, const httplib::ContentReader& reader) {
  const auto upload_id = call.param("uploadId");
  // The route pattern admits only one to five digits, so this parse cannot fail; the range is
  // checked against the upload below.
  const auto part_number = std::stoll(call.param("partNumber"));
  std::int64_t expires = 0;
  try {
    expires = std::stoll(call.query("expires"));
  } catch (...) {
    throw HttpError(403, "The part address is not valid");
  }
  // The signature is checked before the expiry and before any database read, so an address not
  // signed here never reaches the database.
  if (!crypto::signature_matches(call.ctx.signing_key, part_message(upload_id, part_number, expires),
                                 call.query("signature")))
    throw HttpError(403, "The part address is not valid");
  if (expires <= call.ctx.now()) throw HttpError(403, "The part address has expired");
  auto& db = call.db();
  std::int64_t part_count = 0;
  std::int64_t file_size = 0;
  if (auto upload = db.query("SELECT part_count, file_size FROM multipart_uploads WHERE id = ?", upload_id);
      upload.step()) {
    part_count = upload.integer(0);
    file_size = upload.integer(1);
  } else {
    throw HttpError(404, "No such upload");
  }
  if (part_number < 1 || part_number > part_count) throw HttpError(400, "No such part");
  // A part may hold its share of the declared size and no more than the other parts leave: the
  // declared size is what the quota counted. (Parts of equal size but the last, as clients cut
  // them, are each below size / (count - 1).)
  const auto share = part_count == 1 ? file_size : (file_size + part_count - 2) / (part_count - 1);
  // With 100 bytes in 3 parts, share is (100 + 1) / 2 = 50, so parts of 34, 34 and 32 fit. This
  // part's own number is left out of the sum, so a re-sent part does not count its old size.
  const auto others =
      db.integer("SELECT COALESCE(SUM(size), 0) FROM multipart_parts WHERE upload_id = ? AND part_number <> ?",
                 upload_id, part_number);
  // With parts 1 and 2 stored at 50 bytes each, part 3 gets min(50, 0) = 0.
  const auto cap = std::min(share, file_size - others);
  // The declared Content-Length is checked first, and the read below checks again as bytes arrive.
  if (static_cast<std::int64_t>(call.request.get_header_value<std::uint64_t>("Content-Length")) > cap)
    throw HttpError(413, "The part is larger than its share of the file");

  auto writer = call.ctx.blobs.writer();
  bool too_large = false;
  // Writing stops at the first chunk that would pass the cap, and the blob is committed only after
  // the whole body has been read.
  const bool read = reader([&](const char* data, std::size_t size) {
    if (static_cast<std::int64_t>(writer.size() + size) > cap) {
      too_large = true;
      return false;
    }
    return writer.write(data, size);
  });
  if (too_large) throw HttpError(413, "The part is larger than its share of the file");
  if (!read) throw HttpError(400, "The upload was interrupted");
  const auto etag = writer.content_hash();
  const auto size = static_cast<std::int64_t>(writer.size());
  // Stored under the part's number, so a re-sent part replaces the earlier file, and the upsert
  // replaces its ETag and size.
  writer.commit_to(call.ctx.blobs.part_path(upload_id, part_number));
  db.run(
      "INSERT INTO multipart_parts (upload_id, part_number, etag, size) VALUES (?, ?, ?, ?) "
      "ON CONFLICT (upload_id, part_number) DO UPDATE SET etag = excluded.etag, size = excluded.size",
      upload_id, part_number, etag, size);
  // Quoted as an HTTP entity tag; the expose header lets browser scripts on another origin read
  // it.
  call.response.set_header("ETag", "\"" + etag + "\"");
  call.response.set_header("Access-Control-Expose-Headers", "ETag");
  call.response.status = 200;
  call.responded = true;
  return json();
}

json complete_multipart(Call& call) {
  const auto& session = call.session();
  const auto& body = call.body();
  const auto upload_id = http::required_text(body, "uploadId");
  const auto key = http::required_text(body, "key");
  const auto& listed = http::required_array(body, "parts");
  auto& db = call.db();
  std::string declared_type;
  std::int64_t file_size = 0;
  std::int64_t part_count = 0;
  StoredFile file;
  {
    // The upload row's query lives in its own block, which ends before the parts are read and the
    // transaction opens.
    auto upload = db.query(
        "SELECT storage_key, content_type, file_size, part_count, organisation_id, project_id, user_id, expires_at "
        "FROM multipart_uploads WHERE id = ?",
        upload_id);
    if (!upload.step()) throw HttpError(404, "No such upload");
    // Only the user who requested the upload may complete it, and only under the key it was
    // requested for.
    if (upload.text(6) != session.user_id) throw HttpError(403, "This upload belongs to someone else");
    if (upload.text(0) != key) throw HttpError(400, "key does not match the upload");
    if (upload.integer(7) <= call.ctx.now()) throw HttpError(410, "The upload has expired");
    declared_type = upload.text(1);
    file_size = upload.integer(2);
    part_count = upload.integer(3);
    file.organisation_id = upload.optional_text(4);
    file.project_id = upload.optional_text(5);
  }

  // Each part must be listed exactly once, in order from 1 to count, with the ETag its upload
  // returned, quoted or not.
  if (static_cast<std::int64_t>(listed.size()) != part_count)
    throw HttpError(400, "Expected " + std::to_string(part_count) + " parts");
  std::vector<std::int64_t> numbers;
  std::int64_t total = 0;
  for (std::size_t i = 0; i < listed.size(); ++i) {
    const auto& part = listed[i];
    if (!part.is_object()) throw HttpError(400, "parts must list {partNumber, etag}");
    const auto number = http::optional_integer(part, "partNumber");
    const auto etag = http::optional_text(part, "etag");
    if (!number || !etag) throw HttpError(400, "parts must list {partNumber, etag}");
    if (*number != static_cast<std::int64_t>(i) + 1) throw HttpError(400, "parts must be listed in order from 1");
    auto stored =
        db.query("SELECT etag, size FROM multipart_parts WHERE upload_id = ? AND part_number = ?", upload_id, *number);
    if (!stored.step()) throw HttpError(400, "Part " + std::to_string(*number) + " was not uploaded");
    if (stored.text(0) != without_quotes(*etag))
      throw HttpError(400, "Part " + std::to_string(*number) + " has a different ETag");
    // Sizes come from the stored part records, not from the request. The sum must equal the
    // declared size exactly, so a missing byte and a surplus both fail.
    total += stored.integer(1);
    numbers.push_back(*number);
  }
  if (total != file_size) throw HttpError(400, "The parts do not add up to the file size");

  file.storage_key = key;
  // A content type sent here replaces the declared one only when it is valid; otherwise the
  // declared type is kept.
  file.content_type = http::optional_text(body, "contentType").value_or(declared_type);
  if (!is_content_type(file.content_type)) file.content_type = declared_type;
  file.file_name = stored_file_name(http::optional_text(body, "fileName").value_or(files::key_file_name(key)));
  file.content_length = total;
  file.uploaded_by = session.user_id;
  // Checked before the parts are joined, so a taken key costs no assembly.
  if (find_file_by_key(db, key)) throw HttpError(409, "A file is already stored under this key");
  file.blob_id = call.ctx.blobs.assemble(upload_id, numbers);
  // Kept apart because file is moved into insert_file, and the catch below still needs the id.
  const auto blob_id = file.blob_id;
  StoredFile stored;
  try {
    // The upload's reservation becomes the file: both or neither.
    store::Transaction transaction(db);
    // A completion that loses a race with another finds the row already deleted and answers 409.
    if (db.run("DELETE FROM multipart_uploads WHERE id = ?", upload_id) != 1)
      throw HttpError(409, "The upload was completed meanwhile");
    // The upload's row is deleted in the same transaction, so its declared size no longer counts.
    // With a limit of 1000, 900 used elsewhere and a total of 100, the check sees exactly 1000 and
    // passes.
    check_quota(call, file.organisation_id, total);
    stored = insert_file(call, std::move(file));
    transaction.commit();
  } catch (...) {
    // On any failure the assembled blob is removed and the error rethrown; the parts are left in
    // place, and they are removed only after a commit.
    call.ctx.blobs.remove_blob(blob_id);
    throw;
  }
  call.ctx.blobs.remove_parts(upload_id);
  return file_answer(stored);
}

}  // namespace quenby::modules::storage
