// The document control routes: the fixed paths first, since `/api/documents/:documentId` would
// also match them.
#include "modules/documents/documents.h"
#include "modules/modules.h"

namespace quenby::modules {

void register_documents(http::Router& router) {
  documents::register_list_routes(router);
  documents::register_file_routes(router);
  documents::register_annotation_routes(router);
  documents::register_record_routes(router);
}

}  // namespace quenby::modules
