#include "access/access.h"

#include "core/crypto.h"
#include "http/api.h"

namespace quenby::access {

json permission_map(store::Connection& db, const std::optional<std::string>& template_id) {
  auto map = json::object();
  if (!template_id) return map;
  auto rows = db.query("SELECT permission_id FROM template_permissions WHERE template_id = ? ORDER BY permission_id",
                       *template_id);
  while (rows.step()) {
    const auto* permission = find_permission(rows.text(0));
    if (permission == nullptr) continue;
    map[permission->category].push_back(permission->id);
  }
  return map;
}

bool holds(const json& map, const std::string& category, const std::string& key) {
  const auto found = map.find(category);
  if (found == map.end() || !found->is_array()) return false;
  for (const auto& granted : *found)
    if (granted == key) return true;
  return false;
}

bool holds_category(const json& map, const std::string& category) {
  const auto found = map.find(category);
  return found != map.end() && found->is_array() && !found->empty();
}

void require(const json& map, const std::string& category, const std::string& key) {
  if (!holds(map, category, key)) throw http::HttpError(403, "You do not have permission to do this");
}

OrganisationAccess organisation_access(store::Connection& db, const std::string& user_id,
                                       const std::string& organisation_id) {
  auto organisation = db.query("SELECT name, account_type FROM organisations WHERE id = ?", organisation_id);
  if (!organisation.step()) throw http::HttpError(404, "Organisation not found");
  OrganisationAccess access;
  access.organisation_id = organisation_id;
  access.name = organisation.text(0);
  access.account_type = organisation.text(1);
  auto member = db.query("SELECT id, template_id FROM organisation_users WHERE organisation_id = ? AND user_id = ?",
                         organisation_id, user_id);
  if (member.step()) {
    access.organisation_user_id = member.text(0);
    access.permissions = permission_map(db, member.optional_text(1));
    return access;
  }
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
  if (!access.member()) throw http::HttpError(403, "You are not a member of this organisation");
  return access;
}

ProjectAccess project_access(store::Connection& db, const std::string& user_id, const std::string& organisation_id,
                             const std::string& project_id) {
  auto project = db.query("SELECT organisation_id FROM projects WHERE id = ?", project_id);
  if (!project.step() || project.text(0) != organisation_id) throw http::HttpError(404, "Project not found");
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
  access.host_member =
      member.text(2) == organisation_id ||
      db.exists("SELECT 1 FROM organisation_users WHERE organisation_id = ? AND user_id = ?", organisation_id, user_id);
  return access;
}

ProjectAccess project_access(store::Connection& db, const std::string& user_id, const std::string& project_id) {
  const auto organisation_id = db.text("SELECT organisation_id FROM projects WHERE id = ?", project_id);
  if (!organisation_id) throw http::HttpError(404, "Project not found");
  return project_access(db, user_id, *organisation_id, project_id);
}

namespace {

std::string create_template(store::Connection& db, const std::string& organisation_id, const char* scope,
                            const char* name, const char* description, const char* icon,
                            const std::vector<std::string>& permissions, const std::string& created_at) {
  const auto id = crypto::random_id();
  db.run(
      "INSERT INTO permission_templates (id, organisation_id, project_id, scope, name, description, icon, "
      "date_created) "
      "VALUES (?, ?, NULL, ?, ?, ?, ?, ?)",
      id, organisation_id, scope, name, description, icon, created_at);
  for (const auto& permission : permissions)
    db.run("INSERT INTO template_permissions (template_id, permission_id) VALUES (?, ?)", id, permission);
  return id;
}

std::vector<std::string> every(Scope scope) {
  std::vector<std::string> ids;
  for (const auto& permission : catalogue(scope)) ids.emplace_back(permission.id);
  return ids;
}

}  // namespace

DefaultTemplates create_default_templates(store::Connection& db, const std::string& organisation_id,
                                          const std::string& account_type, const std::string& created_at) {
  DefaultTemplates templates;
  auto owner = every(Scope::Organisation);
  if (account_type != "host") std::erase(owner, "can_create_projects");
  templates.organisation_owner = create_template(db, organisation_id, "organisation", "Organisation Owner",
                                                 "Full access over the organisation", "Crown", owner, created_at);
  templates.organisation_member =
      create_template(db, organisation_id, "organisation", "Organisation Member",
                      "Sees the organisation's people, documents and tenders", "Users",
                      {"can_view_org_directory", "can_view_org_documents", "can_view_tenders"}, created_at);
  if (account_type != "host") return templates;
  templates.project_owner =
      create_template(db, organisation_id, "project", "Project Owner", "Full access over every module", "Crown",
                      every(Scope::Project), created_at);
  templates.project_member = create_template(
      db, organisation_id, "project", "Project Member", "Works on documents, mail and contracts", "Users",
      {"can_view_directory", "can_view_documents", "can_upload_documents", "can_view_mail", "can_send_mail",
       "can_use_ai_chat", "can_view_procurement", "can_view_contracts"},
      created_at);
  templates.project_guest = create_template(
      db, organisation_id, "project", "Project Guest", "A consultant from another organisation", "UserCheck",
      {"can_view_directory", "can_view_documents", "can_upload_documents", "can_view_mail", "can_send_mail"},
      created_at);
  return templates;
}

}  // namespace quenby::access
