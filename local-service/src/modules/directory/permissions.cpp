// Permission templates: the catalogue, the project and organisation permission pages, creating,
// editing and deleting templates, and who holds which.
#include <algorithm>
#include <array>
#include <map>
#include <set>

#include "core/time.h"
#include "core/validation.h"
#include "modules/directory/membership.h"
#include "modules/directory/records.h"
#include "modules/modules.h"

namespace quenby::modules {

using access::Scope;
using http::Call;
using http::HttpError;
using http::json;
using namespace directory;

namespace {

// These are the only icon names a template may carry. read_template refuses any other name and
// uses "Users" when none is given.
constexpr std::array kIcons{"Shield",  "Users",    "Crown",          "Star", "Lock",      "UserCheck",
                            "UserCog", "UserPlus", "Settings",       "Key",  "FileCheck", "Briefcase",
                            "Hammer",  "HardHat",  "ClipboardCheck", "Eye",  "Pencil"};

// Every scope other than Project maps to "organisation". The text appears in error messages and is
// compared with a body's "scope" field.
const char* scope_name(Scope scope) {
  return scope == Scope::Project ? "project" : "organisation";
}

json permission_record(const access::Permission& permission) {
  return json{{"id", permission.id},
              {"name", permission.name},
              {"description", permission.description},
              {"category", permission.category}};
}

json catalogue_list(Scope scope) {
  auto list = json::array();
  for (const auto& permission : access::catalogue(scope)) list.push_back(permission_record(permission));
  return list;
}

// Template records for the given SQL condition on `t`, in the order the pages show them.
template <class... Args>
json template_records(store::Connection& db, const std::string& condition, const Args&... args) {
  // condition is spliced into the SQL text, so callers pass fixed text and supply values through
  // args. The order puts owner templates first, then templates without a project before project
  // ones, then oldest first, with name breaking ties.
  auto list = json::array();
  auto rows = db.query(std::string("SELECT ") + kTemplateRecordColumns + " FROM permission_templates t WHERE " +
                           condition + " ORDER BY t.is_owner DESC, t.project_id IS NOT NULL, t.date_created, t.name",
                       args...);
  while (rows.step()) list.push_back(template_record(rows));
  return list;
}

// One row per permission of the scope, with whether each template grants it.
json matrix(store::Connection& db, Scope scope, const json& templates) {
  // Each template's granted keys are fetched once into a set, so each cell below is a lookup
  // rather than a query. For example, 20 permissions by 4 templates cost 4 queries, not 80.
  std::map<std::string, std::set<std::string>> granted;
  for (const auto& entry : templates) {
    const auto id = entry["id"].get<std::string>();
    const auto keys = access::granted_keys(db, id);
    granted[id] = {keys.begin(), keys.end()};
  }
  auto rows = json::array();
  for (const auto& permission : access::catalogue(scope)) {
    auto row = permission_record(permission);
    row["templates"] = json::array();
    for (const auto& entry : templates) {
      // Each cell repeats the template's id, name and base flag, so a row can be drawn without the
      // template list.
      row["templates"].push_back({{"templateId", entry["id"]},
                                  {"templateName", entry["name"]},
                                  {"value", granted[entry["id"].get<std::string>()].contains(permission.id)},
                                  {"isBaseTemplate", entry["isBaseTemplate"]}});
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

// Templates are fetched one by one in the order project_templates gives, not in template_records'
// order, and unlike offered_templates this list includes owner templates for everyone.
json project_page(Call& call) {
  const auto& caller = call.project();
  auto& db = call.db();
  auto templates = json::array();
  for (const auto& offered : project_templates(db, caller.project_id))
    for (const auto& record : template_records(db, "t.id = ?", offered.id)) templates.push_back(record);
  // Non-owners see the owner template but cannot assign it; assignableTemplateIds tells the page
  // which ids it may offer.
  const bool owner = holds_owner_template(db, caller.project_id, caller.organisation_user_id);
  auto assignable = json::array();
  for (const auto& entry : templates)
    if (owner || !entry["isOwner"].get<bool>()) assignable.push_back(entry["id"]);
  auto users = json::array();
  for (const auto& person : people(db, caller.project_id)) {
    // id is the organisation membership id, which is the value the assign route expects as userId;
    // userId here is the account.
    users.push_back({{"id", person["organisationUserId"]},
                     {"userId", person["id"]},
                     {"name", validation::trim(person["firstName"].get<std::string>() + " " +
                                               person["lastName"].get<std::string>())},
                     {"email", person["email"]},
                     {"avatarUrl", person["avatarUrl"]},
                     {"organisationName", person["organisation"]["name"]},
                     {"templateId", person["projectPermissionTemplateId"]},
                     {"templateName", person["permissionTemplateName"]}});
  }
  return http::ok({{"templates", templates},
                   {"rows", matrix(db, Scope::Project, templates)},
                   {"projectUsers", users},
                   {"assignableTemplateIds", assignable}});
}

// True only when the membership's organisation-level template is an owner template. A membership
// with no template has no joined row and gives false.
bool holds_organisation_owner(store::Connection& db, const std::string& organisation_user_id) {
  return db.exists(
      "SELECT 1 FROM organisation_users ou JOIN permission_templates t ON t.id = ou.template_id "
      "WHERE ou.id = ? AND t.is_owner = 1",
      organisation_user_id);
}

json organisation_page(Call& call) {
  const auto& caller = call.organisation();
  auto& db = call.db();
  const auto& organisation_id = caller.organisation_id;
  // Only host organisations see their base project templates; for the others, both that list and
  // its matrix are empty.
  const bool host = caller.account_type == "host";
  const auto templates = template_records(db, "t.organisation_id = ? AND t.scope = 'organisation'", organisation_id);
  const auto project_templates_list =
      host ? template_records(db, "t.organisation_id = ? AND t.scope = 'project' AND t.project_id IS NULL",
                              organisation_id)
           : json::array();
  const bool owner = holds_organisation_owner(db, *caller.organisation_user_id);
  auto assignable = json::array();
  for (const auto& entry : templates)
    if (owner || !entry["isOwner"].get<bool>()) assignable.push_back(entry["id"]);
  auto users = json::array();
  // The LEFT JOIN keeps members who hold no template; their template id and name come back as
  // null.
  auto rows = db.query(
      "SELECT ou.id, u.id, u.first_name, u.last_name, u.email, u.avatar_url, ou.template_id, t.name "
      "FROM organisation_users ou JOIN users u ON u.id = ou.user_id "
      "LEFT JOIN permission_templates t ON t.id = ou.template_id WHERE ou.organisation_id = ? AND ou.status = 'active' "
      "ORDER BY u.first_name COLLATE NOCASE, u.last_name COLLATE NOCASE",
      organisation_id);
  while (rows.step()) {
    const auto avatar = rows.optional_text(5);
    const auto template_id = rows.optional_text(6);
    const auto template_name = rows.optional_text(7);
    users.push_back({{"id", rows.text(0)},
                     {"userId", rows.text(1)},
                     {"name", validation::trim(rows.text(2) + " " + rows.text(3))},
                     {"email", rows.text(4)},
                     {"avatarUrl", avatar ? json(*avatar) : json(nullptr)},
                     {"organisationName", caller.name},
                     {"templateId", template_id ? json(*template_id) : json(nullptr)},
                     {"templateName", template_name ? json(*template_name) : json(nullptr)}});
  }
  return http::ok({{"templates", templates},
                   {"rows", matrix(db, Scope::Organisation, templates)},
                   {"projectTemplates", project_templates_list},
                   {"projectTemplatePermissions", matrix(db, Scope::Project, project_templates_list)},
                   {"projectPermissions", catalogue_list(Scope::Project)},
                   {"organisationUsers", users},
                   {"isHostAccountType", host},
                   {"assignableTemplateIds", assignable}});
}

// Who may change a template: project templates by the project's permission managers, templates of
// the organisation (the base templates projects see among them) only by the organisation's.
void require_template_right(Call& call, const Template& found) {
  auto& db = call.db();
  const auto& user_id = call.session().user_id;
  // A template tied to a project is judged by project access through its own organisation. Every
  // other template, including base project templates, needs the organisation's permission-manager
  // right.
  if (found.project_id) {
    const auto caller = access::project_access(db, user_id, found.organisation_id, *found.project_id);
    access::require(caller.permissions, "permissions", "can_manage_project_permissions");
    return;
  }
  const auto caller = access::organisation_membership(db, user_id, found.organisation_id);
  access::require(caller.permissions, "permissions", "can_manage_organisation_permissions");
}

// Every template route starts here, so a missing id gives a 404 before any right is checked.
Template existing_template(Call& call) {
  const auto found = find_template(call.db(), call.param("templateId"));
  if (!found) throw HttpError(404, "Template not found");
  return *found;
}

// A name that is blank after trimming gets a form error. The length is counted with
// validation::characters, so 100 is allowed and 101 is refused.
std::string checked_template_name(const json& body) {
  const auto name = validation::trim(http::required_text(body, "name"));
  if (name.empty()) http::fail_form(400, {{"name", {"Template name is required"}}});
  if (validation::characters(name) > 100)
    http::fail_form(400, {{"name", {"Template name must be less than 100 characters"}}});
  return name;
}

// The checked contents of a template body, as read_template returns them.
struct TemplateBody {
  std::string name;
  std::optional<std::string> description;
  std::string icon;
  std::vector<std::string> permissions;
};

// The granted keys of a saved template: entries {id, value}; keys of the other scope are refused.
std::vector<std::string> granted_in(const json& body, Scope scope) {
  // The set drops repeats and keeps keys sorted, so ["b","a","b"] is saved as a, b.
  std::set<std::string> keys;
  for (const auto& entry : http::required_array(body, "permissions")) {
    if (!entry.is_object()) throw HttpError(400, "permissions must be a list of {id, value}");
    const auto id = http::required_text(entry, "id");
    // An entry whose value is false is skipped before the scope check, so an unknown key marked
    // false passes. An entry with no value counts as granted.
    if (!http::optional_bool(entry, "value").value_or(true)) continue;
    const auto keys_of_scope = access::catalogue(scope);
    if (std::none_of(keys_of_scope.begin(), keys_of_scope.end(), [&](const auto& key) { return key.id == id; }))
      throw HttpError(400, id + " is not a " + scope_name(scope) + " permission");
    keys.insert(id);
  }
  return {keys.begin(), keys.end()};
}

// Fields are checked in order (name, description, icon, permissions), and the first failure ends
// the request.
TemplateBody read_template(const json& body, Scope scope) {
  TemplateBody fields;
  fields.name = checked_template_name(body);
  const auto description = validation::trim(http::optional_text(body, "description").value_or(""));
  if (validation::characters(description) > 500)
    http::fail_form(400, {{"description", {"Description must be less than 500 characters"}}});
  // A blank description leaves the optional empty instead of storing "".
  if (!description.empty()) fields.description = description;
  fields.icon = http::optional_text(body, "icon").value_or("Users");
  if (std::find(kIcons.begin(), kIcons.end(), fields.icon) == kIcons.end())
    throw HttpError(400, "icon must be one of the template icons");
  fields.permissions = granted_in(body, scope);
  return fields;
}

// A body may omit scope; when it is given, it must match the scope of the route.
void check_body_scope(const json& body, Scope scope) {
  const auto named = http::optional_text(body, "scope");
  if (named && *named != scope_name(scope)) throw HttpError(400, std::string("scope must be ") + scope_name(scope));
}

json create(Call& call, Scope scope, const std::string& organisation_id, const std::optional<std::string>& project_id) {
  const auto& body = call.body();
  check_body_scope(body, scope);
  // The body is checked before the transaction opens, so a bad body writes nothing.
  const auto fields = read_template(body, scope);
  const access::TemplateFields where{organisation_id, project_id, scope, fields.name, fields.description, fields.icon};
  auto& db = call.db();
  store::Transaction transaction(db);
  const auto id = access::create_template(db, where, fields.permissions, iso_timestamp(call.ctx.now()));
  transaction.commit();
  return http::ok({{"templateId", id}});
}

// With a projectId, the template is tied to that project and needs the project's permission right.
// Without one, it becomes a base project template of the organisation, which needs the
// organisation right and a host account.
json create_project_template(Call& call) {
  const auto& body = call.body();
  auto& db = call.db();
  const auto& user_id = call.session().user_id;
  const auto organisation_id = http::required_text(body, "organisationId");
  const auto project_id = http::optional_text(body, "projectId").value_or("");
  if (!project_id.empty()) {
    const auto caller = access::project_access(db, user_id, organisation_id, project_id);
    access::require(caller.permissions, "permissions", "can_manage_project_permissions");
    return create(call, Scope::Project, organisation_id, project_id);
  }
  const auto caller = access::organisation_membership(db, user_id, organisation_id);
  access::require(caller.permissions, "permissions", "can_manage_organisation_permissions");
  if (caller.account_type != "host") throw HttpError(403, "Only host organisations keep project templates");
  return create(call, Scope::Project, organisation_id, std::nullopt);
}

json create_organisation_template(Call& call) {
  // The organisation comes from the route's access, which is resolved from the request body.
  return create(call, Scope::Organisation, call.organisation().organisation_id, std::nullopt);
}

json update_template(Call& call) {
  const auto found = existing_template(call);
  require_template_right(call, found);
  // The owner check comes after the right check, so a caller without the right gets that refusal
  // first.
  if (found.owner) throw HttpError(403, "The owner template always grants every permission and cannot be edited");
  const auto fields = read_template(call.body(), found.scope);
  auto& db = call.db();
  store::Transaction transaction(db);
  db.run("UPDATE permission_templates SET name = ?, description = ?, icon = ? WHERE id = ?", fields.name,
         fields.description, fields.icon, found.id);
  // The saved set is the whole set: keys left out are revoked.
  db.run("DELETE FROM template_permissions WHERE template_id = ?", found.id);
  // For example, a template granting {a, b, c} saved with {a, d} ends up granting exactly a and d.
  for (const auto& key : fields.permissions)
    db.run("INSERT INTO template_permissions (template_id, permission_id) VALUES (?, ?)", found.id, key);
  transaction.commit();
  return http::ok();
}

// Renaming applies to owner templates too, and runs as a single statement without a transaction.
json rename_template(Call& call) {
  const auto found = existing_template(call);
  require_template_right(call, found);
  const auto name = checked_template_name(call.body());
  call.db().run("UPDATE permission_templates SET name = ? WHERE id = ?", name, found.id);
  return http::ok();
}

json delete_template(Call& call) {
  const auto found = existing_template(call);
  require_template_right(call, found);
  if (found.owner) throw HttpError(403, "The owner template cannot be deleted");
  // Its holders keep their memberships without a template (the references clear themselves).
  call.db().run("DELETE FROM permission_templates WHERE id = ?", found.id);
  return http::ok();
}

json template_permissions(Call& call) {
  const auto found = existing_template(call);
  auto& db = call.db();
  const auto& user_id = call.session().user_id;
  // Visible to the organisation's members and the people of its projects; a project's own
  // templates only to that project's people or the organisation's members.
  const auto standing = access::organisation_access(db, user_id, found.organisation_id);
  // An organisation member may read any of its templates. For a project template, anyone else must
  // pass project_access, which is called only for its check.
  if (found.project_id && !standing.member()) access::project_access(db, user_id, *found.project_id);
  const auto keys = access::granted_keys(db, found.id);
  const std::set<std::string> granted(keys.begin(), keys.end());
  auto list = json::array();
  for (const auto& permission : access::catalogue(found.scope)) {
    list.push_back({{"permissionId", permission.id},
                    {"value", granted.contains(permission.id)},
                    {"permission", permission_record(permission)}});
  }
  return http::ok({{"templatePermissions", list}});
}

// An absent or blank templateId gives nullopt, which clears the person's template in the update.
std::optional<std::string> chosen_template(const json& body) {
  const auto id = http::optional_text(body, "templateId").value_or("");
  return id.empty() ? std::nullopt : std::optional(id);
}

json assign_project_template(Call& call) {
  const auto& caller = call.project();
  const auto& body = call.body();
  const auto target = http::required_text(body, "userId");
  const auto template_id = chosen_template(body);
  auto& db = call.db();
  store::Transaction transaction(db);
  // target is an organisation membership id and must already be on this project.
  if (!db.exists("SELECT 1 FROM project_members WHERE project_id = ? AND organisation_user_id = ?", caller.project_id,
                 target))
    throw HttpError(404, "This person is not in the project");
  // The grant check runs only when a template is given. Clearing the template or choosing a
  // non-owner one makes keep_an_owner check that the project keeps an owner.
  const bool owner_after = template_id && grantable_project_template(db, caller, *template_id).owner;
  if (!owner_after) keep_an_owner(db, caller.project_id, target);
  db.run("UPDATE project_members SET template_id = ? WHERE project_id = ? AND organisation_user_id = ?", template_id,
         caller.project_id, target);
  transaction.commit();
  return http::ok({{"message", "User template updated successfully"}});
}

json assign_organisation_template(Call& call) {
  const auto& caller = call.organisation();
  const auto& body = call.body();
  const auto target = http::required_text(body, "userId");
  const auto template_id = chosen_template(body);
  auto& db = call.db();
  store::Transaction transaction(db);
  if (!db.exists("SELECT 1 FROM organisation_users WHERE id = ? AND organisation_id = ? AND status = 'active'", target,
                 caller.organisation_id))
    throw HttpError(404, "This person is not a member of the organisation");
  bool owner_after = false;
  if (template_id) {
    const auto found = find_template(db, *template_id);
    // The template must belong to this organisation and have organisation scope; a project
    // template is refused even from the same organisation.
    if (!found || found->organisation_id != caller.organisation_id || found->scope != Scope::Organisation)
      throw HttpError(400, "This permission template is not available in this organisation");
    // Only a holder of the organisation owner template can grant it to someone else.
    if (found->owner && !holds_organisation_owner(db, *caller.organisation_user_id))
      throw HttpError(403, "Only a holder of the owner template can grant it");
    owner_after = found->owner;
  }
  // For example, with one owner, demoting them counts 1 and is refused with a 409; with two owners
  // the count is 2 and the change goes through. The count runs only when the target currently
  // holds the owner template.
  if (!owner_after && holds_organisation_owner(db, target) &&
      db.integer("SELECT COUNT(*) FROM organisation_users ou JOIN permission_templates t ON t.id = ou.template_id "
                 "WHERE ou.organisation_id = ? AND ou.status = 'active' AND t.is_owner = 1",
                 caller.organisation_id) <= 1)
    throw HttpError(409, "The organisation must keep at least one person with the owner template");
  db.run("UPDATE organisation_users SET template_id = ? WHERE id = ?", template_id, target);
  transaction.commit();
  return http::ok({{"message", "User template updated successfully"}});
}

}  // namespace

void register_permissions(http::Router& router) {
  using namespace access;
  // Both page routes need the permission-manager right of their scope, taken from the path.
  router.get("/api/project/:organisationId/:projectId/permissions", project_member("can_manage_project_permissions"),
             project_page);
  router.get("/api/organisation/:organisationId/permissions",
             organisation_member("can_manage_organisation_permissions"), organisation_page);
  // The catalogues are open to any signed-in user and depend on nothing but the scope.
  router.get("/api/permissions/project", signed_in(), [](Call&) {
    return http::ok({{"permissions", catalogue_list(Scope::Project)}});
  });
  router.get("/api/permissions/organisation", signed_in(), [](Call&) {
    return http::ok({{"permissions", catalogue_list(Scope::Organisation)}});
  });
  // A template's own record decides who may read or change it.
  router.get("/api/permissions/template/:templateId/permissions", signed_in(), template_permissions);
  // The create-project-template route needs only a session because the handler decides between
  // project and organisation rights from the body.
  router.post("/api/permissions/template/project", signed_in(), create_project_template);
  router.post("/api/permissions/template/organisation",
              organisation_member("can_manage_organisation_permissions").from_body(), create_organisation_template);
  router.put("/api/permissions/template/:templateId", signed_in(), update_template);
  router.patch("/api/permissions/template/:templateId", signed_in(), rename_template);
  router.del("/api/permissions/template/:templateId", signed_in(), delete_template);
  router.put("/api/permissions/project/user-template", project_member("can_manage_project_permissions").from_body(),
             assign_project_template);
  router.put("/api/permissions/organisation/user-template",
             organisation_member("can_manage_organisation_permissions").from_body(), assign_organisation_template);
}

}  // namespace quenby::modules
