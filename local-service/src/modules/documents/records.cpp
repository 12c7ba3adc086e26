// The document record's operations: page data of the register, temporary and details pages,
// registering (and so superseding), editing, marking obsolete and deleting, and the
// development hook that adds mail references until mail is sent for real.
#include <algorithm>
#include <cstdio>

#include "core/crypto.h"
#include "core/time.h"
#include "core/validation.h"
#include "modules/documents/documents.h"
#include "modules/files/storage.h"

namespace quenby::modules::documents {

using http::Call;
using http::HttpError;

namespace {

// Upper bound on the ids in one batch request; `id_list` rejects a list longer than this before
// duplicates are removed.
constexpr std::size_t kMaxBatch = 500;

// Builds a count phrase: `plural(1, "document")` gives "1 document", and `plural(0, ...)` and
// `plural(3, ...)` give "0 documents" and "3 documents".
std::string plural(std::size_t n, const std::string& word) {
  return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

// Reads the body's `documentIds` array, rejects an empty list, one over 500 entries or any
// non-text entry, and drops repeats while keeping first-seen order. For example, ["a","b","a"]
// gives ["a","b"]. Callers report `ids.size()`, so counts in their messages are after
// deduplication.
std::vector<std::string> id_list(const json& body) {
  const auto& ids = http::required_array(body, "documentIds");
  if (ids.empty() || ids.size() > kMaxBatch) throw HttpError(400, "documentIds must list from 1 to 500 documents");
  std::vector<std::string> out;
  for (const auto& id : ids) {
    if (!id.is_string()) throw HttpError(400, "documentIds must be texts");
    // A linear search per id makes this quadratic, which the 500 limit keeps small.
    if (std::find(out.begin(), out.end(), id.get<std::string>()) == out.end()) out.push_back(id.get<std::string>());
  }
  return out;
}

// A cleared choice arrives as "" or null and means none.
std::optional<std::string> chosen(const json& body, const char* field) {
  auto value = http::optional_text(body, field);
  // An empty string is turned into "none" here, so later lookups and the stored column see no
  // value rather than "".
  if (value && value->empty()) value.reset();
  return value;
}

// Checks that a chosen list entry of the given kind belongs either to this project or, as an
// organisation-wide entry with no project, to the project's owning organisation. A cleared choice
// returns "none" without a query. An id of the wrong kind or from elsewhere fails with 400.
std::optional<std::string> list_entry(store::Connection& db, const Viewer& viewer, const json& body,
                                      const char* field, ListKind kind) {
  const auto id = chosen(body, field);
  if (!id) return id;
  const bool known = db.exists(
      "SELECT 1 FROM document_list_entries WHERE id = ? AND kind = ? AND (project_id = ? OR (project_id IS NULL AND "
      "organisation_id = ?))",
      *id, kind_name(kind), viewer.project_id, viewer.project_organisation_id);
  if (!known) throw HttpError(400, std::string("Unknown document ") + kind_name(kind));
  return id;
}

// Accepts the project's owning organisation, or any organisation with at least one user who is a
// member of this project. Any other organisation gets a 400. A cleared choice skips the query.
std::optional<std::string> author_organisation(store::Connection& db, const Viewer& viewer, const json& body) {
  const auto id = chosen(body, "authorOrganisationId");
  if (!id) return id;
  const bool takes_part =
      *id == viewer.project_organisation_id ||
      db.exists(
          "SELECT 1 FROM project_members pm JOIN organisation_users ou ON ou.id = pm.organisation_user_id "
          "WHERE pm.project_id = ? AND ou.organisation_id = ?",
          viewer.project_id, *id);
  if (!takes_part) throw HttpError(400, "The organisation does not take part in this project");
  return id;
}

// Only checks that the text parses as an ISO date. The parsed value is discarded, and the text is
// stored exactly as sent.
std::optional<std::string> revision_date(const json& body) {
  const auto text = chosen(body, "revisionDate");
  std::int64_t ignored = 0;
  if (text && !parse_iso(*text, ignored)) throw HttpError(400, "revisionDate must be a date");
  return text;
}

// A missing field becomes "". The limit applies to the trimmed text's size in bytes, so
// surrounding spaces never count against it.
std::string bounded(const json& body, const char* field, std::size_t limit, const char* label) {
  auto text = validation::trim(http::optional_text(body, field).value_or(""));
  if (text.size() > limit) throw HttpError(400, std::string(label) + " is too long");
  return text;
}

// The fields a form sends about a document's metadata, checked.
struct Metadata {
  // Trimmed and at most 100 bytes long; it may be empty unless the document is being registered.
  std::string number;
  std::string title;
  std::string revision;
  // The date text as sent, or none; `register_new` fills in the save time when it is none.
  std::optional<std::string> revision_date;
  // None means the form cleared the choice. This holds for the four optional ids, and
  // `write_metadata` stores each as NULL.
  std::optional<std::string> type_id;
  std::optional<std::string> status_id;
  std::optional<std::string> discipline_id;
  std::optional<std::string> author_organisation_id;
  std::string notes;
};

// Text limits are checked first, then the fields registration requires, then the date, and last
// the database lookups for the list entries and the author organisation. Any failure throws before
// the caller opens its transaction, so nothing is written. Fields left out of the body come back
// empty or none, and `write_metadata` overwrites the stored values with them.
Metadata read_metadata(store::Connection& db, const Viewer& viewer, const json& body, bool registering) {
  Metadata m;
  m.number = bounded(body, "documentNumber", 100, "Document number");
  m.title = bounded(body, "title", 300, "Title");
  m.revision = bounded(body, "revision", 20, "Revision");
  m.notes = bounded(body, "notes", 5000, "Notes");
  if (registering && m.number.empty()) throw HttpError(400, "Document number is required");
  if (registering && m.revision.empty()) throw HttpError(400, "Revision is required");
  m.revision_date = revision_date(body);
  m.type_id = list_entry(db, viewer, body, "typeId", ListKind::Type);
  m.status_id = list_entry(db, viewer, body, "statusId", ListKind::Status);
  m.discipline_id = list_entry(db, viewer, body, "disciplineId", ListKind::Discipline);
  m.author_organisation_id = author_organisation(db, viewer, body);
  return m;
}

// Registering a number and revision that already exist is a conflict: a retried request must
// not add the revision twice.
void refuse_duplicate(store::Connection& db, const std::string& project_id, const std::string& number,
                      const std::string& revision, const std::string& except_id) {
  // Only registered rows count, so a temporary upload carrying the same number and revision never
  // conflicts. `except_id` excludes the document itself, so re-saving a registered document with
  // an unchanged number and revision passes.
  if (db.exists("SELECT 1 FROM documents WHERE project_id = ? AND registered = 1 AND document_number = ? AND "
                "revision = ? AND id <> ?",
                project_id, number, revision, except_id))
    throw HttpError(409, "Revision " + revision + " of " + number + " is already registered");
}

// Counts across the whole project, not per number. With orders 1 to 7 already used, the next is 8;
// an empty project starts at 1. Because `registered_rows` sorts by number first, this shared
// counter still puts each number's revisions in registration order.
std::int64_t next_registration(store::Connection& db, const std::string& project_id) {
  return db.integer("SELECT COALESCE(MAX(registration_order), 0) + 1 FROM documents WHERE project_id = ?",
                    project_id);
}

// Writes every metadata column and `date_modified`, but leaves `registered`, `registration_order`
// and `obsolete` untouched.
void write_metadata(store::Connection& db, const std::string& id, const Metadata& m, const std::string& now) {
  db.run(
      "UPDATE documents SET document_number = ?, title = ?, revision = ?, revision_date = ?, type_id = ?, "
      "status_id = ?, discipline_id = ?, author_organisation_id = ?, notes = ?, date_modified = ? WHERE id = ?",
      m.number, m.title, m.revision, m.revision_date, m.type_id, m.status_id, m.discipline_id,
      m.author_organisation_id, m.notes, now, id);
}

// The document row reuses the file's id, which is how the register's queries join `documents` to
// `files`. The owner is the viewer's own organisation, and the author is the uploader when known,
// else the caller. Metadata is written afterwards by `write_metadata`.
void insert_document(store::Connection& db, const StoredFile& file, const Viewer& viewer, const std::string& now) {
  db.run(
      "INSERT INTO documents (id, project_id, owner_organisation_id, author_id, date_created, date_modified) "
      "VALUES (?, ?, ?, ?, ?, ?)",
      file.id, viewer.project_id, viewer.organisation_id, file.uploaded_by.value_or(viewer.user_id), now, now);
}

// For routes whose path names the project: builds the viewer from the call's project access and
// the session user.
Viewer project_viewer(Call& call) {
  return viewer_on(call.db(), call.project(), call.session().user_id);
}

// The pickers name only the project, in the query.
Viewer query_viewer(Call& call, const char* key) {
  // The pickers' routes only require a signed-in user, so the project comes from the query string
  // and access is resolved here.
  const auto project_id = call.query("projectId");
  if (project_id.empty()) throw HttpError(400, "projectId is required");
  const auto& user = call.session().user_id;
  const auto access = access::project_access(call.db(), user, project_id);
  // A null `key` skips the permission check; `project_organisations` relies on this.
  if (key != nullptr) access::require(access.permissions, "documents", key);
  return viewer_on(call.db(), access, user);
}

// ---- Page data ----

json register_page(Call& call) {
  auto& db = call.db();
  const auto viewer = project_viewer(call);
  // `hasOrgTemplates` is looked up by the project's owning organisation, not by the viewer's own.
  return http::ok({{"documents", register_data(db, viewer)},
                   {"hasDocumentSettings", has_document_settings(db, viewer.project_id)},
                   {"hasOrgTemplates", has_organisation_templates(db, viewer.project_organisation_id)}});
}

json temporary_page(Call& call) {
  return http::ok(temporary_rows(call.db(), project_viewer(call)));
}

json details(Call& call) {
  return http::ok(details_page(call.db(), project_viewer(call), call.param("documentId")));
}

json project_documents(Call& call) {
  // Requires the view permission through `query_viewer`, then groups the viewer's current
  // revisions by discipline.
  return http::ok({{"data", current_by_discipline(call.db(), query_viewer(call, "can_view_documents"))}});
}

json number_revisions(Call& call) {
  const auto number = call.query("documentNumber");
  // An empty number is refused before any access check runs.
  if (number.empty()) throw HttpError(400, "documentNumber is required");
  return http::ok({{"data", revisions_of(call.db(), query_viewer(call, "can_view_documents"), number)}});
}

json project_organisations(Call& call) {
  const auto viewer = query_viewer(call, nullptr);
  // Lists the project's owning organisation plus every organisation with a member in the project,
  // each once and ordered by name. These are the organisations `author_organisation` accepts.
  auto rows = call.db().query(
      "SELECT o.id, o.name FROM organisations o WHERE o.id = ? OR o.id IN (SELECT ou.organisation_id FROM "
      "project_members pm JOIN organisation_users ou ON ou.id = pm.organisation_user_id WHERE pm.project_id = ?) "
      "ORDER BY o.name",
      viewer.project_organisation_id, viewer.project_id);
  auto list = json::array();
  while (rows.step()) list.push_back({{"id", rows.text(0)}, {"name", rows.text(1)}});
  return http::ok({{"data", std::move(list)}});
}

json document_fields(Call& call) {
  // `readable` enforces the view permission and visibility. An upload with no document row yet
  // gets the default, empty fields.
  const auto found = readable(call, call.param("documentId"));
  return http::ok({{"data", edit_fields(call.db(), found)}});
}

// ---- Changes ----

json register_new(Call& call) {
  const auto& body = call.body();
  const auto id = http::required_text(body, "documentId");
  auto& db = call.db();
  const auto found = readable(call, id);
  // An `organisationId` other than the project's owning organisation is answered with the same 404
  // as an unknown document. An empty value is ignored.
  const auto& organisation = http::optional_text(body, "organisationId");
  if (organisation && !organisation->empty() && *organisation != found.viewer.project_organisation_id)
    throw HttpError(404, "No such document");
  access::require(found.viewer.permissions, "documents", "can_upload_documents");
  // An existing but unregistered document row, as left by a temporary save, is updated in place;
  // only a registered one conflicts.
  if (found.document && found.document->registered) throw HttpError(409, "This document is already registered");
  // Registering is the default. Sending 0 saves the upload as temporary, and then a number and
  // revision are not required.
  const auto registered = http::optional_integer(body, "registered").value_or(1) != 0;
  const auto metadata = read_metadata(db, found.viewer, body, registered);
  const auto now = iso_timestamp(call.ctx.now());
  store::Transaction transaction(db);
  // The first save of an upload creates its document row; `readable` returns the file even when no
  // row exists.
  if (!found.document) insert_document(db, found.file, found.viewer, now);
  write_metadata(db, id, metadata, now);
  // `write_metadata` has just stored NULL for a missing date, so the save time replaces it. This
  // applies to temporary saves as well.
  if (!metadata.revision_date) db.run("UPDATE documents SET revision_date = ? WHERE id = ?", now, id);
  if (registered) {
    // Runs after the metadata write but before commit. A 409 here throws before `commit`, so the
    // transaction never commits any of this request's writes.
    refuse_duplicate(db, found.viewer.project_id, metadata.number, metadata.revision, id);
    db.run("UPDATE documents SET registered = 1, registration_order = ? WHERE id = ?",
           next_registration(db, found.viewer.project_id), id);
  }
  transaction.commit();
  // The same id is returned under both keys, since the document row shares the file's id.
  return http::ok({{"data", {{"id", id}, {"documentId", id}}}});
}

json save_edit(Call& call) {
  const auto& body = call.body();
  const auto id = http::required_text(body, "id");
  auto& db = call.db();
  const auto found = readable(call, id);
  access::require(found.viewer.permissions, "documents", "can_upload_documents");
  // An edit keeps the current registration state. Number and revision are required only when the
  // document is already registered.
  const bool registered = found.document && found.document->registered;
  const auto metadata = read_metadata(db, found.viewer, body, registered);
  const auto now = iso_timestamp(call.ctx.now());
  store::Transaction transaction(db);
  if (!found.document) insert_document(db, found.file, found.viewer, now);
  // The check excludes this document's own row, so running it before the write gives the same
  // result as running it after.
  if (registered) refuse_duplicate(db, found.viewer.project_id, metadata.number, metadata.revision, id);
  write_metadata(db, id, metadata, now);
  transaction.commit();
  // Reloads through `readable` after commit, so the answer shows the stored values and is again
  // subject to the visibility check.
  return http::ok({{"data", edit_fields(db, readable(call, id))}});
}

// A number for an upload registered without one: the project's code and the next free sequence.
std::string generated_number(store::Connection& db, const std::string& project_id) {
  // Uses the project's code, or the upper-cased project id when the code is empty or NULL; "DOC"
  // is used only when no project row is found.
  auto prefix = db.text("SELECT COALESCE(NULLIF(code, ''), UPPER(id)) FROM projects WHERE id = ?", project_id)
                    .value_or("DOC");
  // Starts from the number of distinct document numbers plus one, counting temporary rows too, and
  // moves on until a number is unused. For example, code "BR" with 3 distinct numbers tries
  // "BR-0004" first, then "BR-0005" if that is taken.
  for (auto sequence = db.integer("SELECT COUNT(DISTINCT document_number) FROM documents WHERE project_id = ?",
                                  project_id) +
                       1;;
       ++sequence) {
    char number[16];
    // Pads to at least four digits, so sequence 12345 gives "12345". The 16-byte buffer holds any
    // `long long`.
    std::snprintf(number, sizeof number, "%04lld", static_cast<long long>(sequence));
    const auto candidate = prefix + "-" + number;
    if (!db.exists("SELECT 1 FROM documents WHERE project_id = ? AND document_number = ?", project_id, candidate))
      return candidate;
  }
}

// Every id is checked before anything is written, so one unsaved or already registered document
// fails the whole batch with no change.
json register_status(Call& call) {
  const auto ids = id_list(call.body());
  auto& db = call.db();
  std::vector<Readable> chosen_documents;
  for (const auto& id : ids) {
    auto found = readable(call, id);
    access::require(found.viewer.permissions, "documents", "can_upload_documents");
    if (!found.document) throw HttpError(400, "Save the document's details before registering it");
    // The conflict message names the document number, or the file name when the number is still
    // empty.
    if (found.document->registered)
      throw HttpError(409, (found.document->document_number.empty() ? found.file.file_name
                                                                     : found.document->document_number) +
                               " is already registered");
    chosen_documents.push_back(std::move(found));
  }
  const auto now = iso_timestamp(call.ctx.now());
  store::Transaction transaction(db);
  for (const auto& found : chosen_documents) {
    const auto& document = *found.document;
    // These queries run inside the open transaction and see the numbers assigned earlier in the
    // loop. Two number-less documents in one batch therefore get different generated numbers.
    const auto number =
        document.document_number.empty() ? generated_number(db, document.project_id) : document.document_number;
    // An empty revision is registered as "A".
    const auto revision = document.revision.empty() ? std::string("A") : document.revision;
    // Documents registered earlier in the batch count too. Two documents with the same number and
    // revision "B" in one batch fail with 409 on the second, and nothing is committed.
    refuse_duplicate(db, document.project_id, number, revision, document.id);
    db.run(
        "UPDATE documents SET registered = 1, registration_order = ?, document_number = ?, revision = ?, "
        "date_modified = ? WHERE id = ?",
        next_registration(db, document.project_id), number, revision, now, document.id);
  }
  transaction.commit();
  // The count is of the deduplicated ids.
  return http::ok({{"type", "success"}, {"message", plural(ids.size(), "document") + " registered"}});
}

json mark_obsolete(Call& call) {
  const auto ids = id_list(call.body());
  auto& db = call.db();
  // All documents are checked first, for the delete permission and for being registered, so the
  // batch is marked whole or not at all.
  for (const auto& id : ids) {
    const auto found = readable(call, id);
    access::require(found.viewer.permissions, "documents", "can_delete_documents");
    if (!found.document || !found.document->registered)
      throw HttpError(400, "Only registered documents can be marked obsolete");
  }
  const auto now = iso_timestamp(call.ctx.now());
  store::Transaction transaction(db);
  // Obsolete rows stay in `allDocuments` and the revision history but drop out of every current
  // list through `is_current`.
  for (const auto& id : ids) db.run("UPDATE documents SET obsolete = 1, date_modified = ? WHERE id = ?", now, id);
  transaction.commit();
  return http::ok({{"message", plural(ids.size(), "document") + " marked as obsolete"}});
}

json delete_document(Call& call) {
  const auto id = call.param("documentId");
  auto& db = call.db();
  const auto found = readable(call, id);
  // A document that went out in any mail item cannot be deleted, whatever the caller's
  // permissions. An upload with no document row skips this check.
  if (found.document && has_mail(db, id))
    throw HttpError(409, "This document has been issued in a mail transmittal and cannot be deleted");
  // Temporary uploads may also be removed by their uploader, as their stored file may be.
  const bool own_upload = (!found.document || !found.document->registered) &&
                          found.file.uploaded_by == call.session().user_id;
  // Only the caller's own temporary uploads skip the delete permission. When the file records no
  // uploader, the comparison is false and the permission is required.
  if (!own_upload) access::require(found.viewer.permissions, "documents", "can_delete_documents");
  store::Transaction transaction(db);
  db.run("DELETE FROM documents WHERE id = ?", id);
  // The file row shares the document's id, so both rows go together in one transaction.
  db.run("DELETE FROM files WHERE id = ?", id);
  transaction.commit();
  // The stored blob is removed only after the commit succeeds.
  call.ctx.blobs.remove_blob(found.file.blob_id);
  return http::ok();
}

// Development only: records that documents went out in a mail item, as sending mail will.
json add_mail_references(Call& call) {
  const auto& body = call.body();
  const auto ids = id_list(body);
  const auto& recipients = http::required_array(body, "recipientOrganisationIds");
  const auto number = http::required_text(body, "mailNumber");
  const auto subject = http::optional_text(body, "subject").value_or("");
  const auto type = http::optional_text(body, "mailType");
  // A `mailItemId` sent in the body lets repeated calls add references to one mail item; without
  // one, a fresh random id is used.
  auto mail_id = http::optional_text(body, "mailItemId").value_or(crypto::random_id());
  auto& db = call.db();
  std::vector<Readable> documents;
  // `readable` checks the view permission and visibility of every document before anything is
  // written.
  for (const auto& id : ids) documents.push_back(readable(call, id));
  const auto now = iso_timestamp(call.ctx.now());
  store::Transaction transaction(db);
  for (const auto& found : documents) {
    for (const auto& recipient : recipients) {
      // Recipients are checked inside the write loop; an invalid one throws before commit, so none
      // of the request's references are kept. An empty recipient list writes nothing but still
      // returns a mail id.
      if (!recipient.is_string() || !db.exists("SELECT 1 FROM organisations WHERE id = ?", recipient.get<std::string>()))
        throw HttpError(400, "recipientOrganisationIds must name organisations");
      // `INSERT OR IGNORE` skips, without error, a row that the table's constraints reject as a
      // repeat. `mail_type` is stored as NULL when not sent.
      db.run(
          "INSERT OR IGNORE INTO mail_references (mail_item_id, document_id, recipient_organisation_id, mail_number, "
          "subject, mail_type, sender_user_id, sender_organisation_id, date_sent) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
          mail_id, found.file.id, recipient.get<std::string>(), number, subject, type, found.viewer.user_id,
          found.viewer.organisation_id, now);
    }
  }
  transaction.commit();
  return http::ok({{"mailItemId", mail_id}});
}

}  // namespace

void register_record_routes(http::Router& router) {
  using namespace access;
  // The project-path routes check project membership and the view permission at the route. The
  // other routes only require a signed-in user and check access inside their handlers.
  const auto viewing = project_member("can_view_documents");
  // `with_message` copies each `HttpError`'s text into the error's `message` field.
  router.get("/api/project/:organisationId/:projectId/documents/register", viewing, with_message(register_page));
  router.get("/api/project/:organisationId/:projectId/documents/temp", viewing, with_message(temporary_page));
  // This is registered after "register" and "temp" for the same reason as below: its id pattern
  // would match those paths.
  router.get("/api/project/:organisationId/:projectId/documents/:documentId", viewing, with_message(details));
  router.get("/api/documents/project-documents", signed_in(), with_message(project_documents));
  router.get("/api/documents/project-documents/revisions", signed_in(), with_message(number_revisions));
  router.get("/api/documents/project-user-organisations", signed_in(), with_message(project_organisations));
  router.post("/api/documents/register/create", signed_in(), with_message(register_new));
  router.post("/api/documents/register-status", signed_in(), with_message(register_status));
  router.post("/api/documents/register", signed_in(), with_message(save_edit));
  router.post("/api/documents/mark-obsolete", signed_in(), with_message(mark_obsolete));
  // The development mail route exists only when the configuration enables dev endpoints.
  if (router.context().config.dev_endpoints)
    router.post("/api/dev/mail-references", signed_in(), with_message(add_mail_references));
  // After the fixed paths above: the id pattern would also match them.
  router.get("/api/documents/:documentId", signed_in(), with_message(document_fields));
  router.del("/api/documents/:documentId", signed_in(), with_message(delete_document));
}

}  // namespace quenby::modules::documents
