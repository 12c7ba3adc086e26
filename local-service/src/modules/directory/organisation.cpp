// An organisation's own directory: its members, adding and creating accounts, removing members,
// and the applications its administrators review.
#include <algorithm>
#include <set>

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

// Turns an empty optional into JSON null, so absent columns appear as null instead of being left
// out.
json nullable(const std::optional<std::string>& value) {
  return value ? json(*value) : json(nullptr);
}

// Lists only active members, sorted case-insensitively by first name and then last name, with
// email breaking ties. person_record reads the row by position, so this column order is tied to
// it.
json members_page(Call& call) {
  const auto& organisation_id = call.organisation().organisation_id;
  auto list = json::array();
  auto rows = call.db().query(
      "SELECT u.id, ou.id, u.first_name, u.last_name, u.email, u.job_title, u.phone_number, u.date_of_birth, "
      "u.avatar_url, o.id, o.name, o.description, o.discipline, o.logo, o.date_created, ou.status, ou.template_id, "
      "t.name, ou.date_joined FROM organisation_users ou JOIN users u ON u.id = ou.user_id "
      "JOIN organisations o ON o.id = ou.organisation_id LEFT JOIN permission_templates t ON t.id = ou.template_id "
      "WHERE ou.organisation_id = ? AND ou.status = 'active' "
      "ORDER BY u.first_name COLLATE NOCASE, u.last_name COLLATE NOCASE, u.email",
      organisation_id);
  while (rows.step()) {
    // The template is the organisation's here.
    auto member = person_record(rows);
    // The value is copied to the organisation key and the project key is then set to null, so the
    // template appears under only one key.
    member["organisationPermissionTemplateId"] = member["projectPermissionTemplateId"];
    member["projectPermissionTemplateId"] = nullptr;
    member["organisationId"] = organisation_id;
    list.push_back(member);
  }
  return http::ok({{"members", list}});
}

// Who may be added: people who applied or were proposed, and people sharing a project with the
// organisation; never every account, and never its active members.
std::set<std::string> candidates(store::Connection& db, const std::string& organisation_id) {
  // (A UNION B) EXCEPT C: every user who ever applied, whatever the status, plus everyone with a
  // place on a project the organisation hosts or where its members hold places, minus its active
  // members. A std::set folds duplicates together.
  std::set<std::string> ids;
  auto rows = db.query(
      "SELECT user_id FROM join_applications WHERE organisation_id = ?1 "
      "UNION SELECT ou.user_id FROM project_members pm JOIN organisation_users ou ON ou.id = pm.organisation_user_id "
      "WHERE pm.project_id IN (SELECT id FROM projects WHERE organisation_id = ?1 "
      "UNION SELECT pm2.project_id FROM project_members pm2 JOIN organisation_users ou2 ON ou2.id = "
      "pm2.organisation_user_id WHERE ou2.organisation_id = ?1) "
      "EXCEPT SELECT user_id FROM organisation_users WHERE organisation_id = ?1 AND status = 'active'",
      organisation_id);
  while (rows.step()) ids.insert(rows.text(0));
  return ids;
}

