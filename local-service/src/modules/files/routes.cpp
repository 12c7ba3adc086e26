// The storage operations' routes. Who may store, read or delete a file depends on the file, so
// these routes ask only for a signed-in caller and the operations apply the file rules
// (file_rules.cpp); part addresses carry their own signature instead of a session.
#include "modules/files/storage.h"
#include "modules/modules.h"

namespace quenby::modules {

using http::Call;
using http::HttpError;
using http::json;

void register_files(http::Router& router) {
  using namespace storage;
  using access::signed_in;
  router.post_streaming("/api/files/storage", signed_in(), store_file);
  router.post("/api/files/presigned-multipart-url", signed_in(), request_multipart);
  router.put_streaming("/storage-parts/:uploadId([A-Za-z0-9_-]{1,64})/:partNumber(\\d{1,5})", access::anyone(),
                       upload_part);
  router.post("/api/files/complete-multipart-upload", signed_in(), complete_multipart);
  router.del("/api/files/storage", signed_in(), delete_file);
  router.get("/api/files/storage/*key", signed_in(), [](Call& call) { return fetch_by_key(call, call.param("key")); });
  router.get("/api/files/mail-attachments/*key", signed_in(),
             [](Call& call) { return fetch_by_key(call, "mail-attachments/" + call.param("key")); });
  router.get("/api/documents/:documentId/download", signed_in(), [](Call& call) {
    send_stored_file(call, readable_document(call, call.param("documentId")), delivery_asked(call));
    return json();
  });
  router.get("/api/documents/:documentId/preview", signed_in(), [](Call& call) {
    send_stored_file(call, readable_document(call, call.param("documentId")), Delivery::Inline);
    return json();
  });
  // Signed in, or carrying a public link's token (checked by the operation).
  router.post("/api/documents/downloadzip", access::anyone(), download_zip);
  // Organisation documents first: their address would also fit the project pattern.
  router.get("/api/:organisationId/documents/documents/:documentId/thumbnail", signed_in(),
             [](Call& call) { return thumbnail(call, call.param("documentId")); });
  router.get("/api/:organisationId/:projectId/documents/:documentId/thumbnail", signed_in(), [](Call& call) {
    const auto file = find_file_by_id(call.db(), call.param("documentId"));
    if (!file || file->project_id != call.param("projectId") || file->organisation_id != call.param("organisationId"))
      throw HttpError(404, "No such document");
    return thumbnail(call, file->id);
  });
}

}  // namespace quenby::modules
