/*
 * Builds the per-route access rules and checks them for each request. The factory functions
 * resolve a permission key to its catalogue entry once, when the route is registered, and throw
 * logic_error on a bad key. The modifier methods return altered copies, so they can be chained.
 * admit picks the access lookup that fits the rule's standing and, when the rule names a key,
 * requires that key in the permission map it found.
 */
#include "access/rules.h"

#include <algorithm>
#include <stdexcept>

#include "http/api.h"

namespace quenby::access {
namespace {

// A misspelt key would refuse everyone, so it stops the service at start-up instead.
const Permission* key_of(Scope scope, std::string_view key) {
  // An empty key gives a rule that checks the standing only.
  if (key.empty()) return nullptr;
  const auto keys = catalogue(scope);
  const auto found =
      std::find_if(keys.begin(), keys.end(), [&](const Permission& permission) { return permission.id == key; });
  // A real key from the other scope is refused just like a misspelt one.
  if (found == keys.end())
    throw std::logic_error("route rule names " + std::string(key) + ", which is no key of its scope");
  return &*found;
}

const std::string& required(const std::optional<std::string>& id) {
  // A standing that needs an id the request did not supply is a wiring mistake, so it raises
  // logic_error rather than an HTTP error.
  if (!id) throw std::logic_error("route rule without the id it checks");
  return *id;
}

}  // namespace

Rule Rule::from_query() const {
  // Copies the rule so the original stays as it was; calls chain, e.g.
  // project_member("can_send_mail").from_body().
  auto rule = *this;
  rule.ids = IdSource::Query;
  return rule;
}

Rule Rule::from_body() const {
  auto rule = *this;
  rule.ids = IdSource::Body;
  return rule;
}

Rule Rule::unverified_too() const {
  auto rule = *this;
  rule.unverified = true;
  return rule;
}

Rule anyone() {
  return {};
}
Rule signed_in() {
  return {Standing::SignedIn};
}
Rule in_organisation() {
  return {Standing::InOrganisation};
}
Rule organisation_member(std::string_view key) {
  return {Standing::OrganisationMember, key_of(Scope::Organisation, key)};
}
Rule organisation_admin() {
  return organisation_member("can_manage_organisation_settings");
}
Rule project_member(std::string_view key) {
  return {Standing::ProjectMember, key_of(Scope::Project, key)};
}

Admission admit(store::Connection& db, const Rule& rule, const std::optional<std::string>& user_id, const Ids& ids) {
  Admission admission;
  // An Anyone rule returns an empty admission without looking at the user at all.
  if (!rule.needs_session()) return admission;
  if (!user_id) throw http::HttpError(401, "Not signed in");
  // Anyone and SignedIn leave this null. Their factories set no permission, so the require below
  // does not run for them.
  const json* permissions = nullptr;
  switch (rule.standing) {
    case Standing::Anyone:
    case Standing::SignedIn:
      break;
    case Standing::InOrganisation:
      admission.organisation = organisation_access(db, *user_id, required(ids.organisation_id));
      permissions = &admission.organisation->permissions;
      break;
    case Standing::OrganisationMember:
      admission.organisation = organisation_membership(db, *user_id, required(ids.organisation_id));
      permissions = &admission.organisation->permissions;
      break;
    case Standing::ProjectMember:
      // With an organisation id, the project must belong to that organisation; without one, its
      // owning organisation is looked up.
      admission.project = ids.organisation_id
                              ? project_access(db, *user_id, *ids.organisation_id, required(ids.project_id))
                              : project_access(db, *user_id, required(ids.project_id));
      permissions = &admission.project->permissions;
      break;
  }
  if (rule.permission) require(*permissions, rule.permission->category, rule.permission->id);
  return admission;
}

}  // namespace quenby::access