// Builds one entry per candidate using two more queries each, and skips a candidate whose user row
// no longer exists. organisation is the name of the person's active organisation, or null.
json add_page(Call& call) {
  auto& db = call.db();
  auto list = json::array();
  for (const auto& user_id : candidates(db, call.organisation().organisation_id)) {
    auto row = db.query(
        "SELECT u.id, u.first_name, u.last_name, u.email, u.avatar_url, o.name, u.date_created FROM users u "
        "LEFT JOIN organisations o ON o.id = u.active_organisation_id WHERE u.id = ?",
        user_id);
    if (!row.step()) continue;
    auto memberships = json::array();
    auto names = db.query(
        "SELECT o.name FROM organisation_users ou JOIN organisations o ON o.id = ou.organisation_id "
        "WHERE ou.user_id = ? AND ou.status = 'active' ORDER BY o.name",
        user_id);
    while (names.step()) memberships.push_back({{"name", names.text(0)}});
    const auto active = row.optional_text(5);
    list.push_back({{"id", row.text(0)},
                    {"firstName", row.text(1)},
                    {"lastName", row.text(2)},
                    {"email", row.text(3)},
                    {"avatarUrl", nullable(row.optional_text(4))},
                    {"organisation", active ? json{{"name", *active}} : json(nullptr)},
                    {"organisationMemberships", memberships},
                    {"dateCreated", row.text(6)}});
  }
  // The set is ordered by id, so the list is sorted here by first name and then last name,
  // case-sensitively. get_ref needs both values to be strings, which row.text guarantees.
  std::sort(list.begin(), list.end(), [](const json& a, const json& b) {
    return std::tie(a["firstName"].get_ref<const std::string&>(), a["lastName"].get_ref<const std::string&>()) <
           std::tie(b["firstName"].get_ref<const std::string&>(), b["lastName"].get_ref<const std::string&>());
  });
  return http::ok({{"data", list}});
}

// Only status 'active' counts; a pending or unaffiliated row does not.
bool active_member(store::Connection& db, const std::string& organisation_id, const std::string& user_id) {
  return db.exists("SELECT 1 FROM organisation_users WHERE organisation_id = ? AND user_id = ? AND status = 'active'",
                   organisation_id, user_id);
}

// An empty template id gives false without a query.
bool holds_owner(store::Connection& db, const std::optional<std::string>& template_id) {
  return template_id && db.exists("SELECT 1 FROM permission_templates WHERE id = ? AND is_owner = 1", *template_id);
}

// An organisation template of this organisation (none for an empty choice); the owner template
// only from one of its holders.
std::optional<std::string> grantable_template(store::Connection& db, const access::OrganisationAccess& caller,
                                              const std::string& template_id) {
  // An empty choice grants no template, and make_member's COALESCE then keeps any template the
  // person already holds.
  if (template_id.empty()) return std::nullopt;
  // Only an organisation-scoped template of the caller's own organisation with no project
  // qualifies; anything else gives 400.
  auto row = db.query(
      "SELECT is_owner FROM permission_templates WHERE id = ? AND organisation_id = ? AND scope = 'organisation' "
      "AND project_id IS NULL",
      template_id, caller.organisation_id);
  if (!row.step()) throw HttpError(400, "This permission template is not available in this organisation");
  // For an owner template, the caller's own organisation template is looked up.
  // organisation_user_id is dereferenced, so the caller must hold a membership row.
  if (row.integer(0) != 0 && !holds_owner(db, db.text("SELECT template_id FROM organisation_users WHERE id = ?",
                                                      *caller.organisation_user_id)))
    throw HttpError(403, "Only a holder of the owner template can grant it");
  return template_id;
}

// Makes the user an active member (keeping the template they have unless one is given), settles
// their pending application and makes the organisation theirs when they have none.
void make_member(store::Connection& db, const std::string& organisation_id, const std::string& user_id,
                 const std::optional<std::string>& template_id, const std::string& now) {
  // An existing row of any status is reactivated rather than duplicated. COALESCE keeps the
  // current template when none is given, so adding someone without a choice never strips their
  // template.
  if (const auto existing = db.text("SELECT id FROM organisation_users WHERE organisation_id = ? AND user_id = ?",
                                    organisation_id, user_id)) {
    db.run("UPDATE organisation_users SET status = 'active', template_id = COALESCE(?, template_id) WHERE id = ?",
           template_id, *existing);
  } else {
    db.run(
        "INSERT INTO organisation_users (id, organisation_id, user_id, template_id, role, status, date_joined) "
        "VALUES (?, ?, ?, ?, 'Member', 'active', ?)",
        crypto::random_id(), organisation_id, user_id, template_id, now);
  }
  // Every pending application of this user to this organisation is marked approved. When approve
  // calls this, its own update afterwards adds the response to the same application.
  db.run(
      "UPDATE join_applications SET status = 'approved', reviewed_at = ? WHERE organisation_id = ? AND user_id = ? "
      "AND status = 'pending'",
      now, organisation_id, user_id);
  db.run("UPDATE users SET active_organisation_id = COALESCE(active_organisation_id, ?) WHERE id = ?", organisation_id,
         user_id);
}

