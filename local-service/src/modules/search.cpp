// Search across what the user may see in the current organisation or project.
#include "access/access.h"
#include "core/validation.h"
#include "http/encoding.h"
#include "modules/modules.h"

namespace quenby::modules {

using http::Call;
using http::HttpError;
using http::json;

namespace {

// Cap on the entries kept per category; add drops later matches in the same category, so each
// query's ORDER BY decides which eight survive.
constexpr int kPerCategory = 8;

// A page is offered when its title or subtitle contains the query and the caller holds some right
// in permission_category; a host_only page also needs the caller to be on the host side.
struct Page {
  const char* title;
  const char* subtitle;
  const char* url;
  const char* category;
  const char* permission_category;
  bool host_only;
};

// Three of the four project pages are host only, so a non-host project member can find only People
// here.
constexpr Page kProjectPages[]{
    {"Project Settings", "Name, address and dates", "/settings", "settings", "settings", true},
    {"Project Tools", "Templates and tool set-up", "/tools", "tools", "tools", true},
    {"Permissions", "Permission templates of the project", "/permissions", "admin", "permissions", true},
    {"People", "The project directory", "/directory/people", "directory", "directory", false},
};

// In organisation scope, only the tools page is host only.
constexpr Page kOrganisationPages[]{
    {"Organisation Settings", "Name, logo and office", "/settings", "settings", "settings", false},
    {"Organisation Tools", "Templates for new projects", "/tools", "tools", "tools", true},
    {"Permissions", "Permission templates of the organisation", "/permissions", "admin", "permissions", false},
    {"User Applications", "Requests to join the organisation", "/user-applications", "admin", "user_applications",
     false},
};

// Case-insensitive substring test that lowers each byte with std::tolower, so only ASCII letters
// fold; for example, the query "perm" matches "Permissions".
bool matches(const std::string& text, const std::string& query) {
  const auto lower = [](std::string value) {
    for (auto& c : value) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return value;
  };
  return lower(text).find(lower(query)) != std::string::npos;
}

// Nothing is looked up when the trimmed query is shorter than two characters or no organisationId
// is given; the answer is then success with an empty results object. A projectId selects project
// scope; otherwise the organisation scope is used.
json search(Call& call) {
  const auto& session = call.session();
  const auto query = validation::trim(call.query("q"));
  const auto organisation_id = call.query("organisationId");
  const auto project_id = call.query("projectId");
  nlohmann::ordered_json results = nlohmann::ordered_json::object();
  std::map<std::string, nlohmann::ordered_json> found;
  // Appends while the category holds fewer than kPerCategory entries; found[category] creates an
  // empty list on first use.
  const auto add = [&](const std::string& category, nlohmann::ordered_json entry) {
    if (found[category].size() < kPerCategory) found[category].push_back(std::move(entry));
  };
  auto& db = call.db();
  // The query becomes a LIKE pattern, used with ESCAPE '\' in every query below.
  const auto pattern = validation::contains_pattern(query);

  if (query.size() >= 2 && !organisation_id.empty()) {
    json permissions;
    // Starts true but is overwritten in both branches before it is read.
    bool host = true;
    if (!project_id.empty()) {
      // Permissions and host status come from the project membership; each block below runs only
      // when the caller holds some right in its category.
      const auto access = access::project_access(db, session.user_id, organisation_id, project_id);
      permissions = access.permissions;
      host = access.host_member;
      if (access::holds_category(permissions, "directory")) {
        // The pattern is bound once as ?2 and matched against the full name, the email and the
        // member's organisation name; the subtitle shows that organisation.
        auto rows = db.query(
            "SELECT ou.id, u.first_name || ' ' || u.last_name, u.email, o.name FROM project_members pm "
            "JOIN organisation_users ou ON ou.id = pm.organisation_user_id JOIN users u ON u.id = ou.user_id "
            "JOIN organisations o ON o.id = ou.organisation_id WHERE pm.project_id = ? AND "
            "(u.first_name || ' ' || u.last_name LIKE ?2 ESCAPE '\\' OR u.email LIKE ?2 ESCAPE '\\' "
            "OR o.name LIKE ?2 ESCAPE '\\') ORDER BY u.first_name",
            project_id, pattern);
        while (rows.step())
          add("directory", {{"id", rows.text(0)},
                            {"title", rows.text(1)},
                            {"subtitle", rows.text(3)},
                            {"url", "/directory/people?userId=" + rows.text(0)},
                            {"category", "directory"}});
      }
      if (access::holds_category(permissions, "documents")) {
        // Only files whose storage key lies under documents/ count as project documents, listed
        // newest first.
        auto rows = db.query(
            "SELECT id, file_name, content_type FROM files WHERE project_id = ? AND storage_key LIKE 'documents/%' "
            "AND file_name LIKE ? ESCAPE '\\' ORDER BY date_created DESC",
            project_id, pattern);
        while (rows.step())
          add("documents", {{"id", rows.text(0)},
                            {"title", rows.text(1)},
                            {"subtitle", rows.text(2)},
                            {"url", "/documents/register"},
                            {"category", "documents"}});
      }
      for (const auto& page : kProjectPages)
        if ((host || !page.host_only) && access::holds_category(permissions, page.permission_category) &&
            (matches(page.title, query) || matches(page.subtitle, query)))
          add(page.category, {{"id", page.url},
                              {"title", page.title},
                              {"subtitle", page.subtitle},
                              {"url", page.url},
                              {"category", page.category}});
    } else {
      // In organisation scope, host means the organisation's account type is host.
      const auto access = access::organisation_membership(db, session.user_id, organisation_id);
      permissions = access.permissions;
      host = access.account_type == "host";
      if (access::holds_category(permissions, "directory")) {
        // Only active members are searched, and the organisation name is not matched in this
        // scope.
        auto rows = db.query(
            "SELECT ou.id, u.first_name || ' ' || u.last_name, u.email FROM organisation_users ou "
            "JOIN users u ON u.id = ou.user_id WHERE ou.organisation_id = ? AND ou.status = 'active' AND "
            "(u.first_name || ' ' || u.last_name LIKE ?2 ESCAPE '\\' OR u.email LIKE ?2 ESCAPE '\\') ORDER BY "
            "u.first_name",
            organisation_id, pattern);
        while (rows.step())
          add("directory", {{"id", rows.text(0)},
                            {"title", rows.text(1)},
                            {"subtitle", rows.text(2)},
                            {"url", "/directory"},
                            {"category", "directory"}});
      }
      if (access::holds_category(permissions, "documents")) {
        // Organisation documents are files with no project and a storage key under
        // organisation-documents/.
        auto rows = db.query(
            "SELECT id, file_name, content_type FROM files WHERE organisation_id = ? AND project_id IS NULL "
            "AND storage_key LIKE 'organisation-documents/%' AND file_name LIKE ? ESCAPE '\\' ORDER BY date_created "
            "DESC",
            organisation_id, pattern);
        while (rows.step())
          add("documents", {{"id", rows.text(0)},
                            {"title", rows.text(1)},
                            {"subtitle", rows.text(2)},
                            {"url", "/documents"},
                            {"category", "documents"}});
      }
      for (const auto& page : kOrganisationPages)
        if ((host || !page.host_only) && access::holds_category(permissions, page.permission_category) &&
            (matches(page.title, query) || matches(page.subtitle, query)))
          add(page.category, {{"id", page.url},
                              {"title", page.title},
                              {"subtitle", page.subtitle},
                              {"url", page.url},
                              {"category", page.category}});
    }
  }
  // Categories are copied in this fixed order into an ordered_json so the answer keeps that order;
  // empty categories are left out.
  for (const auto* category :
       {"directory", "mail", "documents", "contracts", "procurement", "settings", "tools", "admin"})
    if (!found[category].empty()) results[category] = found[category];
  const nlohmann::ordered_json answer{{"success", true}, {"results", results}};
  // The response is written here and the call marked answered, so the ordered_json key order
  // reaches the client instead of a returned body.
  http::set_json(call.request, call.response, answer.dump());
  call.responded = true;
  return json();
}

}  // namespace

// The scope (organisation or project) is optional and checked once the query is long enough.
void register_search(http::Router& router) {
  // Only sign-in is checked at the route; access to the organisation or project is resolved inside
  // search.
  router.get("/api/search", access::signed_in(), search);
}

}  // namespace quenby::modules
