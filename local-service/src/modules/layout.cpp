// The workspace shell's data: who the user is, what they can reach, and their rights.
#include "access/access.h"
#include "modules/modules.h"
#include "modules/records.h"

namespace quenby::modules {

using http::Call;
using http::HttpError;
using http::json;

namespace {

// Reachable before the address is verified, so it returns only the user's own record and header
// data.
json root_layout(Call& call) {
  const auto& session = call.session();
  auto& db = call.db();
  auto user = user_record(db, session.user_id);
  return http::ok({{"id", session.user_id}, {"user", user}, {"header", header_data(db, session.user_id)}});
}

json organisation_users(store::Connection& db, const std::string& organisation_id) {
  auto users = json::array();
  // Only active members are listed, sorted by first and then last name without regard to case.
  auto rows = db.query(
      "SELECT ou.id, u.id, u.first_name, u.last_name, u.email, u.avatar_url, u.job_title, ou.template_id, ou.role "
      "FROM organisation_users ou JOIN users u ON u.id = ou.user_id WHERE ou.organisation_id = ? AND ou.status = "
      "'active' "
      "ORDER BY u.first_name COLLATE NOCASE, u.last_name COLLATE NOCASE",
      organisation_id);
  while (rows.step()) {
    // id and organisationUserId both carry the membership id; userId is the account's own id.
    users.push_back({{"id", rows.text(0)},
                     {"organisationUserId", rows.text(0)},
                     {"userId", rows.text(1)},
                     {"firstName", rows.text(2)},
                     {"lastName", rows.text(3)},
                     {"email", rows.text(4)},
                     {"avatarUrl", rows.optional_text(5) ? json(*rows.optional_text(5)) : json(nullptr)},
                     {"jobTitle", rows.optional_text(6) ? json(*rows.optional_text(6)) : json(nullptr)},
                     {"templateId", rows.optional_text(7) ? json(*rows.optional_text(7)) : json(nullptr)},
                     {"role", rows.optional_text(8) ? json(*rows.optional_text(8)) : json(nullptr)}});
  }
  return users;
}

json organisation_layout(Call& call) {
  const auto& session = call.session();
  auto& db = call.db();
  const auto& access = call.organisation();
  const auto& organisation_id = access.organisation_id;
  auto projects = json::array();
  // The user's project summaries are filtered to this organisation, and a full record is then
  // loaded for each project.
  for (const auto& project : project_summaries(db, session.user_id))
    if (project["organisationId"] == organisation_id) projects.push_back(project_record(db, project["projectId"]));

  auto templates = json::array();
  std::int64_t pending = 0;
  // Non-members get no templates, no user list and a pending count of 0.
  if (access.member()) {
    auto rows = db.query(
        "SELECT id, name, description, icon FROM permission_templates WHERE organisation_id = ? AND scope = "
        "'organisation' "
        "ORDER BY date_created, name",
        organisation_id);
    while (rows.step()) {
      templates.push_back({{"id", rows.text(0)},
                           {"name", rows.text(1)},
                           {"description", rows.optional_text(2).value_or("")},
                           {"icon", rows.text(3)},
                           {"scope", "organisation"}});
    }
    // The pending count needs the can_review_applications right in the user_applications area.
    if (access::holds(access.permissions, "user_applications", "can_review_applications"))
      pending = db.integer("SELECT COUNT(*) FROM join_applications WHERE organisation_id = ? AND status = 'pending'",
                           organisation_id);
  }
  // With no active organisation set, isUsersPrimaryOrganisation is false.
  const auto active = db.text("SELECT active_organisation_id FROM users WHERE id = ?", session.user_id);
  // isHostAccountType and isHostOrganisation both come from the caller's account type.
  const bool host = access.account_type == "host";
  return http::ok({{"user", user_record(db, session.user_id)},
                   {"users", access.member() ? organisation_users(db, organisation_id) : json::array()},
                   {"organisation", organisation_record(db, organisation_id)},
                   {"projects", projects},
                   {"organisationAccess", access.member()},
                   {"isUsersPrimaryOrganisation", active && *active == organisation_id},
                   {"isHostAccountType", host},
                   {"isHostOrganisation", host},
                   {"orgPermissions", access.permissions},
                   {"pendingApplicationsCount", pending},
                   {"organisationPermissionTemplates", templates}});
}

json project_layout(Call& call) {
  auto& db = call.db();
  const auto& access = call.project();
  // projectAccess is fixed at true because the route is reached only through project_member().
  // pendingApprovalsCount is always 0.
  return http::ok({{"project", project_record(db, access.project_id)},
                   {"projectAccess", true},
                   {"isHostOrganisation", access.host_member},
                   {"projectPermissions", access.permissions},
                   {"pendingApprovalsCount", 0}});
}

json user_organisations(Call& call) {
  const auto& session = call.session();
  auto list = json::array();
  // Only active memberships are listed, ordered by organisation name without regard to case.
  auto rows = call.db().query(
      "SELECT o.id, o.name, o.logo FROM organisation_users ou JOIN organisations o ON o.id = ou.organisation_id "
      "WHERE ou.user_id = ? AND ou.status = 'active' ORDER BY o.name COLLATE NOCASE",
      session.user_id);
  while (rows.step()) {
    const auto logo = rows.optional_text(2);
    list.push_back({{"organisationId", rows.text(0)},
                    {"organisation", {{"name", rows.text(1)}, {"logoUrl", logo ? json(*logo) : json(nullptr)}}}});
  }
  // Returned as a bare array, not wrapped by http::ok like the other answers.
  return list;
}

json set_active(Call& call) {
  const auto& session = call.session();
  const auto& access = call.organisation();
  const auto& organisation_id = access.organisation_id;
  auto& db = call.db();
  // The organisation is the one the guard resolved from the body, so a user can only make active
  // an organisation they are a member of.
  db.run("UPDATE users SET active_organisation_id = ? WHERE id = ?", organisation_id, session.user_id);
  return http::ok({{"message", "Switching to " + access.name + "..."},
                   {"organisationId", organisation_id},
                   {"organisationName", access.name}});
}

}  // namespace

void register_layout(http::Router& router) {
  using namespace access;
  // The verification page's frame reads it before the address is verified.
  router.get("/api/layout", signed_in().unverified_too(), root_layout);
  router.get("/api/organisation/:organisationId/layout", in_organisation(), organisation_layout);
  router.get("/api/project/:organisationId/:projectId/layout", project_member(), project_layout);
  router.get("/api/projects/info/header-data", signed_in(), [](Call& call) {
    const auto& session = call.session();
    auto data = header_data(call.db(), session.user_id);
    // The shared header data, without the userActiveOrganisation entry.
    data.erase("userActiveOrganisation");
    return http::ok(data);
  });
  router.get("/api/organisations/user", signed_in(), user_organisations);
  // from_body() makes the guard read the organisation id from the request body instead of the
  // path.
  router.post("/api/settings/profile/organisation/set-active", organisation_member().from_body(), set_active);
}

}  // namespace quenby::modules