// userIds wins when present; otherwise a single userId is used. A non-string entry gives 400, as
// does an empty result, and duplicates are kept.
std::vector<std::string> chosen_users(const json& body) {
  std::vector<std::string> ids;
  if (body.contains("userIds")) {
    for (const auto& id : http::required_array(body, "userIds")) {
      if (!id.is_string()) throw HttpError(400, "userIds must be a list of texts");
      ids.push_back(id.get<std::string>());
    }
  } else if (const auto id = http::optional_text(body, "userId")) {
    ids.push_back(*id);
  }
  if (ids.empty()) throw HttpError(400, "Please select at least one user to add");
  return ids;
}

json add_existing(Call& call) {
  const auto& organisation_id = call.organisation().organisation_id;
  const auto ids = chosen_users(call.body());
  auto& db = call.db();
  const auto now = iso_timestamp(call.ctx.now());
  // Candidates are read inside the transaction, so the check and the writes see the same state.
  store::Transaction transaction(db);
  const auto allowed = candidates(db, organisation_id);
  int added = 0;
  // Active members are skipped before the candidate check, so they never cause a 403, and a
  // repeated id is skipped on its second pass because it is active by then. Any id that is not a
  // candidate throws 403 before commit.
  for (const auto& user_id : ids) {
    if (active_member(db, organisation_id, user_id)) continue;
    if (!allowed.contains(user_id)) throw HttpError(403, "Some of these people cannot be added to this organisation");
    make_member(db, organisation_id, user_id, std::nullopt, now);
    ++added;
  }
  transaction.commit();
  // For example, ids [a, a, b] with b already active adds a once, so added is 1 and the message
  // reads "1 user added to organisation".
  if (added == 0)
    return http::ok({{"type", "info"}, {"message", "The selected people are already in this organisation"}});
  return http::ok({{"type", "success"},
                   {"message", std::to_string(added) + (added == 1 ? " user" : " users") + " added to organisation"}});
}

// Tells only what the add dialog needs: whether the account exists and already belongs here.
json lookup_in_organisation(Call& call, const std::string& organisation_id) {
  // Checks can_add_org_people itself against the organisation id it is given, because that id
  // comes from the query string and not a route parameter.
  auto& db = call.db();
  access::require(access::organisation_membership(db, call.session().user_id, organisation_id).permissions, "directory",
                  "can_add_org_people");
  const auto email = validation::normalise_email(call.query("email"));
  // An invalid address gets exactly the same reply as an unknown one.
  const json unknown{{"success", true}, {"exists", false}, {"alreadyInOrganisation", false}};
  if (!validation::is_email(email)) return unknown;
  auto row = db.query("SELECT id, first_name, last_name, job_title FROM users WHERE email = ?", email);
  if (!row.step()) return unknown;
  return http::ok({{"exists", true},
                   {"alreadyInOrganisation", active_member(db, organisation_id, row.text(0))},
                   {"user",
                    {{"id", row.text(0)},
                     {"firstName", row.text(1)},
                     {"lastName", row.text(2)},
                     {"jobTitle", nullable(row.optional_text(3))}}}});
}

