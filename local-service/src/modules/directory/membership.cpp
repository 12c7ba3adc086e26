/*
 * Holds the shared rules for organisation and project membership: which organisations take part in
 * a project, which permission templates a project offers and who may grant them, and whether a
 * project keeps an owner. It also finds or creates accounts and joins people to an organisation
 * through a project, with approval when the organisation has reviewers. Template rows are read
 * with one fixed column list and mapped by position, so the queries and the mapper must change
 * together. Every call writes through the connection it is given; the shown callers open a
 * transaction first and send welcome mail only after committing. Form input for a new person is
 * trimmed, normalised and checked here, and problems are collected per field rather than thrown.
 */
#include "modules/directory/membership.h"

#include <algorithm>

#include "core/crypto.h"
#include "core/time.h"
#include "core/validation.h"

namespace quenby::modules::directory {

using http::HttpError;

namespace {

// How long the link that lets a new account choose its password stays good.
constexpr std::int64_t kSetPasswordLifetime = 7 * kDay;

// Maps a row selected with kTemplateColumns by position. Column 4 becomes Project only for the
// exact text "project" and Organisation for anything else; any non-zero is_owner marks the owner
// template.
Template template_from(store::Statement& row) {
  return Template{row.text(0),
                  row.text(1),
                  row.text(2),
                  row.optional_text(3),
                  row.text(4) == "project" ? access::Scope::Project : access::Scope::Organisation,
                  row.integer(5) != 0};
}

// Shared by find_template and project_templates so both select the same six columns in the order
// template_from reads them; each query must alias permission_templates as t.
constexpr const char* kTemplateColumns = "t.id, t.name, t.organisation_id, t.project_id, t.scope, t.is_owner";

// True when the template grants can_review_applications. It fetches the template's full key list
// on every call, so requires_approval costs one lookup per active member holding a template.
bool reviews_applications(store::Connection& db, const std::string& template_id) {
  const auto keys = access::granted_keys(db, template_id);
  return std::find(keys.begin(), keys.end(), "can_review_applications") != keys.end();
}

}  // namespace

// The UNION gives the host organisation plus each organisation whose members hold a place on the
// project, each listed once. ?1 is bound once and used in both halves.
std::vector<std::string> project_companies(store::Connection& db, const std::string& project_id) {
  std::vector<std::string> ids;
  auto rows = db.query(
      "SELECT organisation_id FROM projects WHERE id = ?1 UNION SELECT ou.organisation_id FROM project_members pm "
      "JOIN organisation_users ou ON ou.id = pm.organisation_user_id WHERE pm.project_id = ?1",
      project_id);
  while (rows.step()) ids.push_back(rows.text(0));
  return ids;
}

// A linear search over project_companies; the host always counts because the first half of the
// UNION selects it.
bool takes_part(store::Connection& db, const std::string& project_id, const std::string& organisation_id) {
  const auto companies = project_companies(db, project_id);
  return std::find(companies.begin(), companies.end(), organisation_id) != companies.end();
}

// Empty when no template has that id; scope and organisation are not checked here.
std::optional<Template> find_template(store::Connection& db, const std::string& template_id) {
  auto row =
      db.query(std::string("SELECT ") + kTemplateColumns + " FROM permission_templates t WHERE t.id = ?", template_id);
  if (!row.step()) return std::nullopt;
  return template_from(row);
}

// The join on p.id = ?1 means an unknown project returns no templates. Owner templates come first,
// then host-level ones before the project's own (project_id IS NOT NULL sorts 0 before 1), then
// creation date and name. For example: host owner, project owner, host non-owner, project
// non-owner.
std::vector<Template> project_templates(store::Connection& db, const std::string& project_id) {
  std::vector<Template> templates;
  auto rows = db.query(std::string("SELECT ") + kTemplateColumns +
                           " FROM permission_templates t JOIN projects p ON p.id = ?1 WHERE t.scope = 'project' AND "
                           "((t.organisation_id = p.organisation_id AND t.project_id IS NULL) OR t.project_id = ?1) "
                           "ORDER BY t.is_owner DESC, t.project_id IS NOT NULL, t.date_created, t.name",
                       project_id);
  while (rows.step()) templates.push_back(template_from(rows));
  return templates;
}

// Empty when the person has no row in project_members for this project.
std::optional<std::string> project_template_of(store::Connection& db, const std::string& project_id,
                                               const std::string& organisation_user_id) {
  return db.text("SELECT template_id FROM project_members WHERE project_id = ? AND organisation_user_id = ?",
                 project_id, organisation_user_id);
}

// Checks the template held on the project itself, not the person's organisation template.
bool holds_owner_template(store::Connection& db, const std::string& project_id,
                          const std::string& organisation_user_id) {
  return db.exists(
      "SELECT 1 FROM project_members pm JOIN permission_templates t ON t.id = pm.template_id "
      "WHERE pm.project_id = ? AND pm.organisation_user_id = ? AND t.is_owner = 1",
      project_id, organisation_user_id);
}

// Searches only project_templates, so a template of another organisation or project, or an
// organisation-scoped one, falls through to the 400. The owner check runs only after a match, so
// an unknown id never yields 403.
Template grantable_project_template(store::Connection& db, const access::ProjectAccess& caller,
                                    const std::string& template_id) {
  for (auto& offered : project_templates(db, caller.project_id)) {
    if (offered.id != template_id) continue;
    if (offered.owner && !holds_owner_template(db, caller.project_id, caller.organisation_user_id))
      throw HttpError(403, "Only a holder of the owner template can grant it");
    return offered;
  }
  throw HttpError(400, "This permission template is not available in this project");
}

// Call before removing a person from a project. Returns at once when they hold no owner template
// there. Otherwise the count includes them, so 1 means they are the last owner: two owners gives 2
// and passes, one gives 1 and throws 409.
void keep_an_owner(store::Connection& db, const std::string& project_id, const std::string& organisation_user_id) {
  if (!holds_owner_template(db, project_id, organisation_user_id)) return;
  const auto owners = db.integer(
      "SELECT COUNT(*) FROM project_members pm JOIN permission_templates t ON t.id = pm.template_id "
      "WHERE pm.project_id = ? AND t.is_owner = 1",
      project_id);
  if (owners <= 1) throw HttpError(409, "The project must keep at least one person with the owner template");
}

// Scans active members who hold an organisation template. A caller who reviews applications gets
// false at once, even when others review too, and other reviewers set has_reviewers. With no
// reviewers at all the result is false, so the organisation takes people directly.
bool requires_approval(store::Connection& db, const std::string& organisation_id, const std::string& caller_user_id) {
  bool has_reviewers = false;
  auto rows = db.query(
      "SELECT user_id, template_id FROM organisation_users WHERE organisation_id = ? AND status = 'active' "
      "AND template_id IS NOT NULL",
      organisation_id);
  while (rows.step()) {
    if (!reviews_applications(db, rows.text(1))) continue;
    if (rows.text(0) == caller_user_id) return false;
    has_reviewers = true;
  }
  return has_reviewers;
}

// Any of the user's organisation memberships counts, because their status is not filtered.
bool in_project(store::Connection& db, const std::string& project_id, const std::string& user_id) {
  return db.exists(
      "SELECT 1 FROM project_members pm JOIN organisation_users ou ON ou.id = pm.organisation_user_id "
      "WHERE pm.project_id = ? AND ou.user_id = ?",
      project_id, user_id);
}

// The email match is exact, so callers pass an address already normalised, as read_person does. An
// existing account is returned untouched with created false, so the names and job title given for
// it are ignored. A new account is unverified, gets a fresh random id, and takes
// active_organisation as its active organisation.
Account find_or_create_account(store::Connection& db, const NewPerson& person,
                               const std::optional<std::string>& active_organisation, const std::string& now) {
  if (const auto existing = db.text("SELECT id FROM users WHERE email = ?", person.email)) return {*existing, false};
  const auto id = crypto::random_id();
  // The person's details come from whoever added them, so they skip onboarding.
  db.run(
      "INSERT INTO users (id, email, first_name, last_name, verified, job_title, active_organisation_id, "
      "onboarding_complete, date_created) VALUES (?, ?, ?, ?, 0, ?, ?, 1, ?)",
      id, person.email, person.first_name, person.last_name, person.job_title, active_organisation, now);
  return {id, true};
}

Membership join_through_project(store::Connection& db, const std::string& organisation_id, const std::string& user_id,
                                const std::string& project_id, const std::string& caller_user_id,
                                const std::string& now) {
  // Approval is decided before any existing membership is read, so a caller who reviews
  // applications admits the person directly.
  const bool approval = requires_approval(db, organisation_id, caller_user_id);
  Membership membership;
  auto row = db.query("SELECT id, status FROM organisation_users WHERE organisation_id = ? AND user_id = ?",
                      organisation_id, user_id);
  if (row.step()) {
    membership.organisation_user_id = row.text(0);
    const auto status = row.text(1);
    // An active membership is returned unchanged, with pending false and no application.
    if (status == "active") return membership;
    // A row that is already pending stays pending even when this caller needs no approval. Any
    // other non-active status follows the approval decision.
    membership.pending = status == "pending" || approval;
    // A person the organisation turned away is proposed again, or taken back by one of its administrators.
    db.run("UPDATE organisation_users SET status = ? WHERE id = ?", membership.pending ? "pending" : "active",
           membership.organisation_user_id);
  } else {
    // With no row at all, a Member row is inserted whose status follows the approval decision.
    membership.organisation_user_id = crypto::random_id();
    membership.pending = approval;
    db.run(
        "INSERT INTO organisation_users (id, organisation_id, user_id, role, status, date_joined) "
        "VALUES (?, ?, ?, 'Member', ?, ?)",
        membership.organisation_user_id, organisation_id, user_id, membership.pending ? "pending" : "active", now);
  }
  // An admitted person gets this organisation as their active one only when they had none, because
  // COALESCE keeps an existing choice.
  if (!membership.pending) {
    db.run("UPDATE users SET active_organisation_id = COALESCE(active_organisation_id, ?) WHERE id = ?",
           organisation_id, user_id);
    return membership;
  }
  // At most one pending application per person and organisation. A second proposal reuses the
  // first, which keeps its original project and requester.
  if (!db.exists("SELECT 1 FROM join_applications WHERE organisation_id = ? AND user_id = ? AND status = 'pending'",
                 organisation_id, user_id)) {
    db.run(
        "INSERT INTO join_applications (id, organisation_id, user_id, status, source, project_id, requested_by, "
        "date_created) VALUES (?, ?, ?, 'pending', 'project_admin', ?, ?, ?)",
        crypto::random_id(), organisation_id, user_id, project_id, caller_user_id, now);
  }
  return membership;
}

// Inserts one place with an optional template and checks nothing itself;
// grantable_project_template is where a template is vetted.
void add_to_project(store::Connection& db, const std::string& project_id, const std::string& organisation_user_id,
                    const std::optional<std::string>& template_id, const std::string& now) {
  db.run("INSERT INTO project_members (project_id, organisation_user_id, template_id, date_joined) VALUES (?, ?, ?, ?)",
         project_id, organisation_user_id, template_id, now);
}

// Returns "Unknown" for an unknown id, and the email when both names are blank after trimming. For
// example, "Ann" and "" give "Ann", because the space between them is trimmed away.
std::string full_name(store::Connection& db, const std::string& user_id) {
  auto row = db.query("SELECT first_name, last_name, email FROM users WHERE id = ?", user_id);
  if (!row.step()) return "Unknown";
  const auto name = validation::trim(row.text(0) + " " + row.text(1));
  return name.empty() ? row.text(2) : name;
}

namespace {

// `place` is where the person was added and `address` its page, for an account that can sign in.
mail::Message welcome(store::Connection& db, const Context& ctx, const Account& account, const std::string& place,
                      const std::string& address, const std::string& caller_user_id) {
  // The account's user row must exist because the lookup result is dereferenced. An existing
  // account only gets a link to the place's page.
  const auto email = *db.text("SELECT email FROM users WHERE id = ?", account.user_id);
  const auto intro = full_name(db, caller_user_id) + " added you to " + place + " on Quenby.";
  if (!account.created)
    return {email, "You were added to " + place, intro + "\nOpen it:\n" + ctx.config.public_url + address};
  // Only the token's hash is stored, as a 'reset' token that expires kSetPasswordLifetime after
  // ctx.now(). The raw token appears only in the mailed link, so the row must be written before
  // the message is sent.
  const auto token = crypto::random_token();
  db.run("INSERT INTO one_time_tokens (token_hash, purpose, user_id, expires_at) VALUES (?, 'reset', ?, ?)",
         crypto::token_hash(token), account.user_id, ctx.now() + kSetPasswordLifetime);
  return {email, "Welcome to Quenby",
          intro + "\nChoose your password to sign in (the link is good for 7 days):\n" + ctx.config.public_url +
              "/auth/reset-password?token=" + token};
}

}  // namespace

mail::Message welcome_message(store::Connection& db, const Context& ctx, const Account& account,
                              const std::string& project_id, const std::string& caller_user_id) {
  // Reads the project's name and host organisation to build the path
  // /<organisation>/<project>/dashboard.
  auto project = db.query("SELECT name, organisation_id FROM projects WHERE id = ?", project_id);
  project.step();
  return welcome(db, ctx, account, project.text(0), "/" + project.text(1) + "/" + project_id + "/dashboard",
                 caller_user_id);
}

mail::Message organisation_welcome(store::Connection& db, const Context& ctx, const Account& account,
                                   const std::string& organisation_id, const std::string& caller_user_id) {
  // The organisation must exist because the name lookup is dereferenced.
  const auto name = *db.text("SELECT name FROM organisations WHERE id = ?", organisation_id);
  return welcome(db, ctx, account, name, "/" + organisation_id + "/dashboard", caller_user_id);
}

// Only the first message per field is kept, so a field that already has an error, such as a
// missing or invalid email, gets no length message. The length is counted in characters by
// validation::characters, so a limit of 100 still allows exactly 100.
void check_length(json& errors, const char* field, const std::string& text, std::size_t limit, const char* message) {
  if (validation::characters(text) > limit && !errors.contains(field)) errors[field] = {message};
}

NewPerson read_person(const json& body, const PersonFields& fields, json& errors) {
  // Every field is optional and trimmed before any check, so input made only of spaces counts as
  // missing.
  const auto text = [&](const char* field) { return validation::trim(http::optional_text(body, field).value_or("")); };
  NewPerson person{validation::normalise_email(text(fields.email)), text(fields.first_name), text(fields.last_name),
                   std::nullopt};
  const auto job = text(fields.job_title);
  // A blank job title stays an empty optional rather than an empty string.
  if (!job.empty()) person.job_title = job;
  // Checks run in a fixed order (required, then format, then length), and check_length leaves
  // alone any field already holding an error.
  if (person.email.empty())
    errors[fields.email] = {fields.email_required};
  else if (!validation::is_email(person.email))
    errors[fields.email] = {"Please enter a valid email address"};
  check_length(errors, fields.email, person.email, 255, "Email must be less than 255 characters");
  if (person.first_name.empty()) errors[fields.first_name] = {fields.first_name_required};
  check_length(errors, fields.first_name, person.first_name, 100, "First name must be less than 100 characters");
  check_length(errors, fields.last_name, person.last_name, 100, "Last name must be less than 100 characters");
  check_length(errors, fields.job_title, job, 100, "Job title must be less than 100 characters");
  // The person is returned even when errors were found, so callers must inspect errors before
  // using it.
  return person;
}

}  // namespace quenby::modules::directory
