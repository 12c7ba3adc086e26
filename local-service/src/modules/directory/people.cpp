// A project's people: the directory, adding existing accounts, creating accounts and companies,
// and removing people.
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

// The templates the caller may hand out in the project; the owner template only to its holders.
json offered_templates(store::Connection& db, const access::ProjectAccess& caller) {
  // The caller's owner standing is read once, before the loop, so every offered template is judged
  // against the same answer.
  const bool owner = holds_owner_template(db, caller.project_id, caller.organisation_user_id);
  auto list = json::array();
  for (const auto& offered : project_templates(db, caller.project_id)) {
    // An owner template is skipped for a caller who does not hold one. For example, with offered
    // templates A (owner) and B, a non-owner gets only B while an owner gets both.
    if (offered.owner && !owner) continue;
    // Each offered template is fetched again by id to build the full record that template_record
    // reads; a template no row matches is left out instead of failing the page.
    auto row = db.query(std::string("SELECT ") + kTemplateRecordColumns + " FROM permission_templates t WHERE t.id = ?",
                        offered.id);
    if (row.step()) list.push_back(template_record(row));
  }
  return list;
}

// Answers the directory page in one response nested under "directory": the project's people, the
// templates this caller may hand out, and the companies shown for the project.
json people_page(Call& call) {
  const auto& caller = call.project();
  auto& db = call.db();
  return http::ok({{"directory",
                    {{"users", people(db, caller.project_id)},
                     {"projectPermissionTemplates", offered_templates(db, caller)},
                     {"organisations", companies(db, caller.project_id, call.session().user_id)}}}});
}

// Whose people may be added: the organisations taking part and the caller's own, never everyone.
std::set<std::string> candidate_organisations(store::Connection& db, const std::string& project_id,
                                              const std::string& caller_user_id) {
  // The set merges the participating companies with the caller's own organisations. An
  // organisation that is both appears once, so the loop in add_page queries it only once.
  const auto companies = project_companies(db, project_id);
  std::set<std::string> ids(companies.begin(), companies.end());
  // Only the caller's active memberships count; a membership in any other status adds no
  // organisation.
  auto rows = db.query("SELECT organisation_id FROM organisation_users WHERE user_id = ? AND status = 'active'",
                       caller_user_id);
  while (rows.step()) ids.insert(rows.text(0));
  return ids;
}

// Lists people who could be added, one organisation at a time, and flags those already on the
// project so the dialog can mark them instead of hiding them.
json add_page(Call& call) {
  const auto& caller = call.project();
  auto& db = call.db();
  auto candidates = json::array();
  for (const auto& organisation_id : candidate_organisations(db, caller.project_id, call.session().user_id)) {
    // ?1 is the project and ?2 the organisation. The first subquery takes one template from any of
    // the user's project memberships, with LIMIT 1 keeping a single value when they joined through
    // several organisations. The EXISTS is 1 when the user is on the project through any
    // organisation.
    auto rows = db.query(
        "SELECT ou.id, u.id, u.first_name, u.last_name, u.email, u.job_title, o.name, ou.date_joined, u.avatar_url, "
        "(SELECT pm.template_id FROM project_members pm JOIN organisation_users mine ON mine.id = "
        "pm.organisation_user_id WHERE pm.project_id = ?1 AND mine.user_id = u.id LIMIT 1), "
        "EXISTS (SELECT 1 FROM project_members pm JOIN organisation_users mine ON mine.id = pm.organisation_user_id "
        "WHERE pm.project_id = ?1 AND mine.user_id = u.id) "
        "FROM organisation_users ou JOIN users u ON u.id = ou.user_id JOIN organisations o ON o.id = "
        "ou.organisation_id "
        "WHERE ou.organisation_id = ?2 AND ou.status = 'active'",
        caller.project_id, organisation_id);
    while (rows.step()) {
      const auto job = rows.optional_text(5);
      const auto avatar = rows.optional_text(8);
      const auto in_template = rows.optional_text(9);
      // uniqueId and organisationUserId carry the same membership id, so a person in two candidate
      // organisations appears twice, once per membership. fullName is trimmed so that an empty
      // last name leaves no trailing space.
      candidates.push_back({{"uniqueId", rows.text(0)},
                            {"organisationUserId", rows.text(0)},
                            {"id", rows.text(1)},
                            {"fullName", validation::trim(rows.text(2) + " " + rows.text(3))},
                            {"firstName", rows.text(2)},
                            {"lastName", rows.text(3)},
                            {"email", rows.text(4)},
                            {"jobTitle", job ? json(*job) : json(nullptr)},
                            {"organisation", rows.text(6)},
                            {"dateJoined", rows.text(7)},
                            {"avatarUrl", avatar ? json(*avatar) : json(nullptr)},
                            {"inProject", rows.integer(10) != 0},
                            {"projectPermissionTemplateId", in_template ? json(*in_template) : json(nullptr)}});
    }
  }
  // Sorting runs after every organisation is gathered, so the list is ordered by fullName across
  // organisations. The comparison is plain string order, so "bob" sorts after "Zoe".
  std::sort(candidates.begin(), candidates.end(), [](const json& a, const json& b) {
    return a["fullName"].get<std::string>() < b["fullName"].get<std::string>();
  });
  return http::ok({{"data", candidates}, {"templates", offered_templates(db, caller)}});
}