// The form is validated before the transaction opens; the template check, the membership check and
// account creation all run inside it. An email that already belongs to an active member gets an
// informational reply with success false instead of an error.
json add_or_create(Call& call) {
  const auto& caller = call.organisation();
  const auto& body = call.body();
  json errors = json::object();
  const auto person = read_person(
      body, {"email", "firstName", "lastName", "jobTitle", "Email is required", "First name is required"}, errors);
  auto& db = call.db();
  // An existing account keeps its own names; only a new one needs a first name.
  if (db.exists("SELECT 1 FROM users WHERE email = ?", person.email) && person.first_name.empty())
    errors.erase("firstName");
  if (!errors.empty()) http::fail_form(400, errors);
  // A missing or blank permissionTemplateId means no template.
  const auto chosen = validation::trim(http::optional_text(body, "permissionTemplateId").value_or(""));

  const auto& caller_id = call.session().user_id;
  const auto now = iso_timestamp(call.ctx.now());
  store::Transaction transaction(db);
  // The template is checked before the existing-member return, so an unavailable template gives
  // 400 even for someone already in the organisation.
  const auto template_id = grantable_template(db, caller, chosen);
  if (const auto existing = db.text("SELECT id FROM users WHERE email = ?", person.email);
      existing && active_member(db, caller.organisation_id, *existing))
    return json{{"success", false}, {"info", true}, {"message", "User is already in the organisation"}};
  const auto account = find_or_create_account(db, person, caller.organisation_id, now);
  make_member(db, caller.organisation_id, account.user_id, template_id, now);
  // Built before commit because, for a new account, building it writes the set-password token row;
  // the mail itself goes out only after commit.
  const auto welcome = organisation_welcome(db, call.ctx, account, caller.organisation_id, caller_id);
  const auto name = full_name(db, account.user_id);
  transaction.commit();
  call.ctx.outbox.send(welcome, call.ctx.now());
  return http::ok({{"message", account.created ? "Account created for " + name + " and added to the organisation"
                                               : name + " added to the organisation"}});
}

// Refuses to let callers remove themselves. It gives 404 when no membership row of any status
// exists, and 409 when the person holds the owner template and at most one active owner remains.
json remove_member(Call& call) {
  const auto& organisation_id = call.organisation().organisation_id;
  const auto user_id = call.param("userId");
  if (user_id == call.session().user_id) throw HttpError(403, "You cannot remove yourself from the organisation");
  auto& db = call.db();
  store::Transaction transaction(db);
  auto row = db.query("SELECT id, template_id FROM organisation_users WHERE organisation_id = ? AND user_id = ?",
                      organisation_id, user_id);
  if (!row.step()) throw HttpError(404, "This person is not a member of the organisation");
  const auto membership = row.text(0);
  // Counts active members holding an owner template. For example, two owners gives 2 and the
  // removal goes ahead.
  if (holds_owner(db, row.optional_text(1)) &&
      db.integer("SELECT COUNT(*) FROM organisation_users ou JOIN permission_templates t ON t.id = ou.template_id "
                 "WHERE ou.organisation_id = ? AND ou.status = 'active' AND t.is_owner = 1",
                 organisation_id) <= 1)
    throw HttpError(409, "The organisation must keep at least one person with the owner template");
  // Their places on projects through this organisation end with the membership; a project must keep an owner.
  auto places = db.query("SELECT project_id FROM project_members WHERE organisation_user_id = ?", membership);
  while (places.step()) keep_an_owner(db, places.text(0), membership);
  // The name is read before the delete so the message can still use it.
  const auto name = full_name(db, user_id);
  db.run("DELETE FROM organisation_users WHERE id = ?", membership);
  // Runs only when this was the user's active organisation. It moves to their earliest-joined
  // remaining active membership, or to null when there is none, because the subquery then returns
  // no row. The removed row is already gone and cannot be picked.
  db.run(
      "UPDATE users SET active_organisation_id = (SELECT organisation_id FROM organisation_users WHERE user_id = ?1 "
      "AND status = 'active' ORDER BY date_joined LIMIT 1) WHERE id = ?1 AND active_organisation_id = ?2",
      user_id, organisation_id);
  transaction.commit();
  return http::ok({{"message", "User " + name + " removed from organisation"}});
}

