// Search across a project's or an organisation's people, open items and settings pages.
#include "access/access.h"
#include "core/validation.h"
#include "modules/modules.h"

namespace quenby::modules {

using http::Call;
using http::json;

namespace {

constexpr int kPerCategory = 10;

struct Page {
	const char* title;
	const char* url;
	const char* category;
	const char* permission_category;
};

// Addresses are relative to the context, like navigation items.
constexpr Page kProjectPages[] = {
	{"Project Settings", "/settings", "settings", "settings"},
	{"Project Tools", "/tools", "tools", "tools"},
	{"Project Permissions", "/permissions", "admin", "permissions"},
};
constexpr Page kOrganisationPages[] = {
	{"Organisation Settings", "/settings", "settings", "settings"},
	{"Organisation Tools", "/tools", "tools", "tools"},
	{"Organisation Permissions", "/permissions", "admin", "permissions"},
	{"User Applications", "/user-applications", "admin", "user_applications"},
};

const char* category_of(const std::string& type) {
	if (type == "mail") return "mail";
	if (type == "document") return "documents";
	if (type == "contract") return "contracts";
	if (type == "procurement") return "procurement";
	return nullptr;
}

bool contains(const std::string& text, const std::string& query) {
	const auto lower = [](std::string value) {
		for (auto& c : value) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
		return value;
	};
	return lower(text).find(lower(query)) != std::string::npos;
}

void add(json& results, const std::string& category, json entry) {
	auto& list = results[category];
	if (list.is_null()) list = json::array();
	if (list.size() < kPerCategory) list.push_back(std::move(entry));
}

void add_pages(json& results, const auto& pages, const json& permissions, const std::string& query) {
	for (const auto& page : pages) {
		if (!contains(page.title, query) || !access::holds_category(permissions, page.permission_category)) continue;
		add(results, page.category, {{"id", std::string("page:") + page.url}, {"title", page.title}, {"url", page.url},
										 {"category", page.category}});
	}
}

void add_people(json& results, store::Statement rows, const std::string& url) {
	while (rows.step()) {
		add(results, "directory", {{"id", rows.text(0)}, {"title", rows.text(1) + " " + rows.text(2)},
									  {"subtitle", rows.optional_text(3).value_or(rows.text(4))}, {"url", url},
									  {"category", "directory"}});
	}
}

json project_search(Call& call, const std::string& organisation_id, const std::string& project_id, const std::string& query) {
	auto& db = call.db();
	const auto access = access::project_access(db, call.session().user_id, organisation_id, project_id);
	const auto pattern = validation::contains_pattern(query);
	auto results = json::object();
	if (access::holds_category(access.permissions, "directory")) {
		add_people(results,
			db.query("SELECT ou.id, u.first_name, u.last_name, pm.role, u.email FROM project_members pm "
					 "JOIN organisation_users ou ON ou.id = pm.organisation_user_id JOIN users u ON u.id = ou.user_id "
					 "WHERE pm.project_id = ? AND (u.first_name || ' ' || u.last_name LIKE ? ESCAPE '\\' "
					 "OR u.email LIKE ? ESCAPE '\\') ORDER BY u.first_name, u.last_name",
				access.project_id, pattern, pattern),
			"/directory/people");
	}
	auto items = db.query(
		"SELECT id, type, title, status, url FROM open_items WHERE project_id = ? AND title LIKE ? ESCAPE '\\' "
		"ORDER BY due_date",
		access.project_id, pattern);
	while (items.step()) {
		const char* category = category_of(items.text(1));
		if (!category || !access::holds_category(access.permissions, category)) continue;
		add(results, category, {{"id", items.text(0)}, {"title", items.text(2)}, {"subtitle", items.text(3)},
								   {"url", items.text(4)}, {"category", category}});
	}
	if (access.host_member) add_pages(results, kProjectPages, access.permissions, query);
	return results;
}

json organisation_search(Call& call, const std::string& organisation_id, const std::string& query) {
	auto& db = call.db();
	const auto access = access::organisation_access(db, call.session().user_id, organisation_id);
	auto results = json::object();
	if (!access.member()) return results;
	const auto pattern = validation::contains_pattern(query);
	if (access::holds_category(access.permissions, "directory")) {
		add_people(results,
			db.query("SELECT ou.id, u.first_name, u.last_name, u.job_title, u.email FROM organisation_users ou "
					 "JOIN users u ON u.id = ou.user_id WHERE ou.organisation_id = ? AND "
					 "(u.first_name || ' ' || u.last_name LIKE ? ESCAPE '\\' OR u.email LIKE ? ESCAPE '\\') "
					 "ORDER BY u.first_name, u.last_name",
				organisation_id, pattern, pattern),
			"/directory");
	}
	add_pages(results, kOrganisationPages, access.permissions, query);
	return results;
}

json search(Call& call) {
	call.session();
	const auto query = validation::trim(call.query("q"));
	const auto organisation_id = call.query("organisationId");
	const auto project_id = call.query("projectId");
	if (query.size() < 2 || organisation_id.empty()) return http::ok({{"results", json::object()}});
	return http::ok({{"results", project_id.empty() ? organisation_search(call, organisation_id, query)
													  : project_search(call, organisation_id, project_id, query)}});
}

}  // namespace

void register_search(http::Router& router) {
	router.get("/api/search", search);
}

}  // namespace quenby::modules
