#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "access/catalogue.h"
#include "store/database.h"

// Who may do what. The permission maps built here are both what the layout answers show the
// client and what every operation checks.
namespace quenby::access {

using json = nlohmann::json;

// The keys a template grants; the owner template grants every key of its scope.
std::vector<std::string> granted_keys(store::Connection& db, const std::string& template_id);
// Category → granted keys of one template; an empty object when there is no template.
json permission_map(store::Connection& db, const std::optional<std::string>& template_id);
bool holds(const json& map, const std::string& category, const std::string& key);
bool holds_category(const json& map, const std::string& category);
// 403 unless the map grants the key.
void require(const json& map, const std::string& category, const std::string& key);

struct OrganisationAccess {
  std::string organisation_id;
  std::string name;
  std::string account_type;
  // Set when the user is a member; a user who only takes part in one of its projects has none.
  std::optional<std::string> organisation_user_id;
  json permissions = json::object();
  bool member() const { return organisation_user_id.has_value(); }
};

// 404 without such an organisation; 403 when the user neither belongs to it nor takes part in
// one of its projects.
OrganisationAccess organisation_access(store::Connection& db, const std::string& user_id,
                                       const std::string& organisation_id);
// As above, but 403 unless the user is a member.
OrganisationAccess organisation_membership(store::Connection& db, const std::string& user_id,
                                           const std::string& organisation_id);

struct ProjectAccess {
  std::string project_id;
  std::string organisation_id;
  std::string organisation_user_id;
  json permissions = json::object();
  // The user belongs to the organisation that hosts the project.
  bool host_member = false;
};

// 404 without such a project in that organisation; 403 when the user is not one of its people.
ProjectAccess project_access(store::Connection& db, const std::string& user_id, const std::string& organisation_id,
                             const std::string& project_id);
ProjectAccess project_access(store::Connection& db, const std::string& user_id, const std::string& project_id);

struct DefaultTemplates {
  std::string organisation_owner;
  std::string organisation_member;
  // Project templates exist only for host organisations.
  std::optional<std::string> project_owner;
  std::optional<std::string> project_member;
  std::optional<std::string> project_guest;
};

struct TemplateFields {
  std::string organisation_id;
  // Set for a template of one project; organisation-level templates have none.
  std::optional<std::string> project_id;
  Scope scope;
  std::string name;
  std::optional<std::string> description;
  std::string icon;
};

// A template granting `permissions` (keys of its scope, checked by the caller).
std::string create_template(store::Connection& db, const TemplateFields& fields,
                            const std::vector<std::string>& permissions, const std::string& created_at);

// The templates a new organisation starts with.
DefaultTemplates create_default_templates(store::Connection& db, const std::string& organisation_id,
                                          const std::string& account_type, const std::string& created_at);

}  // namespace quenby::access
