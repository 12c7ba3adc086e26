// The library's folders and documents: the page data, creating, uploading, renaming, moving,
// copying, deleting, superseding and downloading (one file or a ZIP with folders kept).
#include <algorithm>

#include "core/crypto.h"
#include "core/time.h"
#include "files/zip_writer.h"
#include "modules/files/storage.h"
#include "modules/library/library.h"
#include "modules/tree.h"

namespace quenby::modules::library {

using http::Call;
using http::HttpError;

namespace {

// 50 MiB, matching the message below.
constexpr std::int64_t kMaxLibraryFile = 50LL * 1024 * 1024;
constexpr const char* kTooLarge = "Maximum file size: 50MB";

// The column order must match the positions read_folder reads. The trailing space lets a WHERE
// clause be appended.
constexpr const char* kFolderColumns =
    "SELECT id, parent_id, name, description, path, created_by, date_created, date_modified FROM library_folders ";
// The column order must match read_document's positions. is_active is read as a flag.
constexpr const char* kDocumentColumns =
    "SELECT id, folder_id, lineage_id, version, is_active, file_name, uploaded_by, thumbnail_file_id "
    "FROM library_documents ";

Folder read_folder(store::Statement& row) {
  return {row.text(0), row.optional_text(1), row.text(2), row.optional_text(3),
          row.text(4), row.optional_text(5), row.text(6), row.text(7)};
}

Document read_document(store::Statement& row) {
  return {row.text(0), row.optional_text(1), row.text(2),          row.integer(3),
          row.integer(4) != 0, row.text(5), row.optional_text(6), row.optional_text(7)};
}

// A null user id queries for "" and so answers null, as does a deleted user.
json person(store::Connection& db, const std::optional<std::string>& user_id) {
  auto row = db.query("SELECT first_name, last_name, email FROM users WHERE id = ?", user_id.value_or(""));
  if (!row.step()) return nullptr;
  return {{"firstName", row.text(0)}, {"lastName", row.text(1)}, {"email", row.text(2)}};
}

std::string now_text(Call& call) { return iso_timestamp(call.ctx.now()); }

// The parent a body names ("folderId", "parentFolderId"): null or absent for the root.
std::optional<std::string> target_folder(Call& call, const char* field) {
  const auto& body = call.body();
  if (!body.contains(field) || body[field].is_null()) return std::nullopt;
  return folder_of(call, http::required_text(body, field)).id;
}

// Putting something into a folder (or the root) needs the upload key and, inside a folder, edit.
void require_can_add(Call& call, const Caller& caller, const std::optional<std::string>& folder_id) {
  access::require(call.organisation().permissions, "documents", "can_upload_org_documents");
  if (folder_id) require(folder_level(call.db(), caller, folder_id), kEdit);
}

std::string library_key(const std::string& organisation_id, const std::string& suffix) {
  // The random part makes each key distinct, e.g. ".../<org>/<id>-thumbnail.jpg" for a thumbnail.
  return "organisation-documents/" + organisation_id + "/" + crypto::random_id() + suffix;
}

// Records a stored file as version `version` of a lineage (a new lineage when empty).
Document add_version(Call& call, const StoredFile& file, const std::optional<std::string>& folder_id,
                     const std::string& lineage, std::int64_t version, const std::optional<std::string>& comments) {
  auto& db = call.db();
  // The thumbnail may be absent, in which case both thumbnail columns are stored as null.
  const auto thumbnail = make_thumbnail(call, file, library_key(*file.organisation_id, "-thumbnail.jpg"));
  const auto now = now_text(call);
  // A new lineage is named after its first file, so a first version's id equals its lineage id.
  const auto lineage_id = lineage.empty() ? file.id : lineage;
  // Clears the active flag on earlier versions before inserting the new active one, so
  // active_version finds this version.
  db.run("UPDATE library_documents SET is_active = 0 WHERE lineage_id = ?", lineage_id);
  db.run(
      "INSERT INTO library_documents (id, organisation_id, folder_id, lineage_id, version, is_active, file_name, "
      "comments, thumbnail_file_id, thumbnail_generated_at, uploaded_by, date_created, date_modified) "
      "VALUES (?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?, ?, ?)",
      file.id, *file.organisation_id, folder_id, lineage_id, version, file.file_name, comments,
      thumbnail ? std::optional(thumbnail->id) : std::nullopt, thumbnail ? std::optional(now) : std::nullopt,
      call.session().user_id, now, now);
  return *find_document(db, *file.organisation_id, file.id);
}

// The uploaded field `file` as a stored file of the organisation (the form's other fields too).
std::pair<StoredFile, std::map<std::string, std::string>> receive(Call& call, const httplib::ContentReader& reader) {
  const auto length = call.request.get_header_value<std::uint64_t>("Content-Length");
  // Rejects early from the declared length. It allows 64 KiB beyond the file limit for the form's
  // other parts.
  if (length > static_cast<std::uint64_t>(kMaxLibraryFile + 64 * 1024)) throw HttpError(413, kTooLarge);
  storage::ReceivedPart part;
  try {
    part = storage::receive_file_field(call, reader, kMaxLibraryFile);
  } catch (const HttpError& error) {
    // Any 413 from the receiver is answered with the library's own size message; other errors pass
    // through unchanged.
    if (error.status == 413) throw HttpError(413, kTooLarge);
    throw;
  }
  const auto& organisation_id = call.organisation().organisation_id;
  StoredFile file;
  file.blob_id = part.blob_id;
  file.storage_key = library_key(organisation_id, "");
  file.file_name = storage::stored_file_name(part.file_name);
  // Content types the storage layer does not accept fall back to a generic binary type.
  file.content_type = storage::is_content_type(part.content_type) ? part.content_type : "application/octet-stream";
  file.content_length = part.size;
  file.organisation_id = organisation_id;
  file.uploaded_by = call.session().user_id;
  return {file, part.fields};
}

// Stores the received bytes, or drops them when anything before that fails.
template <typename Work>
json with_received(Call& call, StoredFile file, Work work) {
  try {
    auto& db = call.db();
    store::Transaction transaction(db);
    storage::check_quota(call, file.organisation_id, file.content_length);
    const auto stored = storage::insert_file(call, std::move(file));
    auto answer = work(stored);
    transaction.commit();
    return answer;
  } catch (...) {
    call.ctx.blobs.remove_blob(file.blob_id);
    throw;
  }
}

// An absent field, "", "root" or "null" all mean the root folder.
std::optional<std::string> field_folder(Call& call, const std::map<std::string, std::string>& fields) {
  const auto found = fields.find("folderId");
  if (found == fields.end() || found->second.empty() || found->second == "root" || found->second == "null")
    return std::nullopt;
  return folder_of(call, found->second).id;
}

json upload(Call& call, const httplib::ContentReader& reader) {
  const auto caller = caller_of(call);
  // Checked before the body is read, so callers without the upload key are refused without storing
  // anything.
  access::require(call.organisation().permissions, "documents", "can_upload_org_documents");
  auto received = receive(call, reader);
  auto& file = received.first;
  auto& fields = received.second;
  std::optional<std::string> folder_id;
  // Folder checks need the form fields, so they run after receipt. They remove the blob themselves
  // because with_received is not yet guarding it.
  try {
    folder_id = field_folder(call, fields);
    require_can_add(call, caller, folder_id);
  } catch (...) {
    call.ctx.blobs.remove_blob(file.blob_id);
    throw;
  }
  return with_received(call, file, [&](const StoredFile& stored) {
    // A fresh lineage at version 1.
    const auto document = add_version(call, stored, folder_id, "", 1, std::nullopt);
    return http::ok({{"document", document_json(call.db(), document)}});
  });
}

// Adds a new version to the document's lineage. It needs edit on the document rather than the
// upload key, and keeps the current version's folder.
json supersede(Call& call, const httplib::ContentReader& reader) {
  const auto caller = caller_of(call);
  auto received = receive(call, reader);
  auto& file = received.first;
  auto& fields = received.second;
  Document current;
  try {
    current = document_of(call, call.param("id"));
    require(document_level(call.db(), caller, current), kEdit);
    // An older version's id is refused with 409, though its blob was already received and is
    // dropped.
    if (!current.active) throw HttpError(409, "Only the current version can be superseded");
  } catch (...) {
    call.ctx.blobs.remove_blob(file.blob_id);
    throw;
  }
  // Empty or absent comments are stored as null.
  const auto comments = fields.contains("comments") && !fields["comments"].empty()
                            ? std::optional(fields["comments"])
                            : std::nullopt;
  return with_received(call, file, [&](const StoredFile& stored) {
    // Computed inside the transaction. Versions 1 and 2 give 3, whichever version the caller
    // named.
    const auto version = call.db().integer("SELECT MAX(version) FROM library_documents WHERE lineage_id = ?",
                                           current.lineage_id) + 1;
    const auto document = add_version(call, stored, current.folder_id, current.lineage_id, version, comments);
    return http::ok({{"document", document_json(call.db(), document)}});
  });
}

// Builds the library page for one folder, or for the root when no folder is given. Every listed
// folder and document is filtered through its own access level.
json page(Call& call) {
  const auto caller = caller_of(call);
  auto& db = call.db();
  const auto& organisation_id = caller.organisation_id;
  std::optional<Folder> current;
  if (!call.query("folder").empty()) {
    current = folder_of(call, call.query("folder"));
    // Only an explicitly named folder is checked. The root is always shown, filtered by item.
    require(folder_level(db, caller, current->id), kView);
  }
  const auto parent = current ? std::optional(current->id) : std::nullopt;
  auto folders = json::array();
  for (const auto& folder : folders_in(db, organisation_id, parent))
    if (folder_level(db, caller, folder.id) >= kView) folders.push_back(folder_json(db, folder));
  auto documents = json::array();
  for (const auto& document : documents_in(db, organisation_id, parent)) {
    const auto level = document_level(db, caller, document);
    if (level < kView) continue;
    auto entry = document_json(db, document);
    // level is at least kView here, so it indexes a level name.
    entry["access"] = kLevelNames[level];
    documents.push_back(std::move(entry));
  }
  // The whole tree the caller may open, for the folder tree beside the list.
  auto tree = json::array();
  // Each folder is checked on its own. A visible folder can appear while its parent is hidden.
  auto rows = db.query("SELECT id, name, path, parent_id FROM library_folders WHERE organisation_id = ? ORDER BY path",
                       organisation_id);
  while (rows.step())
    if (folder_level(db, caller, rows.text(0)) >= kView)
      tree.push_back({{"id", rows.text(0)}, {"name", rows.text(1)}, {"path", rows.text(2)},
                      {"parentId", or_null(rows.optional_text(3))}});
  return http::ok({{"organisationId", organisation_id},
                   {"folders", std::move(folders)},
                   {"documents", std::move(documents)},
                   {"tree", std::move(tree)},
                   {"currentFolder", current ? folder_json(db, *current) : json(nullptr)},
                   {"currentAccess", kLevelNames[folder_level(db, caller, parent)]},
                   {"canUpload", access::holds(call.organisation().permissions, "documents", "can_upload_org_documents")},
                   {"breadcrumbs", current ? tree::breadcrumbs(db, tree::kFolders, current->id) : json::array()}});
}

// Lists one level of the folder tree: the root when no parent is given. Each child's level is
// checked separately.
json folders_of_parent(Call& call) {
  const auto caller = caller_of(call);
  auto& db = call.db();
  std::optional<std::string> parent;
  if (!call.query("parent").empty()) parent = folder_of(call, call.query("parent")).id;
  require(folder_level(db, caller, parent), kView);
  auto list = json::array();
  for (auto& entry : tree::children(db, tree::kFolders, caller.organisation_id, parent))
    if (folder_level(db, caller, entry["id"].get<std::string>()) >= kView) list.push_back(std::move(entry));
  return http::ok({{"folders", std::move(list)}});
}

json create_folder(Call& call) {
  const auto caller = caller_of(call);
  auto& db = call.db();
  std::optional<std::string> parent;
  // The literal "root" selects the root. Any other value must name a folder of the organisation.
  if (call.param("parentId") != "root") parent = folder_of(call, call.param("parentId")).id;
  require_can_add(call, caller, parent);
  const auto name = tree::checked_name(http::required_text(call.body(), "name"), tree::kFolders);
  const auto description = http::optional_text(call.body(), "description");
  store::Transaction transaction(db);
  // Runs inside the transaction, so the check and the insert are not split by another write on
  // this connection.
  tree::require_unique(db, tree::kFolders, caller.organisation_id, parent, name);
  const auto id = crypto::random_id();
  const auto now = now_text(call);
  db.run(
      "INSERT INTO library_folders (id, organisation_id, parent_id, name, description, path, created_by, "
      "date_created, date_modified) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
      id, caller.organisation_id, parent, name,
      description && !description->empty() ? description : std::nullopt,
      tree::path_below(db, tree::kFolders, parent, name), caller.user_id, now, now);
  transaction.commit();
  return http::ok({{"folder", folder_json(db, *find_folder(db, caller.organisation_id, id))}});
}

// Renames and/or moves a folder. Edit on the folder is needed; add rights are needed at the
// destination only when the parent actually changes.
json change_folder(Call& call) {
  const auto caller = caller_of(call);
  auto& db = call.db();
  const auto folder = folder_of(call, call.param("id"));
  require(folder_level(db, caller, folder.id), kEdit);
  const auto& body = call.body();
  auto parent = folder.parent_id;
  auto name = folder.name;
  if (body.contains("name")) name = tree::checked_name(http::required_text(body, "name"), tree::kFolders);
  if (body.contains("parentFolderId")) {
    // A null or absent value moves the folder to the root.
    parent = target_folder(call, "parentFolderId");
    if (parent != folder.parent_id) require_can_add(call, caller, parent);
  }
  store::Transaction transaction(db);
  tree::relocate(db, tree::kFolders, caller.organisation_id, folder.id, parent, name, now_text(call));
  transaction.commit();
  return http::ok({{"folder", folder_json(db, *find_folder(db, caller.organisation_id, folder.id))}});
}

json change_document(Call& call) {
  const auto caller = caller_of(call);
  auto& db = call.db();
  const auto document = document_of(call, call.param("id"));
  require(document_level(db, caller, document), kEdit);
  const auto& body = call.body();
  store::Transaction transaction(db);
  // Only the active version is renamed; older versions keep their names.
  if (body.contains("name")) {
    const auto name = storage::stored_file_name(http::required_text(body, "name"));
    db.run("UPDATE library_documents SET file_name = ?, date_modified = ? WHERE lineage_id = ? AND is_active = 1",
           name, now_text(call), document.lineage_id);
  }
  // Every version moves with the lineage. Add rights are demanded even when the folder is
  // unchanged.
  if (body.contains("folderId")) {
    const auto folder_id = target_folder(call, "folderId");
    require_can_add(call, caller, folder_id);
    db.run("UPDATE library_documents SET folder_id = ?, date_modified = ? WHERE lineage_id = ?", folder_id,
           now_text(call), document.lineage_id);
  }
  transaction.commit();
  return http::ok({{"document", document_json(db, *active_version(db, document.lineage_id))}});
}

// Copies the stored bytes under a new key and records them as version 1 of a new lineage. No
// grants or earlier versions come along, and the caller becomes the uploader.
Document copy_document(Call& call, const Document& document, const std::optional<std::string>& folder_id) {
  auto& db = call.db();
  auto source = *find_file_by_id(db, document.id);
  // Keeps the document's display name rather than the stored file's name.
  source.file_name = document.file_name;
  const auto copy = copy_stored_file(call, source, library_key(*source.organisation_id, ""));
  return add_version(call, copy, folder_id, "", 1, std::nullopt);
}

void copy_folder_into(Call& call, const Caller& caller, const Folder& folder,
                      const std::optional<std::string>& target) {
  auto& db = call.db();
  // A fresh name when the target already holds one like it, as file managers do.
  auto name = folder.name;
  // Tries the original name first, then "Name (2)", "Name (3)" and so on, comparing
  // case-insensitively. `IS ?` also matches the root. Example: "Reports" and "Reports (2)" exist,
  // so the copy is "Reports (3)".
  for (int n = 2; db.exists("SELECT 1 FROM library_folders WHERE organisation_id = ? AND parent_id IS ? AND "
                            "lower(name) = lower(?)",
                            caller.organisation_id, target, name);
       ++n)
    name = folder.name + " (" + std::to_string(n) + ")";
  const auto id = crypto::random_id();
  const auto now = now_text(call);
  db.run(
      "INSERT INTO library_folders (id, organisation_id, parent_id, name, description, path, created_by, "
      "date_created, date_modified) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
      id, caller.organisation_id, target, name, folder.description, tree::path_below(db, tree::kFolders, target, name),
      caller.user_id, now, now);
  // Only active versions the caller may download are copied, and only sub-folders the caller may
  // view; the rest are skipped silently.
  for (const auto& document : documents_in(db, caller.organisation_id, folder.id))
    if (document_level(db, caller, document) >= kDownload) copy_document(call, document, id);
  for (const auto& child : folders_in(db, caller.organisation_id, folder.id))
    if (folder_level(db, caller, child.id) >= kView) copy_folder_into(call, caller, child, id);
}

json copy_item(Call& call) {
  const auto caller = caller_of(call);
  auto& db = call.db();
  const auto target = target_folder(call, "folderId");
  // Add rights at the destination are checked before the source. The whole copy shares one
  // transaction, so a failure part-way leaves no partial tree recorded.
  require_can_add(call, caller, target);
  store::Transaction transaction(db);
  if (call.param("kind") == "folders") {
    const auto folder = folder_of(call, call.param("id"));
    require(folder_level(db, caller, folder.id), kDownload);
    // The copy would otherwise keep finding itself inside what it copies.
    if (target && tree::within(db, tree::kFolders, *target, folder.id))
      throw HttpError(409, "A folder cannot be copied into itself or one of its sub-folders");
    copy_folder_into(call, caller, folder, target);
  } else {
    const auto document = document_of(call, call.param("id"));
    require(document_level(db, caller, document), kDownload);
    // Copies the active version even when the id names an older one.
    copy_document(call, *active_version(db, document.lineage_id), target);
  }
  transaction.commit();
  return http::ok();
}

// Removes lineages (every version, thumbnail and grant) and answers the stored files to drop.
std::vector<StoredFile> remove_lineages(store::Connection& db, const std::vector<std::string>& lineages) {
  std::vector<StoredFile> files;
  for (const auto& lineage : lineages) {
    auto rows = db.query("SELECT id, thumbnail_file_id FROM library_documents WHERE lineage_id = ?", lineage);
    std::vector<std::string> ids;
    while (rows.step()) {
      ids.push_back(rows.text(0));
      if (!rows.is_null(1)) ids.push_back(rows.text(1));
    }
    db.run("DELETE FROM library_documents WHERE lineage_id = ?", lineage);
    db.run("DELETE FROM library_grants WHERE lineage_id = ?", lineage);
    // Link items of the lineage go too, so none points at a removed lineage.
    db.run("DELETE FROM library_link_items WHERE lineage_id = ?", lineage);
    for (const auto& id : ids)
      if (auto file = find_file_by_id(db, id)) files.push_back(*file);
  }
  for (const auto& file : files) db.run("DELETE FROM files WHERE id = ?", file.id);
  return files;
}

// Deletes a folder with everything below it, or one document's whole lineage. Every permission
// check runs before any row is removed.
json delete_item(Call& call) {
  const auto caller = caller_of(call);
  auto& db = call.db();
  std::vector<StoredFile> dropped;
  store::Transaction transaction(db);
  if (call.param("kind") == "folders") {
    const auto folder = folder_of(call, call.param("id"));
    // The returned ids are checked, searched and finally deleted, so the folder itself must be
    // among them to be removed.
    const auto nodes = tree::subtree(db, tree::kFolders, folder.id);
    // Everything inside goes too, so the caller needs delete on all of it.
    std::vector<std::string> lineages;
    for (const auto& node : nodes) {
      require(folder_level(db, caller, node), kDelete);
      auto rows = db.query("SELECT DISTINCT lineage_id FROM library_documents WHERE folder_id = ?", node);
      while (rows.step()) lineages.push_back(rows.text(0));
    }
    // Lineage grants can override the folder's level, so each lineage is also checked through its
    // active version. An inactive-only lineage would fail the dereference.
    for (const auto& lineage : lineages) require(document_level(db, caller, *active_version(db, lineage)), kDelete);
    dropped = remove_lineages(db, lineages);
    // Rows are deleted in the reverse of the order subtree returned them.
    for (auto node = nodes.rbegin(); node != nodes.rend(); ++node) {
      db.run("DELETE FROM library_link_items WHERE folder_id = ?", *node);
      db.run("DELETE FROM library_folders WHERE id = ?", *node);
    }
  } else {
    const auto document = document_of(call, call.param("id"));
    require(document_level(db, caller, document), kDelete);
    dropped = remove_lineages(db, {document.lineage_id});
  }
  transaction.commit();
  // Blobs are removed only after the commit, so a failed deletion keeps its bytes.
  for (const auto& file : dropped) call.ctx.blobs.remove_blob(file.blob_id);
  return http::ok();
}

// Downloads and ZIP entries use the document's display name, which may differ from the stored
// file's.
StoredFile named_file(store::Connection& db, const Document& document) {
  auto file = *find_file_by_id(db, document.id);
  file.file_name = document.file_name;
  return file;
}

// Any version can be downloaded by its id, not only the active one. The response is sent directly,
// so the empty JSON is not the reply.
json download(Call& call) {
  const auto caller = caller_of(call);
  auto& db = call.db();
  const auto document = document_of(call, call.param("id"));
  require(document_level(db, caller, document), kDownload);
  // Records the access time on that exact version row.
  db.run("UPDATE library_documents SET last_accessed_at = ? WHERE id = ?", now_text(call), document.id);
  send_stored_file(call, named_file(db, document), Delivery::Attachment);
  return json();
}

json bulk_download(Call& call) {
  const auto caller = caller_of(call);
  auto& db = call.db();
  const auto& body = call.body();
  std::vector<ZipItem> items;
  // An absent or null field gives an empty list. Any entry that is not text is refused.
  const auto ids = [&](const char* field) {
    std::vector<std::string> list;
    if (!body.contains(field) || body[field].is_null()) return list;
    for (const auto& id : http::required_array(body, field)) {
      if (!id.is_string()) throw HttpError(400, std::string(field) + " must be texts");
      list.push_back(id.get<std::string>());
    }
    return list;
  };
  const auto document_ids = ids("documentIds");
  const auto folder_ids = ids("folderIds");
  if (document_ids.empty() && folder_ids.empty()) throw HttpError(400, "Choose the documents to download");
  // The limit counts the ids named, not the documents inside chosen folders.
  if (document_ids.size() + folder_ids.size() > 500) throw HttpError(400, "Choose at most 500 items");
  for (const auto& id : document_ids) {
    const auto document = document_of(call, id);
    require(document_level(db, caller, document), kDownload);
    // An empty folder path puts chosen documents at the top of the archive.
    items.push_back({{}, named_file(db, document)});
  }
  for (const auto& id : folder_ids) {
    const auto folder = folder_of(call, id);
    // The folder needs view. Inside it only documents with download level are included, while
    // sub-folders are walked regardless of their own level.
    require(folder_level(db, caller, folder.id), kView);
    collect_folder(db, caller.organisation_id, folder, {}, items,
                   [&](const Document& document) { return document_level(db, caller, document) >= kDownload; });
  }
  send_zip(call, items, "documents.zip");
  return json();
}

}  // namespace

// Scoped to the organisation, so an id from another organisation is not found.
std::optional<Folder> find_folder(store::Connection& db, const std::string& organisation_id, const std::string& id) {
  auto row = db.query(std::string(kFolderColumns) + "WHERE id = ? AND organisation_id = ?", id, organisation_id);
  if (!row.step()) return std::nullopt;
  return read_folder(row);
}

std::optional<Document> find_document(store::Connection& db, const std::string& organisation_id,
                                      const std::string& id) {
  auto row = db.query(std::string(kDocumentColumns) + "WHERE id = ? AND organisation_id = ?", id, organisation_id);
  if (!row.step()) return std::nullopt;
  return read_document(row);
}

// Reads the first active row; add_version keeps at most one per lineage.
std::optional<Document> active_version(store::Connection& db, const std::string& lineage_id) {
  auto row = db.query(std::string(kDocumentColumns) + "WHERE lineage_id = ? AND is_active = 1", lineage_id);
  if (!row.step()) return std::nullopt;
  return read_document(row);
}

Folder folder_of(Call& call, const std::string& id) {
  auto folder = find_folder(call.db(), call.organisation().organisation_id, id);
  if (!folder) throw HttpError(404, "No such folder");
  return *folder;
}

Document document_of(Call& call, const std::string& id) {
  auto document = find_document(call.db(), call.organisation().organisation_id, id);
  if (!document) throw HttpError(404, "No such document");
  return *document;
}

std::vector<std::string> subtree(store::Connection& db, const std::string& folder_id) {
  return tree::subtree(db, tree::kFolders, folder_id);
}

// Only active versions are listed. `IS ?` lets a null folder id match documents at the root.
std::vector<Document> documents_in(store::Connection& db, const std::string& organisation_id,
                                   const std::optional<std::string>& folder_id) {
  auto rows = db.query(std::string(kDocumentColumns) +
                           "WHERE organisation_id = ? AND folder_id IS ? AND is_active = 1 ORDER BY lower(file_name)",
                       organisation_id, folder_id);
  std::vector<Document> list;
  while (rows.step()) list.push_back(read_document(rows));
  return list;
}

std::vector<Folder> folders_in(store::Connection& db, const std::string& organisation_id,
                               const std::optional<std::string>& parent_id) {
  auto rows = db.query(std::string(kFolderColumns) + "WHERE organisation_id = ? AND parent_id IS ? ORDER BY lower(name)",
                       organisation_id, parent_id);
  std::vector<Folder> list;
  while (rows.step()) list.push_back(read_folder(rows));
  return list;
}

// permissionCount counts the grants attached directly to this folder, not inherited ones.
json folder_json(store::Connection& db, const Folder& folder) {
  return {{"id", folder.id},
          {"name", folder.name},
          {"description", or_null(folder.description)},
          {"path", folder.path},
          {"parentFolderId", or_null(folder.parent_id)},
          {"dateCreated", folder.date_created},
          {"dateModified", folder.date_modified},
          {"permissionCount", db.integer("SELECT COUNT(*) FROM library_grants WHERE folder_id = ?", folder.id)},
          {"createdBy", person(db, folder.created_by)}};
}

json document_json(store::Connection& db, const Document& document) {
  auto row = db.query(
      "SELECT f.file_name, f.content_type, f.content_length, f.storage_key, t.storage_key, d.thumbnail_generated_at, "
      "d.last_accessed_at, d.date_created, d.date_modified, d.comments FROM library_documents d "
      "JOIN files f ON f.id = d.id LEFT JOIN files t ON t.id = d.thumbnail_file_id WHERE d.id = ?",
      document.id);
  // The result of step is not checked. The row is assumed to exist because a document's id is its
  // file's id.
  row.step();
  return {{"id", document.id},
          {"fileName", document.file_name},
          {"originalFileName", row.text(0)},
          {"contentType", row.text(1)},
          {"contentLength", row.integer(2)},
          {"version", document.version},
          {"isActive", document.active},
          {"storageKey", row.text(3)},
          {"thumbnailStorageKey", or_null(row.optional_text(4))},
          {"hasThumbnail", !row.is_null(4)},
          {"thumbnailGeneratedAt", or_null(row.optional_text(5))},
          {"lastAccessedAt", or_null(row.optional_text(6))},
          {"dateCreated", row.text(7)},
          {"dateModified", row.text(8)},
          {"comments", or_null(row.optional_text(9))},
          {"permissionCount", db.integer("SELECT COUNT(*) FROM library_grants WHERE lineage_id = ?", document.lineage_id)},
          {"uploadedBy", person(db, document.uploaded_by)},
          {"folderId", or_null(document.folder_id)}};
}

// Adds every included active document of the folder and its descendants, each with the folder
// names from the chosen folder down. Folder "A" with child "B" gives B's documents the path
// ["A","B"].
void collect_folder(store::Connection& db, const std::string& organisation_id, const Folder& folder,
                    std::vector<std::string> above, std::vector<ZipItem>& items,
                    const std::function<bool(const Document&)>& include) {
  above.push_back(folder.name);
  for (const auto& document : documents_in(db, organisation_id, folder.id))
    if (include(document)) items.push_back({above, named_file(db, document)});
  for (const auto& child : folders_in(db, organisation_id, folder.id))
    collect_folder(db, organisation_id, child, above, items, include);
}

void send_zip(Call& call, const std::vector<ZipItem>& items, const std::string& file_name) {
  // The archive is built in a temporary file and removed on a size failure or once sending
  // completes.
  const auto archive = call.ctx.blobs.temporary_file();
  try {
    files::ZipWriter zip(archive);
    for (const auto& item : items) zip.add(item.folders, item.file.file_name, call.ctx.blobs.blob_path(item.file.blob_id));
    zip.finish();
  } catch (const std::length_error&) {
    std::filesystem::remove(archive);
    throw HttpError(413, "The documents are too large for one ZIP file");
  }
  const auto size = std::filesystem::file_size(archive);
  call.response.set_header("Content-Disposition", "attachment; filename=\"" + file_name + "\"");
  // The callback removes the temporary archive after sending and ignores any removal error.
  call.send_file(archive, static_cast<std::size_t>(size), "application/zip", [archive] {
    std::error_code ignored;
    std::filesystem::remove(archive, ignored);
  });
}

void register_item_routes(http::Router& router) {
  using namespace access;
  // Every route demands only the view key here. Upload keys and item levels are checked inside
  // each handler.
  const auto member = organisation_member("can_view_org_documents");
  router.get("/api/organisation/:organisationId/documents", member, page);
  router.get("/api/:organisationId/documents/folders", member, folders_of_parent);
  router.post("/api/:organisationId/documents/folders/:parentId", member, create_folder);
  router.patch("/api/:organisationId/documents/folders/:id", member, change_folder);
  router.del("/api/:organisationId/documents/:kind(folders|documents)/:id", member, delete_item);
  router.post("/api/:organisationId/documents/:kind(folders|documents)/:id/copy", member, copy_item);
  // Streaming routes hand the handler a reader, so the body is consumed by receive rather than
  // parsed beforehand.
  router.post_streaming("/api/:organisationId/documents/upload", member, upload);
  router.patch("/api/:organisationId/documents/documents/:id", member, change_document);
  router.get("/api/:organisationId/documents/documents/:id/download", member, download);
  router.post_streaming("/api/:organisationId/documents/documents/:id/supersede", member, supersede);
  router.post("/api/:organisationId/documents/bulk-download", member, bulk_download);
}

}  // namespace quenby::modules::library

namespace quenby::modules {

// Registers the item, access and public routes of the library on one router.
void register_library(http::Router& router) {
  library::register_item_routes(router);
  library::register_access_routes(router);
  library::register_public_routes(router);
}

}  // namespace quenby::modules
