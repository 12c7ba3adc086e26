#pragma once
#include <optional>
#include <string>
#include <vector>

#include "access/access.h"
#include "http/api.h"
#include "modules/files/stored_files.h"

// What the document operations share: the lists a project classifies its documents by, who sees
// which revision, and the document record itself.
namespace quenby::modules::documents {

using http::json;

// Failed answers of these screens are read for `message`; every failure carries it beside `error`.
http::Router::Handler with_message(http::Router::Handler handler);

// ---- Lists (types, statuses, disciplines) -------------------------------------------------

enum class ListKind { Type, Status, Discipline };
const char* kind_name(ListKind kind);  // "type", "status", "discipline"

// The lists a project uses: its own entries and the organisation's activated ones.
json lists_in_use(store::Connection& db, const std::string& project_id, ListKind kind, bool with_level);
// Organisation templates: entries without a project.
json organisation_lists(store::Connection& db, const std::string& organisation_id, ListKind kind,
                        const std::optional<std::string>& project_for_activation);
// Upload needs at least one type and one status in use.
bool has_document_settings(store::Connection& db, const std::string& project_id);
bool has_organisation_templates(store::Connection& db, const std::string& organisation_id);
// Activates every organisation template of the document tool for the project; answers how many.
int activate_all_templates(store::Connection& db, const std::string& organisation_id, const std::string& project_id);
// Creates the default entries of a list that are not there yet, at organisation level (no
// project) or for a project; answers the created entries.
json create_default_entries(store::Connection& db, const std::string& organisation_id,
                            const std::optional<std::string>& project_id, ListKind kind, const std::string& now);

// ---- Who sees what --------------------------------------------------------------------------

// The caller on a project: their organisation decides which revisions they see.
struct Viewer {
  std::string user_id;
  std::string project_id;
  std::string project_organisation_id;
  // The organisation through which the caller takes part in the project.
  std::string organisation_id;
  json permissions;
};
Viewer viewer_on(store::Connection& db, const access::ProjectAccess& access, const std::string& user_id);

// A revision that was not sent by mail is seen only by the organisation that uploaded it; once
// sent, by the recipients' organisations too. Temporary uploads only by the uploader's.
bool visible_to(store::Connection& db, const std::string& document_id, const std::string& organisation_id);

struct DocumentRecord {
  std::string id;
  std::string project_id;
  std::string owner_organisation_id;
  bool registered = false;
  std::string document_number;
  std::string title;
  std::string revision;
  std::optional<std::string> uploaded_by;
  std::optional<std::int64_t> page_count;
};
std::optional<DocumentRecord> find_document(store::Connection& db, const std::string& id);
bool has_mail(store::Connection& db, const std::string& document_id);

// A document (or a stored project file that is not yet one) the caller may read: 404 without it
// or when it is hidden from the caller's organisation, 403 without the project or the view key.
struct Readable {
  StoredFile file;
  std::optional<DocumentRecord> document;
  Viewer viewer;
};
Readable readable(http::Call& call, const std::string& id);
// For the storage operations: 404 when the file backs a revision hidden from the caller.
void require_visible(http::Call& call, const StoredFile& file);

// ---- Register data ------------------------------------------------------------------------

// {data, allDocuments, documentStatuses, revisionHistory} of the project's registered documents.
json register_data(store::Connection& db, const Viewer& viewer);
// The temporary uploads the caller's organisation sees, as register rows.
json temporary_rows(store::Connection& db, const Viewer& viewer);
// Register rows of the visible current revisions, grouped by discipline name or "Uncategorised".
json current_by_discipline(store::Connection& db, const Viewer& viewer);
// Every visible registered revision of a number, oldest first.
json revisions_of(store::Connection& db, const Viewer& viewer, const std::string& number);
json details_page(store::Connection& db, const Viewer& viewer, const std::string& id);
json edit_fields(store::Connection& db, const Readable& readable);
// Register rows of the given ids the viewer sees, in the order asked; the others are left out.
json viewed_documents(store::Connection& db, const Viewer& viewer, const std::vector<std::string>& ids);
// Number → {id} of the visible current revision, for each number the project has.
json current_by_number(store::Connection& db, const Viewer& viewer, const std::vector<std::string>& numbers);

// The documents a live public link shares, for its ZIP download: 410 for an unknown or expired
// token, 404 for a document the link does not share.
std::vector<StoredFile> shared_documents(http::Call& call, const std::string& token,
                                         const std::vector<std::string>& ids);

// ---- Routes ---------------------------------------------------------------------------------

void register_list_routes(http::Router& router);
void register_record_routes(http::Router& router);
void register_file_routes(http::Router& router);
void register_annotation_routes(http::Router& router);

}  // namespace quenby::modules::documents