// Tells only what the add dialogs need: whether the account exists, is already on the project,
// and which of the project's companies it belongs to. Without a project it answers for the
// organisation's own directory; each way checks its own right, so the route is only signed in.
json lookup_user(Call& call) {
  // Without projectId the request goes to the organisation lookup. Otherwise project access is
  // resolved and checked here, because the route itself requires only a signed-in session.
  if (call.query("projectId").empty()) return lookup_for_organisation(call);
  auto& db = call.db();
  const auto organisation_id = call.query("organisationId");
  // With an organisationId, access is resolved through that organisation; without one, the call
  // names only the project.
  const auto caller =
      organisation_id.empty()
          ? access::project_access(db, call.session().user_id, call.query("projectId"))
          : access::project_access(db, call.session().user_id, organisation_id, call.query("projectId"));
  access::require(caller.permissions, "directory", "can_add_people");
  // The email is normalised before it is validated and looked up, so a typed form matches the
  // stored one.
  const auto email = validation::normalise_email(call.query("email"));
  const json unknown{{"success", true}, {"exists", false}, {"alreadyInProject", false}};
  // A malformed address gets the same reply as an unknown one, so the answer does not tell the two
  // apart. This early reply is returned directly and carries its own success flag.
  if (!validation::is_email(email)) return unknown;
  auto row = db.query("SELECT id, first_name, last_name, job_title FROM users WHERE email = ?", email);
  if (!row.step()) return unknown;
  const auto user_id = row.text(0);
  auto memberships = json::array();
  // Only companies taking part in the project are checked, so the account's other organisations
  // are not revealed. A membership that is not active is not listed.
  for (const auto& company : project_companies(db, caller.project_id))
    if (db.exists("SELECT 1 FROM organisation_users WHERE organisation_id = ? AND user_id = ? AND status = 'active'",
                  company, user_id))
      memberships.push_back({{"organisationId", company}});
  const auto job = row.optional_text(3);
  return http::ok({{"exists", true},
                   {"alreadyInProject", in_project(db, caller.project_id, user_id)},
                   {"user",
                    {{"id", user_id},
                     {"firstName", row.text(1)},
                     {"lastName", row.text(2)},
                     {"jobTitle", job ? json(*job) : json(nullptr)}}},
                   {"organisationMemberships", memberships}});
}