// Lists pending, approved and rejected applications, newest first. Project and initiator names are
// filled only for applications a project administrator raised; others get null even when those
// columns hold values.
json applications_page(Call& call) {
  const auto& caller = call.organisation();
  auto& db = call.db();
  auto applications = json::array();
  auto rows = db.query(
      "SELECT a.id, a.user_id, u.first_name, u.last_name, u.email, u.avatar_url, a.source, p.name, r.first_name, "
      "r.last_name, a.status, a.message, a.response, a.reviewed_at, a.date_created FROM join_applications a "
      "JOIN users u ON u.id = a.user_id LEFT JOIN projects p ON p.id = a.project_id "
      "LEFT JOIN users r ON r.id = a.requested_by "
      "WHERE a.organisation_id = ? AND a.status IN ('pending', 'approved', 'rejected') ORDER BY a.date_created DESC",
      caller.organisation_id);
  while (rows.step()) {
    const bool by_admin = rows.text(6) == "project_admin";
    applications.push_back({{"id", rows.text(0)},
                            {"userId", rows.text(1)},
                            {"userFirstName", rows.text(2)},
                            {"userLastName", rows.text(3)},
                            {"userEmail", rows.text(4)},
                            {"userAvatarUrl", nullable(rows.optional_text(5))},
                            {"source", rows.text(6)},
                            {"projectName", by_admin ? nullable(rows.optional_text(7)) : json(nullptr)},
                            {"initiatorFirstName", by_admin ? nullable(rows.optional_text(8)) : json(nullptr)},
                            {"initiatorLastName", by_admin ? nullable(rows.optional_text(9)) : json(nullptr)},
                            {"status", rows.text(10)},
                            {"message", nullable(rows.optional_text(11))},
                            {"adminResponse", nullable(rows.optional_text(12))},
                            {"reviewedAt", nullable(rows.optional_text(13))},
                            {"dateCreated", rows.text(14)}});
  }
  // Owner templates are offered only to a caller who holds one, the same rule grantable_template
  // enforces when an approval is submitted.
  const bool owner =
      holds_owner(db, db.text("SELECT template_id FROM organisation_users WHERE id = ?", *caller.organisation_user_id));
  auto templates = json::array();
  auto offered = db.query(
      "SELECT id, name, description, icon, is_owner FROM permission_templates WHERE organisation_id = ? "
      "AND scope = 'organisation' AND project_id IS NULL ORDER BY is_owner DESC, date_created, name",
      caller.organisation_id);
  // permissionCount is the number of keys each template grants, one lookup per template.
  while (offered.step()) {
    if (offered.integer(4) != 0 && !owner) continue;
    templates.push_back({{"id", offered.text(0)},
                         {"name", offered.text(1)},
                         {"description", nullable(offered.optional_text(2))},
                         {"icon", offered.text(3)},
                         {"permissionCount", access::granted_keys(db, offered.text(0)).size()}});
  }
  return http::ok({{"organisation", {{"id", caller.organisation_id}, {"name", caller.name}}},
                   {"applications", applications},
                   {"permissionTemplates", templates}});
}

struct Application {
  std::string user_id;
  std::string source;
};

// The organisation's pending application; 404 for another organisation's, 409 once answered.
Application pending_application(store::Connection& db, const std::string& organisation_id, const std::string& id,
                                const char* verb) {
  // Matching on the organisation as well as the id makes another organisation's application look
  // missing. verb only fills in the 409 message.
  auto row = db.query("SELECT user_id, source, status FROM join_applications WHERE id = ? AND organisation_id = ?", id,
                      organisation_id);
  if (!row.step()) throw HttpError(404, "Application not found");
  if (row.text(2) != "pending") throw HttpError(409, std::string("Only pending applications can be ") + verb);
  return {row.text(0), row.text(1)};
}

