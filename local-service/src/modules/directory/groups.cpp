// A project's companies and its distribution groups: named lists of the project's people that
// mail sends to. A member is a place on the project; leaving the project leaves every group.
#include <map>

#include "core/crypto.h"
#include "core/time.h"
#include "core/validation.h"
#include "modules/directory/membership.h"
#include "modules/directory/records.h"
#include "modules/modules.h"

namespace quenby::modules {

using http::Call;
using http::HttpError;
using http::json;
using namespace directory;

namespace {

// Turns an absent text into JSON null.
json nullable(const std::optional<std::string>& value) {
  return value ? json(*value) : json(nullptr);
}

// The list from companies is nested one level deeper, under organisations.organisations.
json companies_page(Call& call) {
  const auto& caller = call.project();
  return http::ok(
      {{"organisations", {{"organisations", companies(call.db(), caller.project_id, call.session().user_id)}}}});
}

// The trailing space lets callers append a WHERE clause directly. member_record reads these seven
// columns by position, so their order must stay in step with it.
constexpr const char* kMemberColumns =
    "SELECT m.id, m.organisation_user_id, u.id, u.first_name, u.last_name, u.email, u.avatar_url "
    "FROM distribution_group_members m JOIN organisation_users ou ON ou.id = m.organisation_user_id "
    "JOIN users u ON u.id = ou.user_id ";

json member_record(store::Statement& row) {
  return json{{"id", row.text(0)},
              {"organisationUserId", row.text(1)},
              {"user",
               {{"id", row.text(2)},
                {"firstName", row.text(3)},
                {"lastName", row.text(4)},
                {"email", row.text(5)},
                {"avatarUrl", nullable(row.optional_text(6))},
                {"avatarStorageKey", nullptr}}}};
}

// Orders by first name, then last name, both ignoring case, with email breaking ties.
json group_members(store::Connection& db, const std::string& group_id) {
  auto list = json::array();
  auto rows = db.query(std::string(kMemberColumns) +
                           "WHERE m.group_id = ? ORDER BY u.first_name COLLATE NOCASE, u.last_name COLLATE NOCASE, "
                           "u.email",
                       group_id);
  while (rows.step()) list.push_back(member_record(rows));
  return list;
}

// memberCount is the size of the fetched member list, so it always agrees with members.
json group_record(store::Connection& db, const std::string& group_id) {
  auto row = db.query("SELECT id, name, description, date_created FROM distribution_groups WHERE id = ?", group_id);
  row.step();
  auto members = group_members(db, group_id);
  return json{{"id", row.text(0)},
              {"name", row.text(1)},
              {"description", nullable(row.optional_text(2))},
              {"memberCount", members.size()},
              {"members", members},
              {"dateCreated", row.text(3)}};
}

// The project's people by organisation, for the member pickers here and in mail.
json users_by_organisation(store::Connection& db, const std::string& project_id) {
  // People are grouped by organisation name in a std::map, so the list comes out sorted by name.
  // People without an organisation fall under "", which sorts first.
  std::map<std::string, json> by_name;
  for (const auto& person : people(db, project_id)) {
    const auto& organisation = person["organisation"];
    auto& users = by_name[organisation.is_null() ? "" : organisation["name"].get<std::string>()];
    users.push_back({{"organisationUserId", person["organisationUserId"]},
                     {"id", person["id"]},
                     {"firstName", person["firstName"]},
                     {"lastName", person["lastName"]},
                     {"email", person["email"]},
                     {"avatarUrl", person["avatarUrl"]},
                     {"avatarStorageKey", nullptr}});
  }
  auto list = json::array();
  for (auto& [name, users] : by_name) list.push_back({{"name", name}, {"users", users}});
  return list;
}

// Groups are listed oldest first, with ties broken by name. Each group_record call runs two more
// queries.
json groups_page(Call& call) {
  const auto& caller = call.project();
  auto& db = call.db();
  auto groups = json::array();
  auto rows = db.query("SELECT id FROM distribution_groups WHERE project_id = ? ORDER BY date_created, name",
                       caller.project_id);
  while (rows.step()) groups.push_back(group_record(db, rows.text(0)));
  return http::ok({{"groups", groups},
                   {"usersByOrg", users_by_organisation(db, caller.project_id)},
                   {"projectId", caller.project_id},
                   {"organisationId", caller.organisation_id}});
}

struct GroupFields {
  std::string name;
  std::optional<std::string> description;
};

// Name and description are trimmed first, and a missing name counts as empty. Problems are
// collected per field before fail_form is called with 400, so one answer can report both an empty
// name and an over-long description. A description that is empty after trimming stays nullopt and
// is stored as NULL.
GroupFields read_group(const json& body) {
  GroupFields fields{validation::trim(http::optional_text(body, "name").value_or("")), std::nullopt};
  json errors = json::object();
  if (fields.name.empty()) errors["name"] = {"Group name is required"};
  check_length(errors, "name", fields.name, 100, "Group name must be less than 100 characters");
  const auto description = validation::trim(http::optional_text(body, "description").value_or(""));
  check_length(errors, "description", description, 500, "Description must be less than 500 characters");
  if (!errors.empty()) http::fail_form(400, errors);
  if (!description.empty()) fields.description = description;
  return fields;
}

// A route naming only the group: the caller must be on the group's project, and hold the right to
// add people when changing it.
struct GroupAccess {
  std::string group_id;
  std::string project_id;
};

// A group id that matches no row answers 404 before any access check. The caller's access is then
// looked up for the group's own project, and change also requires the directory can_add_people
// right.
GroupAccess group_access(Call& call, bool change) {
  auto& db = call.db();
  const auto group_id = call.param("groupId");
  const auto project_id = db.text("SELECT project_id FROM distribution_groups WHERE id = ?", group_id);
  if (!project_id) throw HttpError(404, "Distribution group not found");
  const auto caller = access::project_access(db, call.session().user_id, *project_id);
  if (change) access::require(caller.permissions, "directory", "can_add_people");
  return {group_id, *project_id};
}

// The project comes from the route's access guard. The creator is the session user and the
// creation time is the context's now.
json create_group(Call& call) {
  const auto& caller = call.project();
  const auto fields = read_group(call.body());
  auto& db = call.db();
  const auto id = crypto::random_id();
  db.run(
      "INSERT INTO distribution_groups (id, project_id, name, description, created_by, date_created) "
      "VALUES (?, ?, ?, ?, ?, ?)",
      id, caller.project_id, fields.name, fields.description, call.session().user_id, iso_timestamp(call.ctx.now()));
  return http::ok({{"group", group_record(db, id)}, {"message", "Distribution group created successfully"}});
}

// Both columns are replaced, so a body without a description clears the stored one.
json update_group(Call& call) {
  const auto place = group_access(call, true);
  const auto fields = read_group(call.body());
  auto& db = call.db();
  db.run("UPDATE distribution_groups SET name = ?, description = ? WHERE id = ?", fields.name, fields.description,
         place.group_id);
  return http::ok(
      {{"group", group_record(db, place.group_id)}, {"message", "Distribution group updated successfully"}});
}

json delete_group(Call& call) {
  const auto place = group_access(call, true);
  call.db().run("DELETE FROM distribution_groups WHERE id = ?", place.group_id);
  return http::ok({{"message", "Distribution group deleted successfully"}});
}

// Every entry must be a string and the list must not be empty, so ["a", 1] and [] are both
// refused.
std::vector<std::string> text_list(const json& body, const char* field, const char* empty_message) {
  std::vector<std::string> ids;
  for (const auto& id : http::required_array(body, field)) {
    if (!id.is_string()) throw HttpError(400, std::string(field) + " must be a list of texts");
    ids.push_back(id.get<std::string>());
  }
  if (ids.empty()) throw HttpError(400, empty_message);
  return ids;
}

// The batch runs in one transaction and reaches commit only after every id passes, so a single id
// that is not on the project refuses the request. Ids already in the group are skipped. An id
// repeated in one request is skipped the second time, because the first insert is already visible
// inside the transaction.
json add_members(Call& call) {
  const auto place = group_access(call, true);
  const auto ids = text_list(call.body(), "organisationUserIds", "Please select at least one user");
  auto& db = call.db();
  const auto now = iso_timestamp(call.ctx.now());
  store::Transaction transaction(db);
  auto added = json::array();
  for (const auto& organisation_user_id : ids) {
    if (!db.exists("SELECT 1 FROM project_members WHERE project_id = ? AND organisation_user_id = ?", place.project_id,
                   organisation_user_id))
      throw HttpError(400, "Only members of this project can join its groups");
    if (db.exists("SELECT 1 FROM distribution_group_members WHERE group_id = ? AND organisation_user_id = ?",
                  place.group_id, organisation_user_id))
      continue;
    const auto id = crypto::random_id();
    db.run(
        "INSERT INTO distribution_group_members (id, group_id, project_id, organisation_user_id, date_created) "
        "VALUES (?, ?, ?, ?, ?)",
        id, place.group_id, place.project_id, organisation_user_id, now);
    // The new row is read back through the shared member columns, so each added entry has the same
    // shape as those from group_members.
    auto row = db.query(std::string(kMemberColumns) + "WHERE m.id = ?", id);
    row.step();
    added.push_back(member_record(row));
  }
  transaction.commit();
  // Example: 0 added gives the already-in-group message, 1 gives "Added 1 member to the group" and
  // 3 gives "Added 3 members to the group".
  const auto count = added.size();
  return http::ok({{"addedMembers", added},
                   {"message", count == 0 ? std::string("The selected people are already in this group")
                                          : "Added " + std::to_string(count) + (count == 1 ? " member" : " members") +
                                                " to the group"}});
}

// memberIds are group-member row ids, not organisation-user ids. Each must belong to this group or
// the request answers 404 before commit. An id repeated in one request fails on its second pass,
// since its row was already deleted.
json remove_members(Call& call) {
  const auto place = group_access(call, true);
  const auto ids = text_list(call.body(), "memberIds", "Please select at least one member");
  auto& db = call.db();
  store::Transaction transaction(db);
  int removed = 0;
  for (const auto& id : ids) {
    if (!db.exists("SELECT 1 FROM distribution_group_members WHERE id = ? AND group_id = ?", id, place.group_id))
      throw HttpError(404, "Member not found in this group");
    db.run("DELETE FROM distribution_group_members WHERE id = ?", id);
    ++removed;
  }
  transaction.commit();
  // removed is at least 1 here, since text_list refuses an empty list. 1 gives the singular
  // message and 2 gives "2 members removed from the group".
  return http::ok({{"message", removed == 1 ? std::string("Member removed from the group")
                                            : std::to_string(removed) + " members removed from the group"}});
}

// Passes change as false, so project access is looked up but the can_add_people right is not
// required.
json members(Call& call) {
  const auto place = group_access(call, false);
  return http::ok({{"members", group_members(call.db(), place.group_id)}});
}

}  // namespace

// Listing companies and groups needs can_view_directory on the route's project. Creating a group
// uses a can_add_people guard built with from_body.
void register_distribution_groups(http::Router& router) {
  using namespace access;
  router.get("/api/project/:organisationId/:projectId/directory/organisations", project_member("can_view_directory"),
             companies_page);
  router.get("/api/project/:organisationId/:projectId/directory/distribution-groups",
             project_member("can_view_directory"), groups_page);
  router.post("/api/directory/distribution-groups", project_member("can_add_people").from_body(), create_group);
  // These name only the group; group_access checks the caller against the group's project.
  router.put("/api/directory/distribution-groups/:groupId", signed_in(), update_group);
  router.del("/api/directory/distribution-groups/:groupId", signed_in(), delete_group);
  router.post("/api/directory/distribution-groups/:groupId/members", signed_in(), add_members);
  router.del("/api/directory/distribution-groups/:groupId/members", signed_in(), remove_members);
  router.get("/api/directory/distribution-groups/:groupId/members", signed_in(), members);
}

}  // namespace quenby::modules