// Reads a field as trimmed text and, when it is absent or blank, records the message under the
// field's name. It returns the value either way, so the caller can keep collecting errors and fail
// once.
std::string required_choice(const json& body, const char* field, const char* message, json& errors) {
  const auto value = validation::trim(http::optional_text(body, field).value_or(""));
  if (value.empty()) errors[field] = {message};
  return value;
}

// Adds one person by email to the project through a chosen participating company and template,
// creating the account if none exists, then sends a welcome message.
json create_and_add(Call& call) {
  const auto& caller = call.project();
  const auto& body = call.body();
  json errors = json::object();
  const auto person = read_person(
      body, {"email", "firstName", "lastName", "jobTitle", "Email is required", "First name is required"}, errors);
  const auto organisation_id = required_choice(body, "organisationId", "Organisation is required", errors);
  const auto template_id =
      required_choice(body, "projectPermissionTemplateId", "Permission template is required", errors);
  // All form errors are gathered first and returned together in a single 400, so the user sees
  // every missing field at once.
  if (!errors.empty()) http::fail_form(400, errors);

  auto& db = call.db();
  const auto& caller_id = call.session().user_id;
  const auto now = iso_timestamp(call.ctx.now());
  // The checks and every write share one transaction, so a throw before commit leaves no account,
  // membership or project row behind.
  store::Transaction transaction(db);
  if (!takes_part(db, caller.project_id, organisation_id))
    throw HttpError(400, "This organisation does not take part in the project");
  // Only the check on the template matters here; the template it returns is not used.
  grantable_project_template(db, caller, template_id);
  // An existing account that is already on the project ends the request with an info reply rather
  // than an error. The transaction is dropped uncommitted, but nothing has been written by then.
  if (const auto existing = db.text("SELECT id FROM users WHERE email = ?", person.email);
      existing && in_project(db, caller.project_id, *existing)) {
    return json{{"success", false}, {"info", true}, {"message", "User is already in this project"}};
  }
  const auto account = find_or_create_account(db, person, std::nullopt, now);
  const auto membership = join_through_project(db, organisation_id, account.user_id, caller.project_id, caller_id, now);
  add_to_project(db, caller.project_id, membership.organisation_user_id, template_id, now);
  const auto welcome = welcome_message(db, call.ctx, account, caller.project_id, caller_id);
  const auto name = full_name(db, account.user_id);
  // The welcome is built inside the transaction but sent only after commit, so a request that
  // fails never sends it.
  transaction.commit();
  call.ctx.outbox.send(welcome, call.ctx.now());

  std::string message =
      account.created ? "Account created for " + name + " and added to the project" : name + " added to the project";
  // For example, a newly created account joining through an organisation that needs approval gets
  // "Account created for Ann Lee and added to the project; their organisation membership awaits
  // approval".
  if (membership.pending) message += "; their organisation membership awaits approval";
  return http::ok({{"message", message}});
}

