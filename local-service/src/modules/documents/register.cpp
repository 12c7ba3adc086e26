// The register's computed view of a project's revisions: the current revision of each number,
// older revisions, who sees which revision, the temporary uploads and one document's details.
#include <algorithm>
#include <map>

#include "modules/documents/documents.h"

namespace quenby::modules::documents {

using http::Call;
using http::HttpError;

namespace {

// Maps none to JSON null and any text, including "", to a JSON string.
json nullable(const std::optional<std::string>& value) {
  return value ? json(*value) : json(nullptr);
}

// One revision as the register lists it. The columns are read by `read_row`.
constexpr const char* kRowQuery =
    "SELECT d.id, d.document_number, d.title, f.file_name, f.content_type, f.content_length, d.revision, "
    "d.revision_date, d.date_created, d.date_modified, d.author_id, st.name, st.style, di.name, ty.name, "
    "u.first_name, u.last_name, u.email, u.avatar_url, ao.name, ou.id, d.registration_order, d.obsolete, "
    "d.owner_organisation_id, d.registered, "
    "EXISTS (SELECT 1 FROM mail_references m WHERE m.document_id = d.id), "
    "EXISTS (SELECT 1 FROM mail_references m WHERE m.document_id = d.id AND m.recipient_organisation_id = ?), "
    "d.project_id, p.organisation_id "
    "FROM documents d JOIN files f ON f.id = d.id JOIN projects p ON p.id = d.project_id "
    "LEFT JOIN document_list_entries st ON st.id = d.status_id "
    "LEFT JOIN document_list_entries di ON di.id = d.discipline_id "
    "LEFT JOIN document_list_entries ty ON ty.id = d.type_id "
    "LEFT JOIN users u ON u.id = d.author_id "
    "LEFT JOIN organisations ao ON ao.id = COALESCE(d.author_organisation_id, d.owner_organisation_id) "
    "LEFT JOIN organisation_users ou ON ou.user_id = d.author_id AND ou.organisation_id = d.owner_organisation_id ";

// One register line: `record` is the JSON sent to the client, and the other fields are copied out
// of it for filtering, grouping and the details page.
struct Row {
  json record;
  // The document number; `registered_rows` uses it to tell a number's revisions apart.
  std::string number;
  bool obsolete = false;
  // True when the viewer's organisation owns the document or received a mail reference for it.
  bool visible = false;
  bool has_mail = false;
  // "default" when the document has no status.
  std::string status_style;
};

// Decided by content type alone: PDF and four image types.
bool shows_thumbnail(const std::string& type) {
  return type == "application/pdf" || type == "image/png" || type == "image/jpeg" || type == "image/gif" ||
         type == "image/webp";
}

// The column indices follow `kRowQuery`'s select list, so changing that list means renumbering
// here. The query's first placeholder is the recipient organisation in the second EXISTS test, and
// every caller binds the viewer's organisation there before its own WHERE values.
Row read_row(store::Statement& row, const std::string& viewer_organisation) {
  Row out;
  out.number = row.text(1);
  out.obsolete = row.integer(22) != 0;
  out.has_mail = row.integer(25) != 0;
  // Unlike `visible_to`, this does not require the row to be registered.
  out.visible = row.text(23) == viewer_organisation || row.integer(26) != 0;
  out.status_style = row.optional_text(12).value_or("default");
  const auto first = row.optional_text(15).value_or("");
  const auto last = row.optional_text(16).value_or("");
  // "Ann" and "Lee" give "Ann Lee". With only one part there is no space, and with neither the
  // author's name is null.
  auto name = first + (first.empty() || last.empty() ? "" : " ") + last;
  json author{{"name", name.empty() ? json(nullptr) : json(name)},
              {"email", nullable(row.optional_text(17))},
              {"avatarUrl", nullable(row.optional_text(18))},
              {"avatarStorageKey", nullptr},
              {"organisation", nullable(row.optional_text(19))},
              {"organisationUserId", nullable(row.optional_text(20))}};
  const auto type = row.text(4);
  // `isOlderRevision` always starts false here; `registered_rows` sets it. `organisationId` is the
  // project's owning organisation, read from column 28.
  out.record = json{{"id", row.text(0)},
                    {"documentId", row.text(0)},
                    {"documentNumber", out.number},
                    {"documentName", row.text(2)},
                    {"fileName", row.text(3)},
                    {"contentType", type},
                    {"size", row.integer(5)},
                    {"hasThumbnail", shows_thumbnail(type)},
                    {"thumbnailStorageKey", nullptr},
                    {"thumbnailGeneratedAt", nullptr},
                    {"revision", row.text(6)},
                    {"revisionDate", nullable(row.optional_text(7))},
                    {"dateCreated", row.text(8)},
                    {"dateModified", row.text(9)},
                    {"createdBy", nullable(row.optional_text(10))},
                    {"status", nullable(row.optional_text(11))},
                    {"discipline", nullable(row.optional_text(13))},
                    {"type", nullable(row.optional_text(14))},
                    {"author", std::move(author)},
                    {"organisation", nullable(row.optional_text(19))},
                    {"organisationId", row.text(28)},
                    {"projectId", row.text(27)},
                    {"registered", row.integer(24)},
                    {"hasMail", out.has_mail},
                    {"isOlderRevision", false},
                    {"obsolete", out.obsolete ? 1 : 0}};
  return out;
}

json statuses_for(store::Connection& db, const Viewer& viewer) {
  auto statuses = lists_in_use(db, viewer.project_id, ListKind::Status, false);
  // Each status entry is sent without its description.
  for (auto& status : statuses) status.erase("description");
  return statuses;
}

// The registered revisions the viewer sees, of the project or of one number, in registration
// order per number, with the computed fields set: the latest registered revision of a number is
// its current one. A revision the viewer's organisation cannot see yet (not sent to it) does not
// take the place of the one it can.
std::vector<Row> registered_rows(store::Connection& db, const Viewer& viewer,
                                 const std::optional<std::string>& number) {
  // The viewer's organisation is bound first, for the EXISTS placeholder, then the project, then
  // the number twice. `? IS NULL` makes a missing number select every number.
  auto rows = db.query(std::string(kRowQuery) +
                           "WHERE d.project_id = ? AND d.registered = 1 AND (? IS NULL OR d.document_number = ?) "
                           "ORDER BY d.document_number, d.registration_order",
                       viewer.organisation_id, viewer.project_id, number, number);
  std::vector<Row> out;
  while (rows.step()) {
    auto row = read_row(rows, viewer.organisation_id);
    // Invisible revisions are dropped before any revision is marked older, so only visible
    // revisions count when finding a number's latest.
    if (row.visible) out.push_back(std::move(row));
  }
  // Rows are sorted by number, then registration order, so any row followed by one with the same
  // number is older. For example, with "X-1" revisions A, B and C where C was not sent to the
  // viewer, C is dropped, A is marked older and B stays current.
  for (std::size_t i = 0; i + 1 < out.size(); ++i)
    if (out[i].number == out[i + 1].number) out[i].record["isOlderRevision"] = true;
  return out;
}

bool is_current(const Row& row) {
  // An obsolete latest revision does not make the one before it current, so such a number has no
  // current row at all.
  return !row.record["isOlderRevision"].get<bool>() && !row.obsolete;
}

// The short form of a revision used in `revisionHistory` lists.
json history_entry(const Row& row) {
  return json{{"revision", row.record["revision"]},
              {"revisionDate", row.record["revisionDate"]},
              {"documentId", row.record["id"]},
              {"hasMail", row.has_mail}};
}

}  // namespace

// Rethrows each `HttpError` with the same status and text, adding its text to the extra fields
// under `message`. Any other exception passes through unchanged.
http::Router::Handler with_message(http::Router::Handler handler) {
  return [handler = std::move(handler)](Call& call) {
    try {
      return handler(call);
    } catch (const HttpError& error) {
      auto extra = error.extra;
      extra["message"] = error.what();
      throw HttpError(error.status, error.what(), extra);
    }
  };
}

// `project_organisation_id` is the project's owner. `organisation_id` is the viewer's own
// organisation, found through the access's organisation user; it is "" when no such row exists.
Viewer viewer_on(store::Connection& db, const access::ProjectAccess& access, const std::string& user_id) {
  Viewer viewer;
  viewer.user_id = user_id;
  viewer.project_id = access.project_id;
  viewer.project_organisation_id = access.organisation_id;
  viewer.organisation_id =
      db.text("SELECT organisation_id FROM organisation_users WHERE id = ?", access.organisation_user_id).value_or("");
  viewer.permissions = access.permissions;
  return viewer;
}

// The owning organisation sees its documents in any state. Any other organisation sees a document
// only once it is registered and has a mail reference addressed to that organisation.
bool visible_to(store::Connection& db, const std::string& document_id, const std::string& organisation_id) {
  return db.exists(
      "SELECT 1 FROM documents d WHERE d.id = ? AND (d.owner_organisation_id = ? OR (d.registered = 1 AND EXISTS "
      "(SELECT 1 FROM mail_references m WHERE m.document_id = d.id AND m.recipient_organisation_id = ?)))",
      document_id, organisation_id, organisation_id);
}

// Returns none when no document row exists, or when there is no matching file row, because of the
// inner join. The initialiser follows the column order of the select.
std::optional<DocumentRecord> find_document(store::Connection& db, const std::string& id) {
  auto row = db.query(
      "SELECT d.id, d.project_id, d.owner_organisation_id, d.registered, d.document_number, d.title, d.revision, "
      "f.uploaded_by, d.page_count FROM documents d JOIN files f ON f.id = d.id WHERE d.id = ?",
      id);
  // An upload that has only a file row, as before its first save, ends here.
  if (!row.step()) return std::nullopt;
  return DocumentRecord{row.text(0), row.text(1), row.text(2), row.integer(3) != 0, row.text(4),
                        row.text(5), row.text(6), row.optional_text(7), row.optional_integer(8)};
}

bool has_mail(store::Connection& db, const std::string& document_id) {
  return db.exists("SELECT 1 FROM mail_references WHERE document_id = ?", document_id);
}

// A file that is missing, outside a project or not stored under "documents/" answers 404.
// Visibility is tested only when a document row exists; before that, the file is returned with no
// document.
Readable readable(Call& call, const std::string& id) {
  auto& db = call.db();
  const auto file = find_file_by_id(db, id);
  if (!file || !file->project_id || !file->storage_key.starts_with("documents/"))
    throw HttpError(404, "No such document");
  const auto& user = call.session().user_id;
  const auto access = access::project_access(db, user, *file->project_id);
  access::require(access.permissions, "documents", "can_view_documents");
  auto viewer = viewer_on(db, access, user);
  auto document = find_document(db, id);
  // An invisible document gets the same 404 as a missing one.
  if (document && !visible_to(db, id, viewer.organisation_id)) throw HttpError(404, "No such document");
  return {*file, std::move(document), std::move(viewer)};
}

void require_visible(Call& call, const StoredFile& file) {
  auto& db = call.db();
  // Files outside a project and uploads with no document row return without any check.
  if (!file.project_id || !find_document(db, file.id)) return;
  const auto& user = call.session().user_id;
  const auto organisation = db.text(
      "SELECT ou.organisation_id FROM project_members pm JOIN organisation_users ou ON ou.id = "
      "pm.organisation_user_id WHERE pm.project_id = ? AND ou.user_id = ?",
      *file.project_id, user);
  // A caller who is not a member of the file's project gets the same 404 as one who cannot see the
  // document.
  if (!organisation || !visible_to(db, file.id, *organisation)) throw HttpError(404, "No such document");
}

json register_data(store::Connection& db, const Viewer& viewer) {
  auto rows = registered_rows(db, viewer, std::nullopt);
  auto data = json::array();
  auto all = json::array();
  auto history = json::object();
  for (auto& row : rows) {
    // Indexing an absent number creates its array, so every visible number gets a history,
    // including ones whose latest revision is obsolete.
    history[row.number].push_back(history_entry(row));
    // `data` holds only current revisions, while `allDocuments` holds every visible registered
    // revision.
    if (is_current(row)) data.push_back(row.record);
    all.push_back(std::move(row.record));
  }
  return json{{"data", std::move(data)},
              {"allDocuments", std::move(all)},
              {"documentStatuses", statuses_for(db, viewer)},
              {"revisionHistory", std::move(history)}};
}

json temporary_rows(store::Connection& db, const Viewer& viewer) {
  // Lists only the viewer's own organisation's unregistered rows, newest first, with the id
  // breaking ties. The organisation is bound twice, once for the EXISTS placeholder and once for
  // the owner filter.
  auto rows = db.query(std::string(kRowQuery) +
                           "WHERE d.project_id = ? AND d.registered = 0 AND d.owner_organisation_id = ? "
                           "ORDER BY d.date_created DESC, d.id",
                       viewer.organisation_id, viewer.project_id, viewer.organisation_id);
  auto data = json::array();
  auto history = json::object();
  while (rows.step()) data.push_back(read_row(rows, viewer.organisation_id).record);
  // The revisions a temporary upload would join, by the numbers the uploads carry.
  for (const auto& row : registered_rows(db, viewer, std::nullopt)) history[row.number].push_back(history_entry(row));
  return json{{"data", std::move(data)},
              {"documentStatuses", statuses_for(db, viewer)},
              {"revisionHistory", std::move(history)}};
}

// Keys are discipline names; a current revision with no discipline goes under "Uncategorised".
json current_by_discipline(store::Connection& db, const Viewer& viewer) {
  json groups = json::object();
  for (const auto& row : registered_rows(db, viewer, std::nullopt)) {
    if (!is_current(row)) continue;
    const auto& discipline = row.record["discipline"];
    groups[discipline.is_string() ? discipline.get<std::string>() : "Uncategorised"].push_back(row.record);
  }
  return groups;
}

json viewed_documents(store::Connection& db, const Viewer& viewer, const std::vector<std::string>& ids) {
  auto list = json::array();
  for (const auto& id : ids) {
    // Ids missing from the viewer's project or not visible to it are skipped silently, and the
    // output keeps the order of `ids`.
    auto found = db.query(std::string(kRowQuery) + "WHERE d.id = ? AND d.project_id = ?", viewer.organisation_id, id,
                          viewer.project_id);
    if (!found.step() || !visible_to(db, id, viewer.organisation_id)) continue;
    list.push_back(read_row(found, viewer.organisation_id).record);
  }
  return list;
}

// A requested number with no current visible revision is absent from the result.
json current_by_number(store::Connection& db, const Viewer& viewer, const std::vector<std::string>& numbers) {
  auto results = json::object();
  for (const auto& row : registered_rows(db, viewer, std::nullopt))
    if (is_current(row) && std::find(numbers.begin(), numbers.end(), row.number) != numbers.end())
      results[row.number] = {{"id", row.record["id"]}};
  return results;
}

json revisions_of(store::Connection& db, const Viewer& viewer, const std::string& number) {
  auto list = json::array();
  // Includes older and obsolete revisions, in registration order.
  for (const auto& row : registered_rows(db, viewer, number)) list.push_back(row.record);
  return list;
}

json details_page(store::Connection& db, const Viewer& viewer, const std::string& id) {
  auto found = db.query(std::string(kRowQuery) + "WHERE d.id = ? AND d.project_id = ?", viewer.organisation_id, id,
                        viewer.project_id);
  // A document in another project gets the same 404 as a missing one.
  if (!found.step()) throw HttpError(404, "No such document");
  const auto row = read_row(found, viewer.organisation_id);
  if (!visible_to(db, id, viewer.organisation_id)) throw HttpError(404, "No such document");
  const auto& record = row.record;

  auto extra = db.query(
      "SELECT d.notes, u.first_name, u.last_name, u.email, u.avatar_url, o.id, o.name FROM documents d "
      "LEFT JOIN users u ON u.id = d.author_id "
      "LEFT JOIN organisations o ON o.id = COALESCE(d.author_organisation_id, d.owner_organisation_id) WHERE d.id = ?",
      id);
  // The row exists, because the document was found just above.
  extra.step();
  json document{
      {"document",
       {{"id", id}, {"fileName", record["fileName"]}, {"contentType", record["contentType"]},
        {"contentLength", record["size"]}}},
      {"metadata",
       {{"registered", record["registered"]},
        {"documentNumber", record["documentNumber"]},
        {"title", record["documentName"]},
        {"revision", record["revision"]},
        {"revisionDate", record["revisionDate"]},
        {"status", record["status"]},
        {"statusStyle", row.status_style},
        {"discipline", record["discipline"]},
        {"type", record["type"]},
        {"notes", extra.text(0)},
        {"dateCreated", record["dateCreated"]},
        {"dateModified", record["dateModified"]}}},
      {"author",
       extra.is_null(3) ? json(nullptr)
                        : json{{"firstName", extra.optional_text(1).value_or("")},
                               {"lastName", extra.optional_text(2).value_or("")},
                               {"email", extra.text(3)},
                               {"avatarUrl", nullable(extra.optional_text(4))},
                               {"avatarStorageKey", nullptr}}},
      {"authorOrganisation",
       extra.is_null(5) ? json(nullptr) : json{{"id", extra.text(5)}, {"name", extra.text(6)}}}};

  // Every visible revision of the number; a temporary upload also lists itself.
  auto revisions = json::array();
  // The document's own row is appended when the registered revisions leave it out, as for a
  // temporary upload or one with no number.
  bool listed_self = false;
  const auto& number = record["documentNumber"].get<std::string>();
  if (!number.empty()) {
    for (const auto& revision : registered_rows(db, viewer, number)) {
      // An obsolete or older revision is still listed and still counts as this document's own
      // entry.
      listed_self = listed_self || revision.record["id"] == id;
      revisions.push_back(revision.record);
    }
  }
  if (!listed_self) revisions.push_back(record);
  auto cards = json::array();
  for (const auto& revision : revisions)
    cards.push_back({{"document",
                      {{"id", revision["id"]},
                       {"fileName", revision["fileName"]},
                       {"contentLength", revision["size"]}}},
                     {"metadata",
                      {{"revision", revision["revision"]},
                       {"title", revision["documentName"]},
                       {"status", revision["status"]},
                       {"revisionDate", revision["revisionDate"]},
                       {"dateCreated", revision["dateCreated"]}}},
                     {"hasMail", revision["hasMail"]}});

  // One reference per mail item, whatever the number of recipient organisations.
  auto mail = db.query(
      "SELECT m.mail_item_id, MIN(m.mail_number), MIN(m.subject), MIN(m.date_sent), MIN(u.first_name), "
      "MIN(u.last_name), MIN(u.email), MIN(u.avatar_url), MIN(o.name) FROM mail_references m "
      "LEFT JOIN users u ON u.id = m.sender_user_id LEFT JOIN organisations o ON o.id = m.sender_organisation_id "
      "WHERE m.document_id = ? GROUP BY m.mail_item_id ORDER BY MIN(m.date_sent) DESC",
      id);
  // Ordered by the item's earliest send date, newest item first.
  auto references = json::array();
  while (mail.step()) {
    references.push_back(
        {{"mailItem",
          {{"id", mail.text(0)}, {"mailNumber", mail.text(1)}, {"subject", mail.text(2)}, {"dateCreated", mail.text(3)}}},
         {"fromUser",
          mail.is_null(6) ? json(nullptr)
                          : json{{"firstName", mail.optional_text(4).value_or("")},
                                 {"lastName", mail.optional_text(5).value_or("")},
                                 {"email", mail.text(6)},
                                 {"avatarUrl", nullable(mail.optional_text(7))}}},
         {"fromOrganisation", mail.is_null(8) ? json(nullptr) : json{{"name", mail.text(8)}}}});
  }
  return json{{"document", std::move(document)},
              {"revisions", std::move(cards)},
              {"mailReferences", std::move(references)},
              {"documentStatuses", statuses_for(db, viewer)}};
}

json edit_fields(store::Connection& db, const Readable& readable) {
  json fields{{"id", readable.file.id},
              {"documentId", readable.file.id},
              {"fileName", readable.file.file_name},
              {"contentType", readable.file.content_type},
              {"contentLength", readable.file.content_length},
              {"registered", 0},
              {"documentNumber", ""},
              {"title", ""},
              {"typeId", nullptr},
              {"revision", ""},
              {"revisionDate", nullptr},
              {"statusId", nullptr},
              {"disciplineId", nullptr},
              {"notes", ""},
              {"authorOrganisationId", nullptr}};
  // An upload without a document row keeps these defaults: unregistered, with empty texts and no
  // choices.
  if (!readable.document) return fields;
  auto row = db.query(
      "SELECT registered, document_number, title, type_id, revision, revision_date, status_id, discipline_id, notes, "
      "COALESCE(author_organisation_id, owner_organisation_id) FROM documents WHERE id = ?",
      readable.file.id);
  row.step();
  fields["registered"] = row.integer(0);
  fields["documentNumber"] = row.text(1);
  fields["title"] = row.text(2);
  fields["typeId"] = nullable(row.optional_text(3));
  fields["revision"] = row.text(4);
  fields["revisionDate"] = nullable(row.optional_text(5));
  fields["statusId"] = nullable(row.optional_text(6));
  fields["disciplineId"] = nullable(row.optional_text(7));
  fields["notes"] = row.text(8);
  fields["authorOrganisationId"] = nullable(row.optional_text(9));
  return fields;
}

}  // namespace quenby::modules::documents