// A response that is blank or only spaces is stored as null.
std::optional<std::string> admin_response(const json& body) {
  const auto text = validation::trim(http::optional_text(body, "adminResponse").value_or(""));
  return text.empty() ? std::nullopt : std::optional(text);
}

// The application is confirmed pending before the template is checked, so an application that is
// already settled gives 409 first.
json approve(Call& call) {
  const auto& caller = call.organisation();
  const auto& body = call.body();
  const auto id = http::required_text(body, "applicationId");
  auto& db = call.db();
  const auto now = iso_timestamp(call.ctx.now());
  store::Transaction transaction(db);
  const auto application = pending_application(db, caller.organisation_id, id, "approved");
  const auto template_id =
      grantable_template(db, caller, validation::trim(http::optional_text(body, "permissionTemplateId").value_or("")));
  make_member(db, caller.organisation_id, application.user_id, template_id, now);
  // make_member has already marked this application approved; this update adds the response and
  // sets the review time.
  db.run("UPDATE join_applications SET status = 'approved', response = ?, reviewed_at = ? WHERE id = ?",
         admin_response(body), now, id);
  const auto name = full_name(db, application.user_id);
  transaction.commit();
  return http::ok({{"message", name + " is now a member of " + caller.name}});
}

// Only the application is settled. The membership row changes only for proposals by a project
// administrator, and only while it is still pending.
json reject(Call& call) {
  const auto& caller = call.organisation();
  const auto& body = call.body();
  const auto id = http::required_text(body, "applicationId");
  auto& db = call.db();
  const auto now = iso_timestamp(call.ctx.now());
  store::Transaction transaction(db);
  const auto application = pending_application(db, caller.organisation_id, id, "rejected");
  db.run("UPDATE join_applications SET status = 'rejected', response = ?, reviewed_at = ? WHERE id = ?",
         admin_response(body), now, id);
  // A person a project administrator proposed keeps their projects, unaffiliated with the organisation.
  if (application.source == "project_admin")
    db.run(
        "UPDATE organisation_users SET status = 'unaffiliated' WHERE organisation_id = ? AND user_id = ? "
        "AND status = 'pending'",
        caller.organisation_id, application.user_id);
  transaction.commit();
  return http::ok({{"message", "Application rejected"}});
}

}  // namespace

namespace directory {

// organisationId is required in the query string; permission is checked in lookup_in_organisation.
json lookup_for_organisation(Call& call) {
  const auto organisation_id = call.query("organisationId");
  if (organisation_id.empty()) throw HttpError(400, "organisationId is required");
  return lookup_in_organisation(call, organisation_id);
}

}  // namespace directory

// Each route passes organisation_member the permission key its handler needs. Listing, approving
// and rejecting applications share can_review_applications, the same key requires_approval looks
// for when it decides whether joining needs review.
void register_organisation_directory(http::Router& router) {
  using namespace access;
  router.get("/api/organisation/:organisationId/directory", organisation_member("can_view_org_directory"),
             members_page);
  router.get("/api/organisation/:organisationId/directory/add", organisation_member("can_add_org_people"), add_page);
  router.post("/api/directory/organisations/:organisationId/users/add", organisation_member("can_add_org_people"),
              add_existing);
  router.post("/api/directory/organisations/:organisationId/users/add-or-create",
              organisation_member("can_add_org_people"), add_or_create);
  router.del("/api/directory/organisations/:organisationId/users/:userId", organisation_member("can_remove_org_people"),
             remove_member);
  router.get("/api/organisation/:organisationId/user-applications", organisation_member("can_review_applications"),
             applications_page);
  router.post("/api/organisations/:organisationId/user-applications/approve",
              organisation_member("can_review_applications"), approve);
  router.post("/api/organisations/:organisationId/user-applications/reject",
              organisation_member("can_review_applications"), reject);
}

}  // namespace quenby::modules