json create_with_director(Call& call) {
  const auto& caller = call.project();
  const auto& body = call.body();
  json errors = json::object();
  // Optional fields are read as trimmed text and default to "", so the length checks below always
  // receive a string.
  const auto text = [&](const char* field) { return validation::trim(http::optional_text(body, field).value_or("")); };
  const auto name = required_choice(body, "organisationName", "Organisation name is required", errors);
  check_length(errors, "organisationName", name, 100, "Organisation name must be less than 100 characters");
  const auto description = text("organisationDescription");
  check_length(errors, "organisationDescription", description, 500, "Description must be less than 500 characters");
  // The business number is normalised before its checks, so the limits apply to the stored form.
  // An empty number skips the minimum of 3.
  const auto number = validation::normalise_business_number(text("businessNumber"));
  check_length(errors, "businessNumber", number, 50, "Business number must be less than 50 characters");
  if (!number.empty() && validation::characters(number) < 3)
    errors["businessNumber"] = {"Business number must be at least 3 characters"};
  const auto discipline = text("discipline");
  check_length(errors, "discipline", discipline, 100, "Discipline must be less than 100 characters");
  const auto director = read_person(body,
                                    {"directorEmail", "directorFirstName", "directorLastName", "directorJobTitle",
                                     "Director email is required", "Director first name is required"},
                                    errors);
  const auto template_id =
      required_choice(body, "projectPermissionTemplateId", "Project permission template is required", errors);
  if (!errors.empty()) http::fail_form(400, errors);

  auto& db = call.db();
  const auto& caller_id = call.session().user_id;
  const auto now = iso_timestamp(call.ctx.now());
  store::Transaction transaction(db);
  // The template is checked before anything is written, so a template that cannot be granted
  // leaves no organisation behind.
  grantable_project_template(db, caller, template_id);
  // Duplicates are matched on name, ignoring case, together with the exact normalised business
  // number. Two organisations with the same name but different numbers are both accepted.
  if (db.exists("SELECT 1 FROM organisations WHERE name = ? COLLATE NOCASE AND business_number = ?", name, number))
    throw HttpError(409, "An organisation with identical details already exists");
  // Unlike create_and_add, a director who is already on the project is refused with a 409 instead
  // of an info reply.
  if (const auto existing = db.text("SELECT id FROM users WHERE email = ?", director.email);
      existing && in_project(db, caller.project_id, *existing))
    throw HttpError(409, "This person is already in this project");

  // The new organisation is always a guest account. An empty discipline is stored as NULL, while
  // an empty description is stored as an empty string.
  const auto organisation_id = crypto::random_id();
  db.run(
      "INSERT INTO organisations (id, name, business_number, description, account_type, discipline, date_created) "
      "VALUES (?, ?, ?, ?, 'guest', ?, ?)",
      organisation_id, name, number, description, discipline.empty() ? std::nullopt : std::optional(discipline), now);
  // The default templates are created before the membership, because the director's organisation
  // row needs the owner template's id.
  const auto templates = access::create_default_templates(db, organisation_id, "guest", now);
  const auto account = find_or_create_account(db, director, organisation_id, now);
  // COALESCE keeps any active organisation the account already has; only an account without one is
  // switched to the new organisation.
  db.run("UPDATE users SET active_organisation_id = COALESCE(active_organisation_id, ?) WHERE id = ?", organisation_id,
         account.user_id);
  const auto membership = crypto::random_id();
  // The director joins directly as an active Owner holding the organisation owner template,
  // without the approval step of join_through_project.
  db.run(
      "INSERT INTO organisation_users (id, organisation_id, user_id, template_id, role, status, date_joined) "
      "VALUES (?, ?, ?, ?, 'Owner', 'active', ?)",
      membership, organisation_id, account.user_id, templates.organisation_owner, now);
  // The project membership gets the chosen project template, which is separate from the
  // organisation-level owner template.
  add_to_project(db, caller.project_id, membership, template_id, now);
  const auto welcome = welcome_message(db, call.ctx, account, caller.project_id, caller_id);
  transaction.commit();
  call.ctx.outbox.send(welcome, call.ctx.now());
  return http::ok(
      {{"message", "Organisation \"" + name + "\" created successfully"}, {"organisationId", organisation_id}});
}

