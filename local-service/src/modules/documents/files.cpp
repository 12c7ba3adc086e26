// Documents as files: page counts and one combined PDF (read with qpdf, within limits), and
// public links that let people without an account fetch the shared documents until they expire.
#include <algorithm>

#include "core/crypto.h"
#include "core/time.h"
#include "files/pdf.h"
#include "modules/documents/documents.h"

namespace quenby::modules::documents {

using http::Call;
using http::HttpError;

namespace {

// The limit is 512 × 1024 × 1024 = 536,870,912 bytes. It is checked against the sum of the stored
// content lengths of the chosen files before any file is opened.
constexpr std::uintmax_t kMaxCombinedBytes = 512ULL * 1024 * 1024;

// A file counts as PDF when its content type is exactly "application/pdf" or its lower-cased name
// ends in ".pdf". For example, "PLAN.PDF" stored as application/octet-stream passes, while the
// content-type comparison itself stays case-sensitive.
bool is_pdf(const StoredFile& file) {
  auto name = file.file_name;
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  return file.content_type == "application/pdf" || name.ends_with(".pdf");
}

// readable() raises the 404/403 first. Non-PDFs answer a null count, and a count already stored on
// the document record is returned without reading the file.
json page_count(Call& call) {
  const auto found = readable(call, call.param("documentId"));
  if (!is_pdf(found.file)) return http::ok({{"data", {{"pageCount", nullptr}, {"isPDF", false}}}});
  if (found.document && found.document->page_count)
    return http::ok({{"data", {{"pageCount", *found.document->page_count}, {"isPDF", true}}}});
  int pages = 0;
  try {
    // A PDF that cannot be read becomes a 422 carrying the reader's message.
    pages = files::count_pages(call.ctx.blobs.blob_path(found.file.blob_id));
  } catch (const files::PdfError& error) {
    throw HttpError(422, error.what());
  }
  // Only document records keep the count, under the file's id, because documents and files share
  // ids. A stored file that is not yet a document is counted again on each request.
  if (found.document) call.db().run("UPDATE documents SET page_count = ? WHERE id = ?", pages, found.file.id);
  return http::ok({{"data", {{"pageCount", pages}, {"isPDF", true}}}});
}

// Each id passes through readable(), so one hidden or unknown id fails the whole request. An id
// listed twice is combined twice.
json combine_pdfs(Call& call) {
  const auto& ids = http::required_array(call.body(), "documentIds");
  if (ids.empty() || ids.size() > 100) throw HttpError(400, "documentIds must list from 1 to 100 documents");
  std::vector<StoredFile> chosen;
  for (const auto& id : ids) {
    if (!id.is_string()) throw HttpError(400, "documentIds must be texts");
    chosen.push_back(readable(call, id.get<std::string>()).file);
  }
  // All non-PDFs are counted before refusing. For example, 2 non-PDFs out of 5 ids gives "Cannot
  // combine files: 2 file(s) are not PDFs".
  const auto not_pdf = std::count_if(chosen.begin(), chosen.end(), [](const auto& file) { return !is_pdf(file); });
  if (not_pdf > 0)
    throw HttpError(400, "Cannot combine files: " + std::to_string(not_pdf) + " file(s) are not PDFs");
  std::uintmax_t total = 0;
  std::vector<std::filesystem::path> inputs;
  for (const auto& file : chosen) {
    total += static_cast<std::uintmax_t>(file.content_length);
    inputs.push_back(call.ctx.blobs.blob_path(file.blob_id));
  }
  if (total > kMaxCombinedBytes) throw HttpError(413, "The PDFs are too large to combine (512 MB at most)");
  // The output file is removed on either failure before the error is raised. CombineError's index
  // follows the order of `inputs`, which matches `chosen`, so index 2 names the third requested
  // file.
  const auto output = call.ctx.blobs.temporary_file();
  try {
    files::combine(inputs, output);
  } catch (const files::CombineError& error) {
    std::filesystem::remove(output);
    throw HttpError(422, chosen[error.index].file_name + ": " + error.what());
  } catch (const files::PdfError& error) {
    std::filesystem::remove(output);
    throw HttpError(422, error.what());
  }
  const auto size = std::filesystem::file_size(output);
  call.response.set_header("Content-Disposition", "attachment; filename=\"combined-documents.pdf\"");
  // The callback deletes the combined file once it has been sent, ignoring removal errors. The
  // handler's own return value is an empty json.
  call.send_file(output, static_cast<std::size_t>(size), "application/pdf", [output] {
    std::error_code ignored;
    std::filesystem::remove(output, ignored);
  });
  return json();
}

// The project comes from the access check on the request body. Each id must be a document record,
// not a bare stored file, of that project, or the whole link is refused with 404.
json create_public_link(Call& call) {
  const auto& body = call.body();
  const auto& ids = http::required_array(body, "documentIds");
  if (ids.empty() || ids.size() > 500) throw HttpError(400, "documentIds must list from 1 to 500 documents");
  // expirationDays defaults to 7, and only 7 or 30 are accepted.
  const auto days = http::optional_integer(body, "expirationDays").value_or(7);
  if (days != 7 && days != 30) throw HttpError(400, "expirationDays must be 7 or 30");
  const auto& project = call.project();
  std::vector<std::string> shared;
  for (const auto& id : ids) {
    if (!id.is_string()) throw HttpError(400, "documentIds must be texts");
    const auto found = readable(call, id.get<std::string>());
    if (!found.document || found.document->project_id != project.project_id) throw HttpError(404, "No such document");
    // Repeated ids are stored once, keeping the order of their first appearance.
    if (std::find(shared.begin(), shared.end(), found.file.id) == shared.end()) shared.push_back(found.file.id);
  }
  // Only the hash is kept: the link itself is the secret.
  const auto token = crypto::random_token();
  const auto hash = crypto::token_hash(token);
  // The expiry is compared as an integer against ctx.now() in live_link, so it is kept in the same
  // units.
  const auto expires = call.ctx.now() + days * kDay;
  auto& db = call.db();
  // The transaction makes the link and its items appear together or not at all.
  store::Transaction transaction(db);
  db.run(
      "INSERT INTO document_public_links (token_hash, project_id, created_by, expires_at, date_created) "
      "VALUES (?, ?, ?, ?, ?)",
      hash, project.project_id, call.session().user_id, expires, iso_timestamp(call.ctx.now()));
  for (const auto& id : shared)
    db.run("INSERT INTO document_public_link_items (token_hash, document_id) VALUES (?, ?)", hash, id);
  transaction.commit();
  // The clear token is answered only here. Afterwards only its hash can be looked up.
  return http::ok({{"data", {{"token", token}, {"expiresAt", iso_timestamp(expires)}}}});
}

// The link's hash, once it is known and still valid: unknown and expired links alike are 410.
std::string live_link(Call& call, const std::string& token) {
  // The token is hashed with the same function used at creation, so the stored hash is found from
  // the token given in the URL.
  const auto hash = crypto::token_hash(token);
  auto row = call.db().query("SELECT expires_at FROM document_public_links WHERE token_hash = ?", hash);
  // A link is already expired at the exact moment expires_at equals now.
  if (!row.step() || row.integer(0) <= call.ctx.now()) throw HttpError(410, "Link Expired");
  return hash;
}

StoredFile shared_by(Call& call, const std::string& hash, const std::string& id) {
  if (!call.db().exists("SELECT 1 FROM document_public_link_items WHERE token_hash = ? AND document_id = ?", hash, id))
    throw HttpError(404, "This document is not shared by this link");
  return *find_file_by_id(call.db(), id);
}

json public_documents(Call& call) {
  const auto hash = live_link(call, call.param("token"));
  auto& db = call.db();
  // The count is raised before it is read, so the answer includes this visit.
  db.run("UPDATE document_public_links SET access_count = access_count + 1 WHERE token_hash = ?", hash);
  auto link = db.query(
      "SELECT p.name, l.access_count, l.expires_at, u.first_name, u.last_name, u.email FROM document_public_links l "
      "JOIN projects p ON p.id = l.project_id LEFT JOIN users u ON u.id = l.created_by WHERE l.token_hash = ?",
      hash);
  // The row exists because live_link found it just above.
  link.step();
  json created_by = nullptr;
  // The creator is joined with LEFT JOIN, so a missing user makes createdBy null.
  if (!link.is_null(5))
    created_by = {{"firstName", link.text(3)}, {"lastName", link.text(4)}, {"email", link.text(5)}};
  const json about = {{"projectName", link.text(0)},
                      {"accessCount", link.integer(1)},
                      {"expiresAt", iso_timestamp(link.integer(2))}};
  auto rows = db.query(
      "SELECT d.id, d.document_number, d.title, d.revision, f.file_name, f.content_type, f.content_length, "
      "l.expires_at FROM document_public_link_items i JOIN document_public_links l ON l.token_hash = i.token_hash "
      "JOIN documents d ON d.id = i.document_id JOIN files f ON f.id = d.id WHERE i.token_hash = ? "
      "ORDER BY d.document_number, d.revision",
      hash);
  auto list = json::array();
  std::int64_t expires = 0;
  // Documents are ordered by number, then by revision as text. The top-level expiresAt comes from
  // the last row, so with no rows it is iso_timestamp(0), while link.expiresAt always carries the
  // link's value.
  while (rows.step()) {
    list.push_back({{"id", rows.text(0)},
                    {"documentNumber", rows.text(1)},
                    {"documentName", rows.text(2)},
                    {"revision", rows.text(3)},
                    {"fileName", rows.text(4)},
                    {"contentType", rows.text(5)},
                    {"size", rows.integer(6)}});
    expires = rows.integer(7);
  }
  return http::ok({{"token", call.param("token")},
                   {"link", about},
                   {"createdBy", created_by},
                   {"documents", std::move(list)},
                   {"expiresAt", iso_timestamp(expires)}});
}

json public_download(Call& call) {
  const auto hash = live_link(call, call.param("token"));
  send_stored_file(call, shared_by(call, hash, call.param("documentId")), Delivery::Attachment);
  return json();
}

// This route does the same as public_download, but it reads the token and document id from the
// query string. The token pattern of the /api/public routes does not apply here.
json public_file_download(Call& call) {
  const auto hash = live_link(call, call.query("token"));
  send_stored_file(call, shared_by(call, hash, call.query("documentId")), Delivery::Attachment);
  return json();
}

}  // namespace

// The ids are checked in order and the first one the link does not share raises 404. Repeated ids
// give repeated files.
std::vector<StoredFile> shared_documents(Call& call, const std::string& token, const std::vector<std::string>& ids) {
  const auto hash = live_link(call, token);
  std::vector<StoredFile> files;
  for (const auto& id : ids) files.push_back(shared_by(call, hash, id));
  return files;
}

void register_file_routes(http::Router& router) {
  using namespace access;
  // Any signed-in user reaches this route. readable() does the project and visibility checks.
  router.get("/api/documents/:documentId/pagecount", signed_in(), with_message(page_count));
  router.post("/api/documents/combinepdfs", signed_in(), with_message(combine_pdfs));
  router.post("/api/documents/public-link", project_member("can_view_documents").from_body(),
              with_message(create_public_link));
  // The token must be 20 to 100 characters of letters, digits, '_' or '-'.
  router.get("/api/public/:token([A-Za-z0-9_-]{20,100})", anyone(), public_documents);
  router.get("/api/public/:token([A-Za-z0-9_-]{20,100})/documents/:documentId/download", anyone(), public_download);
  router.get("/api/files/download", anyone(), public_file_download);
}

}  // namespace quenby::modules::documents
