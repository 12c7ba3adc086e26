// Who may do what in the library: levels from grants to templates, inherited down the tree, and
// the routes that list, grant and remove them (the manage level).
#include <algorithm>
#include <sstream>

#include "core/crypto.h"
#include "core/time.h"
#include "modules/library/library.h"
#include "modules/tree.h"

namespace quenby::modules::library {

using http::Call;
using http::HttpError;

namespace {

// Splits a comma-separated level list and keeps the highest level_of value. Empty text, or text
// naming no known level, gives kNoAccess.
int highest(const std::string& levels) {
  int best = kNoAccess;
  std::stringstream in(levels);
  for (std::string name; std::getline(in, name, ',');) best = std::max(best, level_of(name));
  return best;
}

// The best level the caller's template is granted among the grants of one folder or lineage;
// nothing when the item has no grants at all (it inherits then).
std::optional<int> granted(store::Connection& db, const Caller& caller, const char* column, const std::string& id) {
  // The column is spliced into the SQL text, so callers must pass a fixed column name. Here they
  // pass "folder_id" or "lineage_id" only.
  auto rows = db.query(std::string("SELECT template_id, levels FROM library_grants WHERE ") + column + " = ?", id);
  // Set by any grant row, whatever its template. An item whose grants all name other templates
  // still stops inheritance and yields kNoAccess for this caller.
  bool any = false;
  int best = kNoAccess;
  while (rows.step()) {
    any = true;
    // A caller without a template matches no row. Such a caller gets kNoAccess wherever grants
    // exist.
    if (caller.template_id && rows.text(0) == *caller.template_id) best = std::max(best, highest(rows.text(1)));
  }
  // No grant rows at all means the caller inherits the level from above.
  if (!any) return std::nullopt;
  return best;
}

// The levels of a grant: a list of names, or that list as JSON text; anything else is refused.
std::vector<std::string> levels_in(const json& value) {
  json list = value;
  if (value.is_string()) {
    // Parses without throwing, so malformed JSON text comes back discarded and is refused below.
    list = json::parse(value.get<std::string>(), nullptr, false);
    if (list.is_discarded()) throw HttpError(400, "permissions must list access levels");
  }
  // Between one and five entries are accepted.
  if (!list.is_array() || list.empty() || list.size() > 5) throw HttpError(400, "permissions must list access levels");
  std::vector<std::string> levels;
  for (const auto& entry : list) {
    // Each entry must be text whose level_of value is not negative.
    if (!entry.is_string() || level_of(entry.get<std::string>()) < 0)
      throw HttpError(400, "permissions must list access levels");
    // Repeated names are dropped, and the first-seen order is kept.
    if (std::find(levels.begin(), levels.end(), entry.get<std::string>()) == levels.end())
      levels.push_back(entry.get<std::string>());
  }
  return levels;
}

// Used when listing stored grants. Names level_of does not know are skipped rather than refused.
std::vector<std::string> split_levels(const std::string& text) {
  std::vector<std::string> levels;
  std::stringstream in(text);
  for (std::string name; std::getline(in, name, ',');)
    if (level_of(name) >= 0) levels.push_back(name);
  return levels;
}

// The grants' target: a folder, or the lineage of a document. Both need the manage level.
struct Target {
  const char* column;
  std::string id;
};
// Any kind other than "folders" is treated as a document. A document's grants are keyed by its
// lineage, so they apply to every version. Both branches throw 404 for an unknown id and 403 below
// the manage level.
Target target_of(Call& call) {
  const auto caller = caller_of(call);
  auto& db = call.db();
  if (call.param("kind") == "folders") {
    const auto folder = folder_of(call, call.param("id"));
    require(folder_level(db, caller, folder.id), kManage);
    return {"folder_id", folder.id};
  }
  const auto document = document_of(call, call.param("id"));
  require(document_level(db, caller, document), kManage);
  return {"lineage_id", document.lineage_id};
}

// Lists the target's grants, each with its template, and the templates that could be granted. The
// inner join leaves out grants whose template row is gone.
json list_grants(Call& call) {
  const auto target = target_of(call);
  auto& db = call.db();
  auto rows = db.query(std::string("SELECT g.id, t.id, t.name, t.description, g.levels FROM library_grants g JOIN "
                                   "permission_templates t ON t.id = g.template_id WHERE g.") +
                           target.column + " = ? ORDER BY t.name",
                       target.id);
  auto grants = json::array();
  while (rows.step())
    grants.push_back({{"id", rows.text(0)},
                      {"template", {{"id", rows.text(1)}, {"name", rows.text(2)}, {"description", or_null(rows.optional_text(3))}}},
                      {"permissions", split_levels(rows.text(4))}});
  auto templates = json::array();
  // The same filter grant() applies when it checks a template, so only templates offered here can
  // be granted.
  auto available = db.query(
      "SELECT id, name, description FROM permission_templates WHERE organisation_id = ? AND scope = 'organisation' "
      "AND project_id IS NULL AND is_owner = 0 ORDER BY name",
      call.organisation().organisation_id);
  while (available.step())
    templates.push_back(
        {{"id", available.text(0)}, {"name", available.text(1)}, {"description", or_null(available.optional_text(2))}});
  return http::ok({{"data", {{"permissions", std::move(grants)}, {"availableTemplates", std::move(templates)}}}});
}

// Sets the levels one template holds on the target. Validation happens before any write.
json grant(Call& call) {
  const auto target = target_of(call);
  const auto& body = call.body();
  const auto template_id = http::required_text(body, "permissionTemplateId");
  // An absent field is refused with the same message as a malformed one.
  if (!body.contains("permissions")) throw HttpError(400, "permissions must list access levels");
  const auto levels = levels_in(body["permissions"]);
  auto& db = call.db();
  // A template of another organisation, a project template or an owner template is answered as not
  // found.
  if (!db.exists("SELECT 1 FROM permission_templates WHERE id = ? AND organisation_id = ? AND scope = 'organisation' "
                 "AND project_id IS NULL AND is_owner = 0",
                 template_id, call.organisation().organisation_id))
    throw HttpError(404, "No such permission template");
  std::string joined;
  // Stores the validated names comma-joined, e.g. ["a","b"] becomes "a,b". highest() and
  // split_levels() read this format.
  for (const auto& level : levels) joined += (joined.empty() ? "" : ",") + level;
  // Delete and insert go together, so the item is never left without the grant between them.
  store::Transaction transaction(db);
  // One grant per template and item: granting again replaces its levels.
  db.run(std::string("DELETE FROM library_grants WHERE template_id = ? AND ") + target.column + " = ?", template_id,
         target.id);
  // A fresh id on every grant, so re-granting a template changes the grant's id.
  const auto id = crypto::random_id();
  db.run(std::string("INSERT INTO library_grants (id, organisation_id, ") + target.column +
             ", template_id, levels, date_created) VALUES (?, ?, ?, ?, ?, ?)",
         id, call.organisation().organisation_id, target.id, template_id, joined, iso_timestamp(call.ctx.now()));
  transaction.commit();
  return http::ok({{"data", {{"id", id}}}});
}

// Also scoped by the target, so a permissionId belonging to another item removes nothing and gives
// 404.
json remove_grant(Call& call) {
  const auto target = target_of(call);
  const auto removed = call.db().run(std::string("DELETE FROM library_grants WHERE id = ? AND ") + target.column + " = ?",
                                     call.query("permissionId"), target.id);
  if (removed == 0) throw HttpError(404, "No such permission");
  return http::ok();
}

// Builds the caller from the organisation membership row. With no row, for example an empty id,
// the caller has no template and is not an owner.
Caller member_of(store::Connection& db, const std::string& user_id, const std::string& organisation_id,
                 const std::string& organisation_user_id) {
  Caller caller{user_id, organisation_id, std::nullopt, false};
  // The left join with COALESCE makes a missing or dangling template count as not an owner.
  auto row = db.query(
      "SELECT u.template_id, COALESCE(t.is_owner, 0) FROM organisation_users u LEFT JOIN permission_templates t ON "
      "t.id = u.template_id WHERE u.id = ?",
      organisation_user_id);
  if (row.step()) {
    caller.template_id = row.optional_text(0);
    caller.owner = row.integer(1) != 0;
  }
  return caller;
}

}  // namespace

// Linear scan over kView..kManage. It relies on those levels being consecutive integers that index
// kLevelNames.
int level_of(const std::string& name) {
  for (int level = kView; level <= kManage; ++level)
    if (name == kLevelNames[level]) return level;
  return kNoAccess;
}

// A session without an organisation user id passes "", which matches no membership row.
Caller caller_of(Call& call) {
  const auto& organisation = call.organisation();
  return member_of(call.db(), call.session().user_id, organisation.organisation_id,
                   organisation.organisation_user_id.value_or(""));
}

// Walks from the folder up to the root. At each step, creation of that folder by the caller gives
// manage; otherwise that folder's grants, if any, decide. A nearer folder with grants therefore
// wins over an ancestor the caller created.
int folder_level(store::Connection& db, const Caller& caller, const std::optional<std::string>& folder_id) {
  if (caller.owner) return kManage;
  // The path from the folder up: the nearest folder with grants decides.
  auto current = folder_id;
  // The 256-step cap ends the walk on very deep or looping parent chains. Reaching the cap returns
  // the same default as reaching the root.
  for (int depth = 0; current && depth < 256; ++depth) {
    const auto folder = find_folder(db, caller.organisation_id, *current);
    // A folder missing from the caller's organisation on the path gives no access.
    if (!folder) return kNoAccess;
    if (folder->created_by == caller.user_id) return kManage;
    if (const auto level = granted(db, caller, "folder_id", folder->id)) return *level;
    current = folder->parent_id;
  }
  // The root, or a path with no grants and no folder created by the caller, yields kDownload.
  return kDownload;
}

// Checks in order: owner, uploader of any version of the lineage, grants on the lineage, then the
// document's folder chain.
int document_level(store::Connection& db, const Caller& caller, const Document& document) {
  if (caller.owner) return kManage;
  if (db.exists("SELECT 1 FROM library_documents WHERE lineage_id = ? AND uploaded_by = ?", document.lineage_id,
                caller.user_id))
    return kManage;
  if (const auto level = granted(db, caller, "lineage_id", document.lineage_id)) return *level;
  return folder_level(db, caller, document.folder_id);
}

void require(int held, int needed) {
  if (held < needed) throw HttpError(403, "You do not have permission to do this");
}

// The id may be a document's own file or its thumbnail. A false result means the id is no library
// file. The organisation comes from the document row, and the caller must hold the view key there
// and download level on the document.
bool authorise_library_file(Call& call, const std::string& file_id) {
  auto& db = call.db();
  auto row = db.query(
      "SELECT id, organisation_id FROM library_documents WHERE id = ?1 OR thumbnail_file_id = ?1 LIMIT 1", file_id);
  if (!row.step()) return false;
  const auto document_id = row.text(0);
  const auto organisation_id = row.text(1);
  const auto membership = access::organisation_membership(db, call.session().user_id, organisation_id);
  access::require(membership.permissions, "documents", "can_view_org_documents");
  const auto caller =
      member_of(db, call.session().user_id, organisation_id, membership.organisation_user_id.value_or(""));
  // The document row was just found in that organisation, so the lookup is not empty.
  require(document_level(db, caller, *find_document(db, organisation_id, document_id)), kDownload);
  return true;
}

void register_access_routes(http::Router& router) {
  using namespace access;
  // One path serves folders and documents. target_of reads :kind and :id from it.
  const auto path = "/api/:organisationId/documents/:kind(folders|documents)/:id/permissions";
  // The route only demands the view key. The manage level is enforced inside target_of for all
  // three handlers.
  router.get(path, organisation_member("can_view_org_documents"), list_grants);
  router.post(path, organisation_member("can_view_org_documents"), grant);
  router.del(path, organisation_member("can_view_org_documents"), remove_grant);
}

}  // namespace quenby::modules::library
