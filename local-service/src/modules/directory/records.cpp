/*
 * Turns rows from the directory's queries into the JSON records the client reads: permission
 * templates, people and companies. person_record depends on the exact column order that the query
 * in people selects, so the two must change together. companies builds on people. It groups each
 * person's short record under their organisation and notes the earliest join date per
 * organisation. It then adds one entry for each organisation that project_companies returns, with
 * its members, an approval flag and a name-sorted position.
 */
#include "modules/directory/records.h"

#include <algorithm>
#include <map>

#include "core/validation.h"
#include "modules/directory/membership.h"

namespace quenby::modules::directory {
namespace {

// Absent columns become an explicit JSON null, so the key is present in the record either way.
json nullable(const std::optional<std::string>& value) {
  return value ? json(*value) : json(nullptr);
}

}  // namespace

// The order here fixes the indices template_record reads (scope at 4, project_id at 6, is_owner at
// 7), so reordering one means reordering the other.
const char* const kTemplateRecordColumns =
    "t.id, t.name, t.description, t.icon, t.scope, t.organisation_id, t.project_id, t.is_owner, t.date_created";

// isBaseTemplate is derived, not stored: scope "project" with a NULL project_id gives true, while
// scope "project" with a project id, or any other scope, gives false.
json template_record(store::Statement& row) {
  const auto scope = row.text(4);
  const auto project_id = row.optional_text(6);
  return json{{"id", row.text(0)},
              {"name", row.text(1)},
              {"description", nullable(row.optional_text(2))},
              {"icon", row.text(3)},
              {"scope", scope},
              {"organisationId", row.text(5)},
              {"projectId", nullable(project_id)},
              {"isBaseTemplate", scope == "project" && !project_id},
              {"isOwner", row.integer(7) != 0},
              {"dateCreated", row.text(8)}};
}

// Indices 0 to 18 follow the SELECT in people; column 13, read as the organisation's avatarUrl, is
// o.logo there, and avatarStorageKey is emitted as null.
json person_record(store::Statement& row) {
  return json{{"id", row.text(0)},
              {"organisationUserId", row.text(1)},
              {"firstName", row.text(2)},
              {"lastName", row.text(3)},
              {"email", row.text(4)},
              {"jobTitle", nullable(row.optional_text(5))},
              {"phoneNumber", nullable(row.optional_text(6))},
              {"dateOfBirth", nullable(row.optional_text(7))},
              {"avatarStorageKey", nullptr},
              {"avatarUrl", nullable(row.optional_text(8))},
              {"organisation",
               {{"id", row.text(9)},
                {"name", row.text(10)},
                {"description", row.text(11)},
                {"discipline", nullable(row.optional_text(12))},
                {"avatarUrl", nullable(row.optional_text(13))},
                {"dateCreated", row.text(14)}}},
              {"organisationUserStatus", row.text(15)},
              {"projectPermissionTemplateId", nullable(row.optional_text(16))},
              {"permissionTemplateName", nullable(row.optional_text(17))},
              {"dateCreated", row.text(18)}};
}

// Rows are ordered by first then last name ignoring case, with email breaking ties; dateCreated is
// the project membership's join date, or the organisation membership's when that is NULL.
json people(store::Connection& db, const std::string& project_id) {
  auto list = json::array();
  auto rows = db.query(
      "SELECT u.id, ou.id, u.first_name, u.last_name, u.email, u.job_title, u.phone_number, u.date_of_birth, "
      "u.avatar_url, o.id, o.name, o.description, o.discipline, o.logo, o.date_created, ou.status, pm.template_id, "
      "t.name, COALESCE(pm.date_joined, ou.date_joined) "
      "FROM project_members pm JOIN organisation_users ou ON ou.id = pm.organisation_user_id "
      "JOIN users u ON u.id = ou.user_id JOIN organisations o ON o.id = ou.organisation_id "
      "LEFT JOIN permission_templates t ON t.id = pm.template_id WHERE pm.project_id = ? "
      "ORDER BY u.first_name COLLATE NOCASE, u.last_name COLLATE NOCASE, u.email",
      project_id);
  while (rows.step()) list.push_back(person_record(rows));
  return list;
}

json companies(store::Connection& db, const std::string& project_id, const std::string& caller_user_id) {
  // Members by organisation, and when each organisation's first person joined.
  std::map<std::string, json> members;
  // Holds the smallest dateCreated seen per organisation, compared as text.
  std::map<std::string, std::string> joined;
  for (const auto& person : people(db, project_id)) {
    const auto organisation_id = person["organisation"]["id"].get<std::string>();
    // Trimming keeps a blank last name from leaving a trailing space, e.g. "Ann" and "" give
    // "Ann".
    const auto name =
        validation::trim(person["firstName"].get<std::string>() + " " + person["lastName"].get<std::string>());
    members[organisation_id].push_back({{"id", person["organisationUserId"]},
                                        {"name", name},
                                        {"email", person["email"]},
                                        {"organisation", person["organisation"]["name"]},
                                        {"firstName", person["firstName"]},
                                        {"lastName", person["lastName"]},
                                        {"avatarUrl", person["avatarUrl"]},
                                        {"avatarStorageKey", nullptr}});
    const auto date = person["dateCreated"].get<std::string>();
    auto& first = joined[organisation_id];
    // An empty entry means no date yet; with "2024-03-01" then "2024-01-15" the second replaces
    // the first.
    if (first.empty() || date < first) first = date;
  }
  auto list = json::array();
  // Organisations with no members in the project fall back to this date, or to an empty string
  // when the project row is missing.
  const auto project_created = db.text("SELECT date_created FROM projects WHERE id = ?", project_id);
  for (const auto& organisation_id : project_companies(db, project_id)) {
    auto row =
        db.query("SELECT id, name, description, discipline, logo FROM organisations WHERE id = ?", organisation_id);
    // An organisation id with no organisations row is left out of the list.
    if (!row.step()) continue;
    // Checking count first keeps operator[] from inserting an empty entry; organisations without
    // members get an empty array and a memberCount of 0.
    auto people_of = members.count(organisation_id) ? members[organisation_id] : json::array();
    const auto since = joined.count(organisation_id) ? joined[organisation_id] : project_created.value_or("");
    list.push_back({{"id", row.text(0)},
                    {"name", row.text(1)},
                    {"description", row.text(2)},
                    {"discipline", nullable(row.optional_text(3))},
                    {"logoUrl", nullable(row.optional_text(4))},
                    {"accountingLink", nullptr},
                    {"memberCount", people_of.size()},
                    {"members", people_of},
                    {"dateCreated", since},
                    {"requiresApproval", requires_approval(db, organisation_id, caller_user_id)}});
  }
  // Byte-wise comparison, so unlike people's NOCASE order it is case-sensitive: "Zed" sorts before
  // "acme".
  std::sort(list.begin(), list.end(),
            [](const json& a, const json& b) { return a["name"].get<std::string>() < b["name"].get<std::string>(); });
  return list;
}

}  // namespace quenby::modules::directory
