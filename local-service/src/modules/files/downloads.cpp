// Fetching stored files: by key, as documents, as one ZIP file, and as thumbnails.
#include "files/storage_keys.h"
#include "files/zip_writer.h"
#include "modules/documents/documents.h"
#include "modules/files/storage.h"

namespace quenby::modules::storage {

using http::Call;
using http::HttpError;
using http::json;

namespace {

// Fixed SVG icon sent as the thumbnail of a PDF that has no generated one.
constexpr const char* kPdfThumbnail =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"96\" height=\"96\" viewBox=\"0 0 96 96\">"
    "<rect x=\"18\" y=\"8\" width=\"60\" height=\"80\" rx=\"4\" fill=\"#fff\" stroke=\"#d4d4d8\" stroke-width=\"2\"/>"
    "<rect x=\"18\" y=\"60\" width=\"60\" height=\"20\" fill=\"#dc2626\"/>"
    "<text x=\"48\" y=\"75\" font-family=\"sans-serif\" font-size=\"14\" font-weight=\"700\" fill=\"#fff\" "
    "text-anchor=\"middle\">PDF</text></svg>";

}  // namespace

// Download wins over preview, and neither flag gives Attachment: ?preview=true gives Inline, while
// ?preview=true&download=true gives Attachment.
Delivery delivery_asked(Call& call) {
  return call.query("download") == "true"  ? Delivery::Attachment
         : call.query("preview") == "true" ? Delivery::Inline
                                           : Delivery::Attachment;
}

json fetch_by_key(Call& call, const std::string& key) {
  // A malformed key gets the same 404 as an unknown one, without a database lookup.
  if (!files::is_valid_storage_key(key)) throw HttpError(404, "No such file");
  const auto file = find_file_by_key(call.db(), key);
  if (!file) throw HttpError(404, "No such file");
  // The file is found before it is authorised, so a missing file is 404 and a forbidden one 403.
  authorise_read(call, *file);
  send_stored_file(call, *file, delivery_asked(call));
  return json();
}

StoredFile readable_document(Call& call, const std::string& id) {
  const auto file = find_file_by_id(call.db(), id);
  if (!file) throw HttpError(404, "No such document");
  authorise_read(call, *file);
  // A document must pass both the file rules and the documents module's visibility rule.
  documents::require_visible(call, *file);
  return *file;
}

json download_zip(Call& call) {
  try {
    const auto& ids = http::required_array(call.body(), "documentIds");
    // One id that is not text fails the whole request rather than being skipped.
    if (ids.empty() || ids.size() > 500) throw HttpError(400, "documentIds must list from 1 to 500 documents");
    std::vector<std::string> wanted;
    for (const auto& id : ids) {
      if (!id.is_string()) throw HttpError(400, "documentIds must be texts");
      wanted.push_back(id.get<std::string>());
    }
    // A public link's token stands in for a session, for exactly the documents it shares.
    const auto token = http::optional_text(call.body(), "token");
    std::vector<StoredFile> chosen;
    // With a token, the documents module picks the shared files. Otherwise each id must pass
    // readable_document, and the first that fails ends the request.
    if (token) {
      chosen = documents::shared_documents(call, *token, wanted);
    } else {
      for (const auto& id : wanted) chosen.push_back(readable_document(call, id));
    }
    const auto archive = call.ctx.blobs.temporary_file();
    try {
      files::ZipWriter zip(archive);
      for (const auto& file : chosen) zip.add(file.file_name, call.ctx.blobs.blob_path(file.blob_id));
      zip.finish();
    } catch (const std::length_error&) {
      std::filesystem::remove(archive);
      throw HttpError(413, "The documents are too large for one ZIP file");
    }
    const auto size = std::filesystem::file_size(archive);
    call.response.set_header("Content-Disposition", "attachment; filename=\"documents.zip\"");
    // Removes the temporary archive after sending; the error code keeps a failed removal from
    // throwing.
    call.send_file(archive, static_cast<std::size_t>(size), "application/zip", [archive] {
      std::error_code ignored;
      std::filesystem::remove(archive, ignored);
    });
    return json();
  } catch (const HttpError& error) {
    // This screen reads `message` from a failed answer.
    auto extra = error.extra;
    extra["message"] = error.what();
    throw HttpError(error.status, error.what(), extra);
  }
}

json thumbnail(Call& call, const std::string& document_id) {
  const auto file = readable_document(call, document_id);
  const auto& type = file.content_type;
  auto made = call.db().query("SELECT thumbnail_file_id FROM library_documents WHERE id = ? AND thumbnail_file_id IS NOT NULL",
                              file.id);
  // A recorded id with no stored file behind it falls through to the type-based choices.
  const auto thumbnail = made.step() ? find_file_by_id(call.db(), made.text(0)) : std::nullopt;
  // Order of choice: the generated thumbnail, then the picture itself for four image types, then a
  // built-in icon for PDF, and otherwise 404.
  if (thumbnail) {
    send_stored_file(call, *thumbnail, Delivery::Inline);
  } else if (type == "image/jpeg" || type == "image/png" || type == "image/gif" || type == "image/webp") {
    send_stored_file(call, file, Delivery::Inline);
  } else if (type == "application/pdf") {
    call.response.set_content(kPdfThumbnail, "image/svg+xml");
    // Lets the SVG load nothing while keeping its inline styling.
    call.response.set_header("Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'");
    call.responded = true;
  } else {
    throw HttpError(404, "This document has no thumbnail");
  }
  // Set only for the sending branches, since the last branch throws.
  call.response.set_header("Cache-Control", "private, max-age=300");
  return json();
}

}  // namespace quenby::modules::storage
