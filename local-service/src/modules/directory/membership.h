#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "access/access.h"
#include "http/api.h"
#include "mail/outbox.h"
#include "store/database.h"

// The directory's shared state: who belongs to which organisation and project, with which
// template, and the rules every operation that changes them keeps.
namespace quenby::modules::directory {

using json = nlohmann::json;

// Organisations taking part in a project: its host and every organisation its people belong to it through.
std::vector<std::string> project_companies(store::Connection& db, const std::string& project_id);
bool takes_part(store::Connection& db, const std::string& project_id, const std::string& organisation_id);

struct Template {
  std::string id;
  std::string name;
  std::string organisation_id;
  std::optional<std::string> project_id;
  access::Scope scope = access::Scope::Project;
  bool owner = false;
};

std::optional<Template> find_template(store::Connection& db, const std::string& template_id);
// The project templates a project offers: its host's organisation-level ones and its own.
std::vector<Template> project_templates(store::Connection& db, const std::string& project_id);
std::optional<std::string> project_template_of(store::Connection& db, const std::string& project_id,
                                               const std::string& organisation_user_id);
bool holds_owner_template(store::Connection& db, const std::string& project_id,
                          const std::string& organisation_user_id);
// 400 unless the project offers the template; 403 for the owner template unless the caller holds it.
Template grantable_project_template(store::Connection& db, const access::ProjectAccess& caller,
                                    const std::string& template_id);
// 409 when the person is the project's last holder of the owner template.
void keep_an_owner(store::Connection& db, const std::string& project_id, const std::string& organisation_user_id);

// Joining the organisation through a project needs its administrators' approval when it has any
// (members who review applications) and the caller is not one of them.
bool requires_approval(store::Connection& db, const std::string& organisation_id, const std::string& caller_user_id);

// The user taking part in the project through any of their memberships.
bool in_project(store::Connection& db, const std::string& project_id, const std::string& user_id);

struct NewPerson {
  std::string email;
  std::string first_name;
  std::string last_name;
  std::optional<std::string> job_title;
};

struct Account {
  std::string user_id;
  bool created = false;
};

// The account with that e-mail address (case-insensitive), made when there is none. A new
// account has no password until its owner follows the set-password link.
Account find_or_create_account(store::Connection& db, const NewPerson& person,
                               const std::optional<std::string>& active_organisation, const std::string& now);

struct Membership {
  std::string organisation_user_id;
  bool pending = false;
};

// The user's membership of the organisation through a project administrator: active unless the
// organisation requires approval, then pending with an application for its administrators.
Membership join_through_project(store::Connection& db, const std::string& organisation_id, const std::string& user_id,
                                const std::string& project_id, const std::string& caller_user_id,
                                const std::string& now);

void add_to_project(store::Connection& db, const std::string& project_id, const std::string& organisation_user_id,
                    const std::optional<std::string>& template_id, const std::string& now);

// The mail a new or added person gets, written to the outbox once the change is committed. A new
// account's message carries a link to set its password.
mail::Message welcome_message(store::Connection& db, const Context& ctx, const Account& account,
                              const std::string& project_id, const std::string& caller_user_id);
// The same for a person added to an organisation's own directory.
mail::Message organisation_welcome(store::Connection& db, const Context& ctx, const Account& account,
                                   const std::string& organisation_id, const std::string& caller_user_id);

std::string full_name(store::Connection& db, const std::string& user_id);

// Where a form keeps a person's fields, and what it says when the required ones are missing.
struct PersonFields {
  const char* email;
  const char* first_name;
  const char* last_name;
  const char* job_title;
  const char* email_required;
  const char* first_name_required;
};

// The trimmed fields of a new person; each problem is added to `errors` under its field.
NewPerson read_person(const json& body, const PersonFields& fields, json& errors);
// Adds `message` under `field` when the trimmed text is longer than `limit` characters.
void check_length(json& errors, const char* field, const std::string& text, std::size_t limit, const char* message);

// The e-mail lookup of the organisation directory's add dialog (no project named); the caller
// must hold `can_add_org_people` in `organisationId`.
json lookup_for_organisation(http::Call& call);

}  // namespace quenby::modules::directory
