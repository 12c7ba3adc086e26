// Project creation and the details and templates set up right after it.
#include "access/access.h"
#include "core/crypto.h"
#include "core/validation.h"
#include "modules/modules.h"
#include "modules/records.h"

namespace quenby::modules {

using http::Call;
using http::HttpError;
using http::json;

namespace {

json add_project_data(Call& call) {
	const auto& session = call.session();
	const auto active = call.db().text("SELECT active_organisation_id FROM users WHERE id = ?", session.user_id);
	if (!active) throw HttpError(404, "No active organisation found");
	return http::ok({{"organisationId", *active}});
}

json create(Call& call) {
	const auto& session = call.session();
	const auto& body = call.body();
	const auto name = validation::trim(http::required_text(body, "name"));
	if (name.size() < 2) throw HttpError(400, "Project name must be at least 2 characters.");
	if (name.size() > 50) throw HttpError(400, "Project name must be less than 50 characters.");
	const auto organisation_id = http::required_text(body, "organisationId");
	auto& db = call.db();
	const auto access = access::organisation_membership(db, session.user_id, organisation_id);
	if (access.account_type != "host") throw HttpError(403, "Only host organisations can create projects");
	access::require(access.permissions, "projects", "can_create_projects");
	const auto owner_template = db.text(
		"SELECT id FROM permission_templates WHERE organisation_id = ? AND scope = 'project' AND project_id IS NULL "
		"AND name = 'Project Owner'",
		organisation_id);

	store::Transaction transaction(db);
	const auto project_id = crypto::random_id();
	db.run("INSERT INTO projects (id, organisation_id, name, date_created) VALUES (?, ?, ?, ?)", project_id, organisation_id,
		name, iso_timestamp(call.ctx.now()));
	db.run("INSERT INTO project_members (project_id, organisation_user_id, template_id, role) VALUES (?, ?, ?, 'Project Owner')",
		project_id, *access.organisation_user_id, owner_template);
	transaction.commit();
	return http::ok({{"projectId", project_id}, {"organisationId", organisation_id}});
}

std::optional<std::string> optional_field(const json& body, const char* field, std::size_t max) {
	auto value = http::optional_text(body, field);
	if (!value) return std::nullopt;
	auto trimmed = validation::trim(*value);
	if (trimmed.size() > max) throw HttpError(400, std::string(field) + " is too long");
	if (trimmed.empty()) return std::nullopt;
	return trimmed;
}

std::optional<std::string> optional_date(const json& body, const char* field) {
	auto value = optional_field(body, field, 10);
	if (value && !validation::is_iso_date(*value)) throw HttpError(400, "Please select a valid date.");
	return value;
}

json save_details(Call& call) {
	const auto& session = call.session();
	auto& db = call.db();
	const auto access = access::project_access(db, session.user_id, call.match(1), call.match(2));
	access::require(access.permissions, "settings", "can_manage_project_settings");
	const auto& body = call.body();
	const auto code = optional_field(body, "projectCode", 50);
	const auto description = optional_field(body, "description", 500);
	const auto start = optional_date(body, "projectStartDate");
	const auto end = optional_date(body, "projectEndDate");
	if (start && end && *end < *start) throw HttpError(400, "End date cannot be before start date");
	// Only the fields sent are changed.
	if (code) db.run("UPDATE projects SET code = ? WHERE id = ?", *code, access.project_id);
	if (description) db.run("UPDATE projects SET description = ? WHERE id = ?", *description, access.project_id);
	if (start) db.run("UPDATE projects SET project_start_date = ? WHERE id = ?", *start, access.project_id);
	if (end) db.run("UPDATE projects SET project_end_date = ? WHERE id = ?", *end, access.project_id);
	return http::ok();
}

json activate_templates(Call& call) {
	const auto& session = call.session();
	auto& db = call.db();
	const auto organisation_id = http::required_text(call.body(), "organisationId");
	const auto access = access::project_access(db, session.user_id, organisation_id, call.match(1));
	access::require(access.permissions, "tools", "can_manage_project_tools");
	// Copied once: a second request changes nothing.
	db.run("UPDATE projects SET templates_activated = 1 WHERE id = ?", access.project_id);
	return http::ok();
}

}  // namespace

void register_projects(http::Router& router) {
	router.get("/api/add-project/data", add_project_data);
	router.post("/api/add-project", create);
	router.patch(R"(/api/([A-Za-z0-9_-]+)/([A-Za-z0-9_-]+)/settings)", save_details);
	router.post(R"(/api/projects/([A-Za-z0-9_-]+)/activate-templates)", activate_templates);
}

}  // namespace quenby::modules
