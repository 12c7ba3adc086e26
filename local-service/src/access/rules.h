#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "access/access.h"
#include "access/catalogue.h"
#include "store/database.h"

// Who may call a route. Every route is registered with one rule, so the registrations read as the
// table of who may call what; the router checks the rule before the handler runs.
namespace quenby::access {

enum class Standing {
  Anyone,
  SignedIn,
  // A member of the organisation, or a person on one of its projects.
  InOrganisation,
  OrganisationMember,
  ProjectMember,
};

// Where the organisation and project ids come from when the route's path does not name them.
enum class IdSource { Path, Query, Body };

struct Rule {
  Standing standing = Standing::Anyone;
  // A key the caller's template must grant, from the scope of the standing.
  const Permission* permission = nullptr;
  IdSource ids = IdSource::Path;
  // Whether a session whose address is not yet verified passes (only for what the verification
  // page needs).
  bool unverified = false;

  // Ids the path does not name come from the query string or the JSON body (required there).
  Rule from_query() const;
  Rule from_body() const;
  Rule unverified_too() const;
  bool needs_session() const { return standing != Standing::Anyone; }
  bool needs_organisation() const {
    return standing == Standing::InOrganisation || standing == Standing::OrganisationMember;
  }
  bool needs_project() const { return standing == Standing::ProjectMember; }
};

Rule anyone();
Rule signed_in();
Rule in_organisation();
// Unknown keys and keys of the other scope are refused when the route is registered.
Rule organisation_member(std::string_view key = {});
// The organisation's settings right.
Rule organisation_admin();
Rule project_member(std::string_view key = {});

// The ids a request names; a project without an organisation is looked up in its own.
struct Ids {
  std::optional<std::string> organisation_id;
  std::optional<std::string> project_id;
};

// What the rule found out about the caller, for the handler to use.
struct Admission {
  std::optional<OrganisationAccess> organisation;
  std::optional<ProjectAccess> project;
};

// 401 without a user where the rule needs one; 404 for an unknown organisation or project; 403 when
// the caller lacks the standing or the key.
Admission admit(store::Connection& db, const Rule& rule, const std::optional<std::string>& user_id, const Ids& ids);

}  // namespace quenby::access
