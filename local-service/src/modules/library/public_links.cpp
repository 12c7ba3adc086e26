// Public links to library items: read-only pages and downloads for people without an account,
// limited to the shared documents and folders (with everything inside them) until the link
// expires. Only the token's hash is stored; the link itself is the secret.
#include <algorithm>

#include "core/crypto.h"
#include "core/time.h"
#include "modules/library/library.h"
#include "modules/tree.h"

namespace quenby::modules::library {

using http::Call;
using http::HttpError;

namespace {

struct Link {
  std::string hash;
  std::string organisation_id;
  std::optional<std::string> created_by;
  std::int64_t expires_at = 0;
  std::int64_t access_count = 0;
  std::vector<std::string> folders;
  std::vector<std::string> lineages;

  bool shares_folder(store::Connection& db, const std::string& folder_id) const {
    return std::any_of(folders.begin(), folders.end(),
                       [&](const auto& root) { return tree::within(db, tree::kFolders, folder_id, root); });
  }
  bool shares(store::Connection& db, const Document& document) const {
    if (std::find(lineages.begin(), lineages.end(), document.lineage_id) != lineages.end()) return true;
    return document.folder_id && shares_folder(db, *document.folder_id);
  }
};

// The link behind the token: 410 "Link Expired" when it is unknown or past its time alike.
Link live_link(Call& call) {
  // Only the hash of the URL token is looked up, the same hash create_link stores, so the raw
  // token itself is never sent to the database.
  const auto hash = crypto::token_hash(call.param("token"));
  auto& db = call.db();
  auto row = db.query(
      "SELECT organisation_id, created_by, expires_at, access_count FROM library_links WHERE token_hash = ?", hash);
  // An expiry equal to the current time already counts as past, so a link is live only while
  // expires_at is strictly greater than now.
  if (!row.step() || row.integer(2) <= call.ctx.now()) throw HttpError(410, "Link Expired");
  // The folder and lineage lists start empty and are filled from the item rows below.
  Link link{hash, row.text(0), row.optional_text(1), row.integer(2), row.integer(3), {}, {}};
  auto items = db.query("SELECT folder_id, lineage_id FROM library_link_items WHERE token_hash = ?", hash);
  // Each item row names either a folder or a lineage; create_link writes one column per row, and
  // here each non-null column lands in its own list.
  while (items.step()) {
    if (!items.is_null(0)) link.folders.push_back(items.text(0));
    if (!items.is_null(1)) link.lineages.push_back(items.text(1));
  }
  return link;
}

// The public view of a document: content type, size and creation date come from the files row that
// shares the document's id, and no uploader or folder is shown.
json public_document(store::Connection& db, const Document& document) {
  auto row = db.query(
      "SELECT f.content_type, f.content_length, d.date_created FROM library_documents d JOIN files f ON f.id = d.id "
      "WHERE d.id = ?",
      document.id);
  row.step();
  return {{"id", document.id},     {"fileName", document.file_name}, {"version", document.version},
          {"contentType", row.text(0)}, {"contentLength", row.integer(1)}, {"dateCreated", row.text(2)}};
}

// Unlike folder_json this omits the path, parent and creator, so the page shows nothing about
// where the folder sits in the organisation's tree.
json public_folder(const Folder& folder) {
  return {{"id", folder.id},
          {"name", folder.name},
          {"description", or_null(folder.description)},
          {"dateCreated", folder.date_created}};
}

// The header shared by the public pages: organisation name (empty text when no organisation row is
// found), expiry, access count, and the creator's name and email, or null when no user row
// matches.
json page_data(Call& call, const Link& link) {
  auto& db = call.db();
  auto creator = db.query("SELECT first_name, last_name, email FROM users WHERE id = ?", link.created_by.value_or(""));
  json created_by = nullptr;
  if (creator.step())
    created_by = {{"firstName", creator.text(0)}, {"lastName", creator.text(1)}, {"email", creator.text(2)}};
  return {{"success", true},
          {"token", call.param("token")},
          {"link",
           {{"organisationName", db.text("SELECT name FROM organisations WHERE id = ?", link.organisation_id).value_or("")},
            {"expiresAt", iso_timestamp(link.expires_at)},
            {"accessCount", link.access_count}}},
          {"createdBy", created_by}};
}

// The landing page of a link and the only page that counts a visit. Shared folders that no longer
// exist and lineages with no active version are left out without an error.
json shared_root(Call& call) {
  auto link = live_link(call);
  auto& db = call.db();
  db.run("UPDATE library_links SET access_count = access_count + 1 WHERE token_hash = ?", link.hash);
  // live_link read the count before the update, so the local copy is raised by one to match the
  // stored value.
  ++link.access_count;
  auto answer = page_data(call, link);
  auto folders = json::array();
  for (const auto& id : link.folders)
    if (const auto folder = find_folder(db, link.organisation_id, id)) folders.push_back(public_folder(*folder));
  auto documents = json::array();
  for (const auto& lineage : link.lineages)
    if (const auto document = active_version(db, lineage)) documents.push_back(public_document(db, *document));
  answer["folders"] = std::move(folders);
  answer["documents"] = std::move(documents);
  return answer;
}

// The folder is looked up within the link's organisation; a folder of another organisation, or one
// outside every shared subtree, gets the same 404 as an unknown id.
Folder shared_folder(Call& call, const Link& link) {
  auto& db = call.db();
  const auto folder = find_folder(db, link.organisation_id, call.param("folderId"));
  if (!folder || !link.shares_folder(db, folder->id)) throw HttpError(404, "This folder is not shared by this link");
  return *folder;
}

// Shows the direct subfolders and active documents of a folder inside a share; unlike shared_root
// it does not raise the access count.
json shared_folder_page(Call& call) {
  const auto link = live_link(call);
  auto& db = call.db();
  const auto folder = shared_folder(call, link);
  auto answer = page_data(call, link);
  auto folders = json::array();
  for (const auto& child : folders_in(db, link.organisation_id, folder.id)) folders.push_back(public_folder(child));
  auto documents = json::array();
  for (const auto& document : documents_in(db, link.organisation_id, folder.id))
    documents.push_back(public_document(db, document));
  // From the shared folder at the top of this one down: nothing above it is shown.
  auto crumbs = json::array();
  // A crumb is kept once any crumb has been kept or when the crumb is itself a shared folder.
  // Example: for the path A, B, C with only B shared, the answer is B then C.
  for (const auto& crumb : tree::breadcrumbs(db, tree::kFolders, folder.id))
    if (!crumbs.empty() ||
        std::find(link.folders.begin(), link.folders.end(), crumb["id"].get<std::string>()) != link.folders.end())
      crumbs.push_back(crumb);
  answer["folders"] = std::move(folders);
  answer["documents"] = std::move(documents);
  answer["currentFolder"] = public_folder(folder);
  answer["breadcrumbs"] = std::move(crumbs);
  return answer;
}

// The document must be the active version as well as shared, so an older version's id gets a 404
// even when its lineage is shared.
json shared_download(Call& call) {
  const auto link = live_link(call);
  auto& db = call.db();
  const auto document = find_document(db, link.organisation_id, call.param("documentId"));
  if (!document || !document->active || !link.shares(db, *document))
    throw HttpError(404, "This document is not shared by this link");
  auto file = *find_file_by_id(db, document->id);
  // The stored file keeps its own name; the library document's file name replaces it for the
  // attachment.
  file.file_name = document->file_name;
  send_stored_file(call, file, Delivery::Attachment);
  return json();
}

// Builds one ZIP: directly shared documents go at the top level, then each shared folder's active
// documents under paths starting at that folder. The include filter accepts every document, since
// everything inside a shared folder is shared.
json shared_download_all(Call& call) {
  const auto link = live_link(call);
  auto& db = call.db();
  std::vector<ZipItem> items;
  for (const auto& lineage : link.lineages)
    if (const auto document = active_version(db, lineage)) {
      auto file = *find_file_by_id(db, document->id);
      file.file_name = document->file_name;
      items.push_back({{}, file});
    }
  for (const auto& id : link.folders)
    if (const auto folder = find_folder(db, link.organisation_id, id))
      collect_folder(db, link.organisation_id, *folder, {}, items, [](const Document&) { return true; });
  send_zip(call, items, "shared-documents.zip");
  return json();
}

// Validates the expiry and the item lists, checks the manage level on every item, and only then
// writes the link and its items in one transaction.
json create_link(Call& call) {
  const auto caller = caller_of(call);
  auto& db = call.db();
  const auto& body = call.body();
  // Expiry defaults to 7 days when the field is absent. Example: 30 gives an expiry of now plus 30
  // * kDay.
  const auto days = http::optional_integer(body, "expirationDays").value_or(7);
  if (days != 1 && days != 7 && days != 30 && days != 90)
    throw HttpError(400, "expirationDays must be 1, 7, 30 or 90");
  // Reads an optional array of id texts: a missing or null field gives an empty list, any non-text
  // entry is refused with 400, and repeated ids are dropped, keeping first-seen order.
  const auto ids = [&](const char* field) {
    std::vector<std::string> list;
    if (!body.contains(field) || body[field].is_null()) return list;
    for (const auto& id : http::required_array(body, field)) {
      if (!id.is_string()) throw HttpError(400, std::string(field) + " must be texts");
      if (std::find(list.begin(), list.end(), id.get<std::string>()) == list.end()) list.push_back(id.get<std::string>());
    }
    return list;
  };
  const auto document_ids = ids("documentIds");
  const auto folder_ids = ids("folderIds");
  if (document_ids.empty() && folder_ids.empty()) throw HttpError(400, "Choose the items to share");
  // The limit counts ids after duplicates are dropped: 300 documents plus 201 folders is refused,
  // while one id repeated 600 times is not.
  if (document_ids.size() + folder_ids.size() > 500) throw HttpError(400, "Share at most 500 items at once");
  // A public link opens the items to everyone, which is the manage level's to decide.
  std::vector<std::string> lineages;
  for (const auto& id : document_ids) {
    // document_of answers 404 for an id outside the caller's organisation; every item is checked
    // before anything is written, so a single refusal leaves no link behind.
    const auto document = document_of(call, id);
    require(document_level(db, caller, document), kManage);
    // Documents are stored by lineage, so the link follows the document to the version that is
    // active at the time of each request.
    lineages.push_back(document.lineage_id);
  }
  for (const auto& id : folder_ids) require(folder_level(db, caller, folder_of(call, id).id), kManage);
  const auto token = crypto::random_token();
  const auto hash = crypto::token_hash(token);
  const auto expires = call.ctx.now() + days * kDay;
  // The link row and its item rows are committed together or not at all.
  store::Transaction transaction(db);
  db.run(
      "INSERT INTO library_links (token_hash, organisation_id, created_by, expires_at, date_created) VALUES (?, ?, ?, "
      "?, ?)",
      hash, caller.organisation_id, caller.user_id, expires, iso_timestamp(call.ctx.now()));
  for (const auto& lineage : lineages)
    db.run("INSERT INTO library_link_items (token_hash, lineage_id) VALUES (?, ?)", hash, lineage);
  for (const auto& id : folder_ids)
    db.run("INSERT INTO library_link_items (token_hash, folder_id) VALUES (?, ?)", hash, id);
  transaction.commit();
  // The plain token is returned only here; the database holds just its hash, so a lost link cannot
  // be read back from it.
  return http::ok({{"data", {{"token", token}, {"expiresAt", iso_timestamp(expires)}}}});
}

}  // namespace

void register_public_routes(http::Router& router) {
  using namespace access;
  // The route itself asks only for the document-viewing permission; the manage level on each item
  // is checked inside create_link.
  router.post("/api/:organisationId/documents/public-link", organisation_member("can_view_org_documents"),
              create_link);
  // The token parameter matches 20 to 100 letters, digits, underscores or hyphens; any other token
  // matches none of these routes.
  const std::string token = ":token([A-Za-z0-9_-]{20,100})";
  router.get("/api/public/organisation/" + token, anyone(), shared_root);
  router.get("/api/public/organisation/" + token + "/folder/:folderId", anyone(), shared_folder_page);
  // On this route the token follows the document id instead of coming straight after
  // /organisation/.
  router.get("/api/public/organisation/documents/:documentId/download/" + token, anyone(), shared_download);
  router.get("/api/public/organisation/" + token + "/download-all", anyone(), shared_download_all);
}

}  // namespace quenby::modules::library
