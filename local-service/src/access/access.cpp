/*
 * Works out what a user may do in an organisation or project, and creates the permission templates
 * that grant it. granted_keys reads one template's keys, permission_map groups them by catalogue
 * category into a JSON object, and holds, holds_category and require check that object.
 * organisation_access and project_access find the user's membership row and attach the map from
 * its template. create_default_templates gives a new organisation owner templates, which store no
 * keys, and keyed member templates; only host accounts also get project templates.
 */
#include "access/access.h"

#include "core/crypto.h"
#include "http/api.h"

namespace quenby::access {

// An unknown template id yields an empty list. An owner template's keys come from the catalogue at
// call time. Any other template reads template_permissions sorted by permission_id and drops each
// stored id the catalogue no longer knows.
std::vector<std::string> granted_keys(store::Connection& db, const std::string& template_id) {
  auto row = db.query(
      "SELECT t.is_owner, t.scope, o.account_type FROM permission_templates t "
      "JOIN organisations o ON o.id = t.organisation_id WHERE t.id = ?",
      template_id);
  if (!row.step()) return {};
  std::vector<std::string> keys;
  // Column 0 is is_owner; any nonzero value takes the catalogue path.
  if (row.integer(0) != 0) {
    // The owner template grants every key of its scope, including keys added after it was made.
    const auto scope = row.text(1) == "project" ? Scope::Project : Scope::Organisation;
    const bool host = row.text(2) == "host";
    // can_create_projects is kept from owners of non-host accounts, so their organisation owner
    // gets every organisation key but that one.
    for (const auto& permission : catalogue(scope))
      if (host || std::string_view(permission.id) != "can_create_projects") keys.emplace_back(permission.id);
    return keys;
  }
  auto rows = db.query("SELECT permission_id FROM template_permissions WHERE template_id = ? ORDER BY permission_id",
                       template_id);
  while (rows.step())
    if (find_permission(rows.text(0)) != nullptr) keys.push_back(rows.text(0));
  return keys;
}

json permission_map(store::Connection& db, const std::optional<std::string>& template_id) {
  auto map = json::object();
  if (!template_id) return map;
  // Keys sharing a category collect into one array in granted order. For example,
  // can_view_documents and can_upload_documents give {"documents": ["can_upload_documents",
  // "can_view_documents"]}, in the query's sorted order.
  for (const auto& key : granted_keys(db, *template_id)) map[find_permission(key)->category].push_back(key);
  return map;
}

// True only when the category holds a JSON array containing the key; a key filed under another
// category does not count.
bool holds(const json& map, const std::string& category, const std::string& key) {
  const auto found = map.find(category);
  if (found == map.end() || !found->is_array()) return false;
  for (const auto& granted : *found)
    if (granted == key) return true;
  return false;
}

// True when the category grants at least one key, whichever it is.
bool holds_category(const json& map, const std::string& category) {
  const auto found = map.find(category);
  return found != map.end() && found->is_array() && !found->empty();
}

void require(const json& map, const std::string& category, const std::string& key) {
  if (!holds(map, category, key)) throw http::HttpError(403, "You do not have permission to do this");
}

// The organisation lookup runs first, so an unknown id is a 404 even for outsiders. A person who
// is only on one of its projects gets the name and account type, an empty permission map and no
// organisation_user_id.
OrganisationAccess organisation_access(store::Connection& db, const std::string& user_id,
                                       const std::string& organisation_id) {
  auto organisation = db.query("SELECT name, account_type FROM organisations WHERE id = ?", organisation_id);
  if (!organisation.step()) throw http::HttpError(404, "Organisation not found");
  OrganisationAccess access;
  access.organisation_id = organisation_id;
  access.name = organisation.text(0);
  access.account_type = organisation.text(1);
  // Pending and unaffiliated people keep their projects but not the organisation itself.
  auto member = db.query(
      "SELECT id, template_id FROM organisation_users WHERE organisation_id = ? AND user_id = ? AND status = 'active'",
      organisation_id, user_id);
  // Only an 'active' row makes a member; rows in any other status fall through to the project
  // check.
  if (member.step()) {
    access.organisation_user_id = member.text(0);
    // A member row with no template gives an empty permission map.
    access.permissions = permission_map(db, member.optional_text(1));
    return access;
  }
  // This check does not look at the organisation_users status, so a pending person on a project
  // still passes.
  const bool in_a_project = db.exists(
      "SELECT 1 FROM project_members pm JOIN projects p ON p.id = pm.project_id "
      "JOIN organisation_users ou ON ou.id = pm.organisation_user_id WHERE p.organisation_id = ? AND ou.user_id = ?",
      organisation_id, user_id);
  if (!in_a_project) throw http::HttpError(403, "You do not have access to this organisation");
  return access;
}

OrganisationAccess organisation_membership(store::Connection& db, const std::string& user_id,
                                           const std::string& organisation_id) {
  auto access = organisation_access(db, user_id, organisation_id);
  // Turns the project-only case that organisation_access admits into a 403.
  if (!access.member()) throw http::HttpError(403, "You are not a member of this organisation");
  return access;
}

ProjectAccess project_access(store::Connection& db, const std::string& user_id, const std::string& organisation_id,
                             const std::string& project_id) {
  auto project = db.query("SELECT organisation_id FROM projects WHERE id = ?", project_id);
  // A project belonging to another organisation is reported exactly like a missing one.
  if (!project.step() || project.text(0) != organisation_id) throw http::HttpError(404, "Project not found");
  // Matches the user through any organisation_users row, so a guest whose row belongs to another
  // organisation is still found.
  auto member = db.query(
      "SELECT pm.organisation_user_id, pm.template_id, ou.organisation_id FROM project_members pm "
      "JOIN organisation_users ou ON ou.id = pm.organisation_user_id WHERE pm.project_id = ? AND ou.user_id = ?",
      project_id, user_id);
  if (!member.step()) throw http::HttpError(403, "You do not have access to this project");
  ProjectAccess access;
  access.project_id = project_id;
  access.organisation_id = organisation_id;
  access.organisation_user_id = member.text(0);
  access.permissions = permission_map(db, member.optional_text(1));
  // A separate query: true only with an active row in the project's own organisation, whatever
  // organisation the project membership came through.
  access.host_member =
      db.exists("SELECT 1 FROM organisation_users WHERE organisation_id = ? AND user_id = ? AND status = 'active'",
                organisation_id, user_id);
  return access;
}

// For callers that know only the project: finds the owning organisation, then applies the same
// checks as the overload above.
ProjectAccess project_access(store::Connection& db, const std::string& user_id, const std::string& project_id) {
  const auto organisation_id = db.text("SELECT organisation_id FROM projects WHERE id = ?", project_id);
  if (!organisation_id) throw http::HttpError(404, "Project not found");
  return project_access(db, user_id, *organisation_id, project_id);
}

namespace {

// Writes no template_permissions rows. is_owner = 1 makes granted_keys derive the keys from the
// catalogue, and the icon is always 'Crown'.
std::string owner_template(store::Connection& db, const std::string& organisation_id, const char* scope,
                           const char* name, const char* description, const std::string& created_at) {
  const auto id = crypto::random_id();
  db.run(
      "INSERT INTO permission_templates (id, organisation_id, project_id, scope, name, description, icon, is_owner, "
      "date_created) VALUES (?, ?, NULL, ?, ?, ?, 'Crown', 1, ?)",
      id, organisation_id, scope, name, description, created_at);
  return id;
}

}  // namespace

std::string create_template(store::Connection& db, const TemplateFields& fields,
                            const std::vector<std::string>& permissions, const std::string& created_at) {
  // Keys are inserted exactly as given; this function does not check them against the catalogue.
  const auto id = crypto::random_id();
  db.run(
      "INSERT INTO permission_templates (id, organisation_id, project_id, scope, name, description, icon, "
      "date_created) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
      id, fields.organisation_id, fields.project_id, fields.scope == Scope::Project ? "project" : "organisation",
      fields.name, fields.description, fields.icon, created_at);
  for (const auto& permission : permissions)
    db.run("INSERT INTO template_permissions (template_id, permission_id) VALUES (?, ?)", id, permission);
  return id;
}

DefaultTemplates create_default_templates(store::Connection& db, const std::string& organisation_id,
                                          const std::string& account_type, const std::string& created_at) {
  DefaultTemplates templates;
  // Both helpers leave project_id empty, so even the project templates belong to the organisation
  // as a whole.
  const auto organisation_template = [&](const char* name, const char* description, const char* icon) {
    return TemplateFields{organisation_id, std::nullopt, Scope::Organisation, name, description, icon};
  };
  const auto project_template = [&](const char* name, const char* description, const char* icon) {
    return TemplateFields{organisation_id, std::nullopt, Scope::Project, name, description, icon};
  };
  templates.organisation_owner = owner_template(db, organisation_id, "organisation", "Organisation Owner",
                                                "Full access over the organisation", created_at);
  templates.organisation_member = create_template(
      db,
      organisation_template("Organisation Member", "Sees the organisation's people, documents and tenders", "Users"),
      {"can_view_org_directory", "can_view_org_documents", "can_view_tenders"}, created_at);
  // Non-host accounts return here with every project template left empty.
  if (account_type != "host") return templates;
  templates.project_owner =
      owner_template(db, organisation_id, "project", "Project Owner", "Full access over every module", created_at);
  templates.project_member =
      create_template(db, project_template("Project Member", "Works on documents, mail and contracts", "Users"),
                      {"can_view_directory", "can_view_documents", "can_upload_documents", "can_view_mail",
                       "can_send_mail", "can_use_ai_chat", "can_view_procurement", "can_view_contracts"},
                      created_at);
  // The guest's keys are a subset of the member's: it gets no AI chat, procurement or contracts.
  templates.project_guest = create_template(
      db, project_template("Project Guest", "A consultant from another organisation", "UserCheck"),
      {"can_view_directory", "can_view_documents", "can_upload_documents", "can_view_mail", "can_send_mail"},
      created_at);
  return templates;
}

}  // namespace quenby::access