json add_existing(Call& call) {
  const auto& caller = call.project();
  const auto& body = call.body();
  const auto& ids = http::required_array(body, "userOrgUserIds");
  const auto template_id = validation::trim(http::optional_text(body, "projectPermissionTemplateId").value_or(""));
  // An empty list is checked before the template, so a request missing both reports only the empty
  // list.
  if (ids.empty()) throw HttpError(400, "Please select at least one user to add");
  if (template_id.empty()) http::fail_form(400, {{"projectPermissionTemplateId", {"Permission template is required"}}});

  auto& db = call.db();
  const auto now = iso_timestamp(call.ctx.now());
  // One transaction covers every id, so a single refused id throws and undoes the people added
  // earlier in the loop.
  store::Transaction transaction(db);
  grantable_project_template(db, caller, template_id);
  // The allowed set follows the same rule as add_page, so only memberships that page could list
  // are accepted.
  const auto allowed = candidate_organisations(db, caller.project_id, call.session().user_id);
  int added = 0;
  for (const auto& id : ids) {
    if (!id.is_string()) throw HttpError(400, "userOrgUserIds must be a list of texts");
    auto row = db.query("SELECT organisation_id, user_id FROM organisation_users WHERE id = ? AND status = 'active'",
                        id.get<std::string>());
    // A missing membership, an inactive one, and one outside the allowed organisations all give
    // the same 403, so the reply does not say which.
    if (!row.step() || !allowed.contains(row.text(0)))
      throw HttpError(403, "Some of these people cannot be added to this project");
    // Someone already on the project through any organisation is skipped and not counted; their
    // existing membership is left unchanged.
    if (in_project(db, caller.project_id, row.text(1))) continue;
    // The chosen membership id is stored, so the person takes part through the organisation they
    // were picked from.
    add_to_project(db, caller.project_id, id.get<std::string>(), template_id, now);
    ++added;
  }
  transaction.commit();
  // For example, three ids of which two are already on the project give "1 user added to project".
  // If all three are already on it, the reply is the info message.
  if (added == 0) return http::ok({{"type", "info"}, {"message", "The selected people are already in this project"}});
  return http::ok({{"type", "success"},
                   {"message", std::to_string(added) + (added == 1 ? " user" : " users") + " added to project"}});
}

json remove_person(Call& call) {
  const auto& caller = call.project();
  const auto target = call.param("organisationUserId");
  auto& db = call.db();
  store::Transaction transaction(db);
  // Looking the target up through project_members both confirms it is on this project and yields
  // the account behind it for the self-check.
  const auto user_id = db.text(
      "SELECT ou.user_id FROM project_members pm JOIN organisation_users ou ON ou.id = pm.organisation_user_id "
      "WHERE pm.project_id = ? AND pm.organisation_user_id = ?",
      caller.project_id, target);
  if (!user_id) throw HttpError(404, "This person is not in the project");
  // A caller may remove their own membership only if it does not hold the owner template; removing
  // another owner is left to keep_an_owner.
  if (*user_id == call.session().user_id && holds_owner_template(db, caller.project_id, target))
    throw HttpError(403, "You cannot remove yourself from a project you own");
  // keep_an_owner runs before the delete, so its check still sees the target as a member.
  keep_an_owner(db, caller.project_id, target);
  // The name is read before the delete, for the reply.
  const auto name = full_name(db, *user_id);
  db.run("DELETE FROM project_members WHERE project_id = ? AND organisation_user_id = ?", caller.project_id, target);
  transaction.commit();
  return http::ok({{"message", "User " + name + " removed from project"}});
}

}  // namespace

// Most routes name the right they need. The lookup route checks access in its handler. The
// create-with-director path names no project, so its access is taken with from_body().
void register_directory(http::Router& router) {
  using namespace access;
  router.get("/api/project/:organisationId/:projectId/directory/people", project_member("can_view_directory"),
             people_page);
  router.get("/api/project/:organisationId/:projectId/directory/people/add", project_member("can_add_people"),
             add_page);
  router.get("/api/directory/lookup-user", signed_in(), lookup_user);
  router.post("/api/directory/:projectId/users/create-and-add", project_member("can_add_people"), create_and_add);
  router.post("/api/directory/organisations/create-with-director", project_member("can_add_people").from_body(),
              create_with_director);
  router.post("/api/directory/:projectId/users/add", project_member("can_add_people"), add_existing);
  router.del("/api/directory/:projectId/users/:organisationUserId", project_member("can_remove_people"), remove_person);
}

}  // namespace quenby::modules
