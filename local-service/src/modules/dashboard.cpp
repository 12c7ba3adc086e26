// The landing screens: the personal, organisation and project dashboards with their cards,
// the project's open items and recent activity, and the generated weather.
#include <array>
#include <cmath>
#include <set>

#include "access/access.h"
#include "core/validation.h"
#include "modules/dashboard_rules.h"
#include "modules/modules.h"
#include "modules/records.h"

namespace quenby::modules {

using http::Call;
using http::HttpError;
using http::json;

namespace {

json nullable(const std::optional<std::string>& value) { return value ? json(*value) : json(nullptr); }

std::string project_prefix(const std::string& organisation_id, const std::string& project_id) {
	return "/" + organisation_id + "/" + project_id;
}

// Service paths are stored relative to the project ("/mail"); the client gets the full route.
std::string item_url(const std::string& prefix, const std::string& url) {
	return url.rfind('/', 0) == 0 && url.rfind("//", 0) != 0 ? prefix + url : url;
}

json mail_statistics(store::Connection& db, const std::string& project_id, std::int64_t now) {
	json statistics = {{"total", 0}, {"overdue", 0}, {"due0to7Days", 0}, {"due7PlusDays", 0}};
	auto rows = db.query("SELECT due_date FROM open_items WHERE project_id = ? AND type = 'mail' AND due_date IS NOT NULL", project_id);
	while (rows.step()) {
		std::int64_t due = 0;
		if (!parse_iso(rows.text(0), due)) continue;
		statistics["total"] = statistics["total"].get<int>() + 1;
		const char* bucket = due < now ? "overdue" : due < now + 7 * kDay ? "due0to7Days" : "due7PlusDays";
		statistics[bucket] = statistics[bucket].get<int>() + 1;
	}
	return statistics;
}

json personal(Call& call) {
	const auto& session = call.session();
	auto& db = call.db();
	const auto now = call.ctx.now();
	auto organisations = json::array();
	auto rows = db.query(
		"SELECT o.id, o.name, o.logo, o.photo_url FROM organisations o WHERE o.id IN ("
		"SELECT organisation_id FROM organisation_users WHERE user_id = ?1 UNION "
		"SELECT p.organisation_id FROM projects p JOIN project_members pm ON pm.project_id = p.id "
		"JOIN organisation_users ou ON ou.id = pm.organisation_user_id WHERE ou.user_id = ?1) "
		"ORDER BY o.name COLLATE NOCASE",
		session.user_id);
	while (rows.step()) {
		json organisation = {{"id", rows.text(0)}, {"name", rows.text(1)}, {"logo", nullable(rows.optional_text(2))},
			{"photoUrl", nullable(rows.optional_text(3))}, {"projects", json::array()}};
		organisations.push_back(organisation);
	}
	for (const auto& summary : project_summaries(db, session.user_id)) {
		const auto record = project_record(db, summary["projectId"]);
		for (auto& organisation : organisations) {
			if (organisation["id"] != record["organisationId"]) continue;
			organisation["projects"].push_back({{"id", record["id"]}, {"name", record["name"]},
				{"description", record["description"]}, {"projectPhoto", record["projectPhotoUrl"]},
				{"dateCreated", record["dateCreated"]},
				{"location", {{"latitude", record["latitude"]}, {"longitude", record["longitude"]}, {"address", record["address"]}}},
				{"mailStatistics", mail_statistics(db, record["id"], now)}});
		}
	}
	auto preferences = db.query("SELECT dashboard_view_mode, dismissed_profile_card FROM users WHERE id = ?", session.user_id);
	preferences.step();
	return http::ok({{"organisations", organisations}, {"user", user_record(db, session.user_id)},
		{"userPreferences", {{"dashboardViewMode", preferences.text(0)}, {"dismissedProfileCard", preferences.integer(1) != 0}}}});
}

json save_preferences(Call& call) {
	const auto& session = call.session();
	const auto& body = call.body();
	auto& db = call.db();
	if (const auto mode = http::optional_text(body, "dashboardViewMode")) {
		static const std::set<std::string> kModes{"list", "tile", "detailed", "map"};
		if (!kModes.contains(*mode)) throw HttpError(400, "Unknown view mode");
		db.run("UPDATE users SET dashboard_view_mode = ? WHERE id = ?", *mode, session.user_id);
	}
	if (http::optional_integer(body, "dismissedProfileCard").value_or(0) == 1)
		db.run("UPDATE users SET dismissed_profile_card = 1 WHERE id = ?", session.user_id);
	return http::ok();
}

json setup_item(const char* id, const char* label, const std::string& href, bool completed) {
	return {{"id", id}, {"label", label}, {"href", href}, {"completed", completed}};
}

json setup_progress(const json& items, bool dismissed) {
	int done = 0;
	for (const auto& item : items) done += item["completed"].get<bool>() ? 1 : 0;
	const int total = static_cast<int>(items.size());
	return {{"dismissed", dismissed}, {"items", items}, {"completed", done}, {"total", total},
		{"percentage", total == 0 ? 100 : (100 * done + total / 2) / total}};
}

json organisation_dashboard(Call& call) {
	const auto& session = call.session();
	auto& db = call.db();
	const auto organisation_id = call.match(1);
	const auto access = access::organisation_access(db, session.user_id, organisation_id);
	const auto organisation = organisation_record(db, organisation_id);
	auto projects = json::array();
	for (const auto& summary : project_summaries(db, session.user_id)) {
		if (summary["organisationId"] != organisation_id) continue;
		const auto record = project_record(db, summary["projectId"]);
		projects.push_back({{"id", record["id"]}, {"name", record["name"]}, {"description", record["description"]},
			{"dateCreated", record["dateCreated"]}});
	}
	const bool admin = access::holds(access.permissions, "settings", "can_manage_organisation_settings");
	json progress = nullptr;
	if (admin) {
		auto flags = db.query("SELECT logo IS NOT NULL, city IS NOT NULL OR street_address1 IS NOT NULL, tool_defaults_created, "
							  "dismissed_setup FROM organisations WHERE id = ?",
			organisation_id);
		flags.step();
		const auto settings = "/" + organisation_id + "/settings";
		auto items = json::array({setup_item("logo", "Add your organisation's logo", settings, flags.integer(0) != 0),
			setup_item("office", "Add your main office address", settings, flags.integer(1) != 0),
			setup_item("tools", "Set up tool defaults", settings, flags.integer(2) != 0)});
		if (access.account_type == "host")
			items.push_back(setup_item("project", "Create your first project", "/add-project", !projects.empty()));
		progress = setup_progress(items, flags.integer(3) != 0);
	}
	const auto active = db.text("SELECT active_organisation_id FROM users WHERE id = ?", session.user_id);
	return http::ok({{"organisation", organisation}, {"organisationPhotoUrl", organisation["photoUrl"]}, {"projects", projects},
		{"accountType", access.account_type}, {"userActiveOrgId", nullable(active)}, {"isOrgAdmin", admin},
		{"setupProgress", progress}});
}

json dismiss_organisation_setup(Call& call) {
	const auto& session = call.session();
	auto& db = call.db();
	const auto access = access::organisation_membership(db, session.user_id, call.match(1));
	db.run("UPDATE organisations SET dismissed_setup = 1 WHERE id = ?", access.organisation_id);
	return http::ok();
}

json team_members(store::Connection& db, const std::string& project_id) {
	auto members = json::array();
	auto rows = db.query(
		"SELECT ou.id, u.first_name, u.last_name, u.email, u.avatar_url, o.name, pm.role FROM project_members pm "
		"JOIN organisation_users ou ON ou.id = pm.organisation_user_id JOIN users u ON u.id = ou.user_id "
		"JOIN organisations o ON o.id = ou.organisation_id WHERE pm.project_id = ? "
		"ORDER BY u.first_name COLLATE NOCASE, u.last_name COLLATE NOCASE",
		project_id);
	while (rows.step()) {
		members.push_back({{"organisationUserId", rows.text(0)}, {"firstName", rows.text(1)}, {"lastName", rows.text(2)},
			{"email", rows.text(3)}, {"avatarUrl", nullable(rows.optional_text(4))}, {"avatarStorageKey", nullptr},
			{"organisationName", rows.text(5)}, {"role", nullable(rows.optional_text(6))}});
	}
	return members;
}

json open_items(store::Connection& db, const std::string& prefix, const std::string& project_id, const std::string& user_id) {
	auto items = json::array();
	auto rows = db.query(
		"SELECT id, type, title, status, due_date, url, assigned_user_id = ? FROM open_items WHERE project_id = ? "
		"ORDER BY due_date IS NULL, due_date",
		user_id, project_id);
	while (rows.step()) {
		items.push_back({{"id", rows.text(0)}, {"type", rows.text(1)}, {"title", rows.text(2)}, {"status", rows.text(3)},
			{"dueDate", nullable(rows.optional_text(4))}, {"url", item_url(prefix, rows.text(5))},
			{"assignedToUser", rows.optional_integer(6).value_or(0) != 0}});
	}
	return items;
}

json recent_activity(store::Connection& db, const std::string& prefix, const std::string& project_id, const std::string& user_id) {
	auto items = json::array();
	auto rows = db.query(
		"SELECT a.id, a.type, a.title, a.action, COALESCE(NULLIF(trim(u.first_name || ' ' || u.last_name), ''), u.email, 'Someone'), "
		"a.timestamp, a.url, a.user_id = ? FROM activity a LEFT JOIN users u ON u.id = a.user_id WHERE a.project_id = ? "
		"ORDER BY a.timestamp DESC LIMIT 200",
		user_id, project_id);
	while (rows.step()) {
		items.push_back({{"id", rows.text(0)}, {"type", rows.text(1)}, {"title", rows.text(2)}, {"action", rows.text(3)},
			{"userName", rows.text(4)}, {"timestamp", rows.text(5)}, {"url", item_url(prefix, rows.text(6))},
			{"assignedToUser", rows.optional_integer(7).value_or(0) != 0}});
	}
	return items;
}

json stored_config(store::Connection& db, const std::string& project_id) {
	const auto text = db.text("SELECT dashboard_config FROM projects WHERE id = ?", project_id);
	auto config = text ? json::parse(*text, nullptr, false) : json::object();
	if (!config.is_object()) config = json::object();
	return config;
}

void store_config(store::Connection& db, const std::string& project_id, const char* field, const json& value) {
	store::Transaction transaction(db);
	auto config = stored_config(db, project_id);
	config[field] = value;
	db.run("UPDATE projects SET dashboard_config = ? WHERE id = ?", config.dump(), project_id);
	transaction.commit();
}

json project_dashboard(Call& call) {
	const auto& session = call.session();
	auto& db = call.db();
	const auto access = access::project_access(db, session.user_id, call.match(1), call.match(2));
	const auto record = project_record(db, access.project_id);
	const auto prefix = project_prefix(access.organisation_id, access.project_id);
	const auto message = db.text("SELECT dashboard_message FROM projects WHERE id = ?", access.project_id);
	auto flags = db.query("SELECT dismissed_setup, templates_activated, description IS NOT NULL, city IS NOT NULL, "
						  "(SELECT COUNT(*) FROM project_members WHERE project_id = projects.id) FROM projects WHERE id = ?",
		access.project_id);
	flags.step();
	json progress = nullptr;
	if (access::holds(access.permissions, "settings", "can_manage_project_settings")) {
		const auto settings = prefix + "/settings";
		progress = setup_progress(json::array({setup_item("details", "Add project details", settings, flags.integer(2) != 0),
									  setup_item("address", "Add the project address", settings, flags.integer(3) != 0),
									  setup_item("templates", "Activate organisation templates", prefix + "/settings",
										  flags.integer(1) != 0),
									  setup_item("team", "Add people to the project", prefix + "/directory/people/add",
										  flags.integer(4) > 1)}),
			flags.integer(0) != 0);
	}
	auto config = stored_config(db, access.project_id);
	json dashboard_config = {{"layout", config.value("layout", json::array())},
		{"customLinks", config.value("customLinks", json::array())}};
	if (config.contains("visibleTeamMembers")) dashboard_config["visibleTeamMembers"] = config["visibleTeamMembers"];
	return http::ok({{"project", record}, {"projectPhotoUrl", record["projectPhotoUrl"]}, {"projectAddress", record["address"]},
		{"teamMembers", team_members(db, access.project_id)},
		{"openItems", open_items(db, prefix, access.project_id, session.user_id)},
		{"recentActivity", recent_activity(db, prefix, access.project_id, session.user_id)},
		{"dashboardMessage", {{"content", message.value_or("")}}}, {"dashboardConfig", dashboard_config},
		{"setupProgress", progress}});
}

json dismiss_project_setup(Call& call) {
	const auto access = access::project_access(call.db(), call.session().user_id, call.match(1));
	call.db().run("UPDATE projects SET dismissed_setup = 1 WHERE id = ?", access.project_id);
	return http::ok();
}

json save_links(Call& call) {
	auto& db = call.db();
	const auto access = access::project_access(db, call.session().user_id, call.match(1));
	const auto links = dashboard::checked_links(http::required_array(call.body(), "customLinks"));
	if (!links.ok()) throw HttpError(400, links.error);
	store_config(db, access.project_id, "customLinks", links.value);
	return http::ok();
}

json save_message(Call& call) {
	auto& db = call.db();
	const auto access = access::project_access(db, call.session().user_id, call.match(1));
	const auto content = http::required_text(call.body(), "content");
	if (content.size() > 100'000) throw HttpError(400, "The message is too long");
	db.run("UPDATE projects SET dashboard_message = ? WHERE id = ?", content, access.project_id);
	return http::ok();
}

json save_layout(Call& call) {
	auto& db = call.db();
	const auto access = access::project_access(db, call.session().user_id, call.match(1));
	const auto layout = dashboard::checked_layout(http::required_array(call.body(), "layout"));
	if (!layout.ok()) throw HttpError(400, layout.error);
	store_config(db, access.project_id, "layout", layout.value);
	return http::ok();
}

json save_team(Call& call) {
	auto& db = call.db();
	const auto access = access::project_access(db, call.session().user_id, call.match(1));
	const auto& list = http::required_array(call.body(), "visibleTeamMembers");
	auto ids = json::array();
	for (const auto& id : list) {
		if (!id.is_string()) throw HttpError(400, "Team members are given by their ids");
		if (!db.exists("SELECT 1 FROM project_members WHERE project_id = ? AND organisation_user_id = ?", access.project_id,
				id.get<std::string>()))
			throw HttpError(400, "Only the project's people can be shown");
		ids.push_back(id);
	}
	store_config(db, access.project_id, "visibleTeamMembers", ids);
	return http::ok();
}

json weather(Call& call) {
	auto& db = call.db();
	const auto access = access::project_access(db, call.session().user_id, call.match(1));
	auto row = db.query("SELECT city, latitude FROM projects WHERE id = ?", access.project_id);
	row.step();
	if (!row.optional_text(0)) return http::ok({{"hasAddress", false}, {"message", "No address configured"}});
	return http::ok({{"hasAddress", true},
		{"weather", dashboard::generated_forecast(access.project_id, row.optional_real(1).value_or(-33.9), call.ctx.now(), 14)}});
}

json open_items_page(Call& call) {
	const auto& session = call.session();
	auto& db = call.db();
	const auto access = access::project_access(db, session.user_id, call.match(1), call.match(2));
	return http::ok({{"openItemsData", open_items(db, project_prefix(access.organisation_id, access.project_id),
										   access.project_id, session.user_id)}});
}

json recent_activity_page(Call& call) {
	const auto& session = call.session();
	auto& db = call.db();
	const auto access = access::project_access(db, session.user_id, call.match(1), call.match(2));
	return http::ok({{"recentActivityData", recent_activity(db, project_prefix(access.organisation_id, access.project_id),
												 access.project_id, session.user_id)}});
}

}  // namespace

void register_dashboard(http::Router& router) {
	constexpr const char* kId = "([A-Za-z0-9_-]+)";
	const std::string id = kId;
	router.get("/api/dashboard", personal);
	router.post("/api/settings/dashboard/preferences", save_preferences);
	router.get("/api/organisation/" + id + "/dashboard", organisation_dashboard);
	router.post("/api/organisation/" + id + "/dismiss-setup", dismiss_organisation_setup);
	router.get("/api/project/" + id + "/" + id + "/dashboard", project_dashboard);
	router.get("/api/project/" + id + "/" + id + "/open-items", open_items_page);
	router.get("/api/project/" + id + "/" + id + "/recent-activity", recent_activity_page);
	router.post("/api/projects/" + id + "/dismiss-setup", dismiss_project_setup);
	router.post("/api/projects/" + id + "/dashboard/links", save_links);
	router.post("/api/projects/" + id + "/dashboard/message", save_message);
	router.post("/api/projects/" + id + "/dashboard/layout", save_layout);
	router.post("/api/projects/" + id + "/dashboard/team", save_team);
	router.get("/api/weather/" + id, weather);
}

}  // namespace quenby::modules
