// Creating a project in the active organisation and its first settings.
#include "access/access.h"
#include "core/crypto.h"
#include "core/time.h"
#include "core/validation.h"
#include "modules/documents/documents.h"
#include "modules/modules.h"
#include "modules/records.h"

namespace quenby::modules {

using http::Call;
using http::HttpError;
using http::json;

namespace {

json add_project_data(Call& call) {
  const auto& session = call.session();
  // Returns the active organisation only while the user is still an active member of it. Otherwise
  // the join drops the row and organisationId is null.
  const auto active = call.db().text(
      "SELECT u.active_organisation_id FROM users u JOIN organisation_users ou "
      "ON ou.organisation_id = u.active_organisation_id AND ou.user_id = u.id AND ou.status = 'active' WHERE u.id = ?",
      session.user_id);
  return http::ok({{"organisationId", active ? json(*active) : json(nullptr)}});
}

json add_project(Call& call) {
  const auto& access = call.organisation();
  const auto& organisation_id = access.organisation_id;
  // Length is counted by validation::characters after trimming. For example, "  A  " trims to "A",
  // length 1, and is refused. Lengths from 2 to 50 pass.
  const auto name = validation::trim(http::required_text(call.body(), "name"));
  const auto length = validation::characters(name);
  if (length < 2) http::fail_form(400, {{"name", {"Project name must be at least 2 characters."}}});
  if (length > 50) http::fail_form(400, {{"name", {"Project name must be less than 50 characters."}}});
  auto& db = call.db();
  // These checks run on top of the route's can_create_projects permission. The organisation must
  // be a host and also have its own can_create_projects flag set.
  if (access.account_type != "host") throw HttpError(403, "Only host organisations can create projects");
  if (db.integer("SELECT can_create_projects FROM organisations WHERE id = ?", organisation_id) == 0)
    throw HttpError(403, "This organisation cannot create projects");
  // The organisation's project-scope owner template. When none exists, the result is empty and the
  // member row is written with no template id.
  const auto owner_template = db.text(
      "SELECT id FROM permission_templates WHERE organisation_id = ? AND scope = 'project' AND project_id IS NULL "
      "AND is_owner = 1",
      organisation_id);

  // The project and its creator's owner membership are written together. A failure in either
  // leaves neither row behind.
  store::Transaction transaction(db);
  const auto project_id = crypto::random_id();
  db.run("INSERT INTO projects (id, organisation_id, name, date_created) VALUES (?, ?, ?, ?)", project_id,
         organisation_id, name, iso_timestamp(call.ctx.now()));
  db.run(
      "INSERT INTO project_members (project_id, organisation_user_id, template_id, role, date_joined) "
      "VALUES (?, ?, ?, 'Project Owner', ?)",
      project_id, *access.organisation_user_id, owner_template, iso_timestamp(call.ctx.now()));
  transaction.commit();
  return http::ok({{"projectId", project_id}, {"organisationId", organisation_id}});
}

json update_settings(Call& call) {
  auto& db = call.db();
  const auto& access = call.project();
  const auto& body = call.body();
  const auto code = http::optional_text(body, "projectCode");
  const auto description = http::optional_text(body, "description");
  const auto start = http::optional_text(body, "projectStartDate");
  const auto end = http::optional_text(body, "projectEndDate");
  // Only the first ten characters are checked as a date. A value with a time part after its
  // YYYY-MM-DD prefix passes and is stored as that prefix alone.
  for (const auto& [field, value] : {std::pair{"projectStartDate", start}, std::pair{"projectEndDate", end}})
    if (value && !value->empty() && !validation::is_iso_date(value->substr(0, 10)))
      throw HttpError(400, std::string(field) + " must be a date (YYYY-MM-DD)");
  if (code && validation::characters(*code) > 50) throw HttpError(400, "projectCode must be at most 50 characters");
  // Comparing YYYY-MM-DD text orders it by date. The check applies only when both dates are sent
  // in the same request.
  if (start && end && !start->empty() && !end->empty() && end->substr(0, 10) < start->substr(0, 10))
    throw HttpError(400, "End date cannot be before start date");
  // COALESCE keeps stored values for fields left out of the body. An empty string is not null, so
  // it overwrites the stored value.
  db.run(
      "UPDATE projects SET code = COALESCE(?, code), description = COALESCE(?, description), "
      "project_start_date = COALESCE(?, project_start_date), project_end_date = COALESCE(?, project_end_date) WHERE id "
      "= ?",
      code, description, start ? std::optional(start->substr(0, 10)) : std::nullopt,
      end ? std::optional(end->substr(0, 10)) : std::nullopt, access.project_id);
  // Answers with the re-read project, so the client sees the stored values after the update.
  return http::ok({{"project", project_record(db, access.project_id)}});
}

json activate_templates(Call& call) {
  auto& db = call.db();
  const auto& project = call.project();
  // The flag and the document templates change together, so templates_activated is never set
  // without the activation having completed.
  store::Transaction transaction(db);
  db.run("UPDATE projects SET templates_activated = 1 WHERE id = ?", project.project_id);
  documents::activate_all_templates(db, project.organisation_id, project.project_id);
  transaction.commit();
  return http::ok();
}

}  // namespace

void register_projects(http::Router& router) {
  using namespace access;
  router.get("/api/add-project/data", signed_in(), add_project_data);
  router.post("/api/add-project", organisation_member("can_create_projects").from_body(), add_project);
  router.patch("/api/:organisationId/:projectId/settings", project_member("can_manage_project_settings"),
               update_settings);
  router.post("/api/projects/:projectId/activate-templates", project_member("can_manage_project_tools").from_body(),
              activate_templates);
}

}  // namespace quenby::modules
