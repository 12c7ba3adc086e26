/*
 * Builds the JSON shapes the client reads for a user, an organisation, a project and the page
 * header, each from one or a few queries on the given connection. Database nulls reach the client
 * as JSON null through the nullable helpers, while columns read with text() are sent as they are.
 * The single-record builders throw an HttpError when their row is absent (401 for the user, 404
 * for the others), whereas the list builders return empty arrays. header_data reuses
 * project_summaries and the access module's permission map, so it reads the same membership tables
 * the other functions read.
 */
#include "modules/records.h"

#include "access/access.h"
#include "http/api.h"

namespace quenby::modules {
namespace {
// Maps an absent value to JSON null and a present one to its string; an empty string stays an
// empty string.
json nullable(const std::optional<std::string>& value) {
  return value ? json(*value) : json(nullptr);
}
// Same mapping for numeric columns such as latitude and longitude.
json nullable(const std::optional<double>& value) {
  return value ? json(*value) : json(nullptr);
}
}  // namespace

// Reads the user row and its active organisation's name in one query; the LEFT JOIN keeps the user
// when no active organisation is set, leaving organisationId and orgName null.
json user_record(store::Connection& db, const std::string& user_id) {
  auto row = db.query(
      "SELECT u.id, u.first_name, u.last_name, u.email, u.active_organisation_id, o.name, u.verified, u.avatar_url, "
      "u.job_title, u.phone_number, u.time_zone, u.date_of_birth FROM users u "
      "LEFT JOIN organisations o ON o.id = u.active_organisation_id WHERE u.id = ?",
      user_id);
  // No row means the session's user is gone, so the call fails with 401 rather than 404.
  if (!row.step()) throw http::HttpError(401, "Not signed in");
  json record{{"id", row.text(0)},
              {"firstName", row.text(1)},
              {"lastName", row.text(2)},
              {"email", row.text(3)},
              {"organisationId", nullable(row.optional_text(4))},
              {"orgName", nullable(row.optional_text(5))},
              {"verified", row.integer(6) != 0},
              {"avatarUrl", nullable(row.optional_text(7))},
              {"avatarStorageKey", nullptr},
              {"jobTitle", nullable(row.optional_text(8))},
              {"phoneNumber", nullable(row.optional_text(9))},
              {"timeZone", nullable(row.optional_text(10))},
              {"dateOfBirth", nullable(row.optional_text(11))}};
  // A linked provider shows as its id and address; the stand-in providers know an account by its address.
  for (const char* provider : {"google", "microsoft", "apple"}) {
    // Each of the three providers starts with both keys null, so the client sees all six keys even
    // when nothing is linked.
    record[std::string(provider) + "Id"] = nullptr;
    record[std::string(provider) + "Email"] = nullptr;
  }
  auto links = db.query("SELECT provider, email FROM provider_identities WHERE user_id = ?", user_id);
  while (links.step()) {
    record[links.text(0) + "Id"] = links.text(1);
    record[links.text(0) + "Email"] = links.text(1);
  }
  return record;
}

// The last column counts the organisation's active memberships through a correlated subquery and
// is sent as members.
json organisation_record(store::Connection& db, const std::string& organisation_id) {
  auto row = db.query(
      "SELECT id, name, business_number, description, account_type, discipline, mail_prefix, logo, photo_url, "
      "street_address1, city, state, postal_code, country, date_created, can_create_projects, "
      "(SELECT COUNT(*) FROM organisation_users WHERE organisation_id = organisations.id AND status = 'active') "
      "FROM organisations WHERE id = ?",
      organisation_id);
  if (!row.step()) throw http::HttpError(404, "Organisation not found");
  // The one stored logo value is sent under logo, logoUrl and avatarUrl alike.
  const auto logo = nullable(row.optional_text(7));
  // The address name is a fixed label here, not the stored office name, and both accounting fields
  // are always null.
  return json{{"id", row.text(0)},
              {"name", row.text(1)},
              {"businessNumber", row.text(2)},
              {"description", row.text(3)},
              {"accountType", row.text(4)},
              {"discipline", nullable(row.optional_text(5))},
              {"mailPrefix", nullable(row.optional_text(6))},
              {"logo", logo},
              {"logoUrl", logo},
              {"avatarUrl", logo},
              {"photoUrl", nullable(row.optional_text(8))},
              {"address",
               {{"name", "Main Office"},
                {"streetAddress1", nullable(row.optional_text(9))},
                {"city", nullable(row.optional_text(10))},
                {"state", nullable(row.optional_text(11))},
                {"postalCode", nullable(row.optional_text(12))},
                {"country", nullable(row.optional_text(13))}}},
              {"dateCreated", row.text(14)},
              {"canCreateProjects", row.integer(15) != 0},
              {"members", row.integer(16)},
              {"accountingProvider", nullptr},
              {"accountingConnectedAt", nullptr}};
}

// The inner JOIN makes a project whose organisation row is missing read as not found too.
json project_record(store::Connection& db, const std::string& project_id) {
  auto row = db.query(
      "SELECT p.id, p.organisation_id, o.name, p.name, p.code, p.description, p.project_start_date, "
      "p.project_end_date, p.project_type, p.project_status, p.logo, p.photo_url, p.street_address1, p.city, "
      "p.state, p.postal_code, p.country, p.latitude, p.longitude, p.date_created "
      "FROM projects p JOIN organisations o ON o.id = p.organisation_id WHERE p.id = ?",
      project_id);
  if (!row.step()) throw http::HttpError(404, "Project not found");
  // The project id is sent twice, as projectId and id; coordinates come through optional_real, so
  // a null column stays null instead of becoming 0.
  return json{{"projectId", row.text(0)},
              {"id", row.text(0)},
              {"organisationId", row.text(1)},
              {"organisationName", row.text(2)},
              {"name", row.text(3)},
              {"code", nullable(row.optional_text(4))},
              {"description", nullable(row.optional_text(5))},
              {"projectStartDate", nullable(row.optional_text(6))},
              {"projectEndDate", nullable(row.optional_text(7))},
              {"projectType", nullable(row.optional_text(8))},
              {"projectStatus", nullable(row.optional_text(9))},
              {"logo", nullable(row.optional_text(10))},
              {"projectPhotoUrl", nullable(row.optional_text(11))},
              {"address",
               {{"streetAddress1", nullable(row.optional_text(12))},
                {"city", nullable(row.optional_text(13))},
                {"state", nullable(row.optional_text(14))},
                {"postalCode", nullable(row.optional_text(15))},
                {"country", nullable(row.optional_text(16))}}},
              {"latitude", nullable(row.optional_real(17))},
              {"longitude", nullable(row.optional_real(18))},
              {"dateCreated", row.text(19)}};
}

// Lists every project where any of the user's organisation memberships has a project_members row;
// membership status is not filtered here. Sorted case-insensitively by organisation name, then
// project name; an empty array when there is none.
json project_summaries(store::Connection& db, const std::string& user_id) {
  auto projects = json::array();
  auto rows = db.query(
      "SELECT p.id, p.organisation_id, o.name, p.name, p.logo FROM projects p "
      "JOIN organisations o ON o.id = p.organisation_id WHERE p.id IN (SELECT pm.project_id FROM project_members pm "
      "JOIN organisation_users ou ON ou.id = pm.organisation_user_id WHERE ou.user_id = ?) "
      "ORDER BY o.name COLLATE NOCASE, p.name COLLATE NOCASE",
      user_id);
  while (rows.step()) {
    projects.push_back({{"projectId", rows.text(0)},
                        {"organisationId", rows.text(1)},
                        {"organisationName", rows.text(2)},
                        {"name", rows.text(3)},
                        {"logo", nullable(rows.optional_text(4))}});
  }
  return projects;
}

// Builds the header in three parts: the user's active memberships, their project summaries and
// their active organisation.
json header_data(store::Connection& db, const std::string& user_id) {
  auto organisations = json::array();
  auto rows = db.query(
      "SELECT o.id, o.name, o.logo FROM organisation_users ou JOIN organisations o ON o.id = ou.organisation_id "
      "WHERE ou.user_id = ? AND ou.status = 'active' ORDER BY o.name COLLATE NOCASE",
      user_id);
  while (rows.step())
    organisations.push_back({{"id", rows.text(0)}, {"name", rows.text(1)}, {"logo", nullable(rows.optional_text(2))}});

  // Stays null unless the user's active organisation also has an active membership row for this
  // user, as the inner joins require.
  json active = nullptr;
  auto row = db.query(
      "SELECT o.id, o.name, o.logo, o.account_type, o.can_create_projects, ou.template_id FROM users u "
      "JOIN organisations o ON o.id = u.active_organisation_id "
      "JOIN organisation_users ou ON ou.organisation_id = o.id AND ou.user_id = u.id AND ou.status = 'active' "
      "WHERE u.id = ?",
      user_id);
  if (row.step()) {
    // The template column is passed as optional, since a membership may have no template.
    const auto permissions = access::permission_map(db, row.optional_text(5));
    // All three conditions must hold: a host account type, the organisation's can_create_projects
    // flag and the projects/can_create_projects permission. For example, a host organisation with
    // the flag set but a template lacking that key gives false.
    const bool can_create =
        row.text(3) == "host" && row.integer(4) != 0 && access::holds(permissions, "projects", "can_create_projects");
    active = {{"id", row.text(0)},
              {"name", row.text(1)},
              {"logo", nullable(row.optional_text(2))},
              {"accountType", row.text(3)},
              {"canCreateProjects", can_create}};
  }
  return json{{"organisations", organisations},
              {"projects", project_summaries(db, user_id)},
              {"userActiveOrganisation", active}};
}

}  // namespace quenby::modules
