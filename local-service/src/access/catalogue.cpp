/*
 * Holds the fixed permission tables, one constexpr array per scope, and hands them out as spans.
 * Owner templates and route rules take their keys from these tables, and find_permission resolves
 * a stored key to its entry. An entry's category is the field permission maps group by. The same
 * category name, such as "directory", appears in both scopes, so a key's category alone does not
 * say which scope it belongs to.
 */
#include "access/catalogue.h"

#include <array>

namespace quenby::access {
namespace {

// 21 project keys. An owner template of project scope is granted all of them, in this order.
constexpr std::array kProject{
    Permission{"can_view_directory", "directory", "View directory", "See the project's people and organisations"},
    Permission{"can_add_people", "directory", "Add people", "Add people to the project"},
    Permission{"can_remove_people", "directory", "Remove people", "Remove people from the project"},
    Permission{"can_view_documents", "documents", "View documents", "Open the document register"},
    Permission{"can_upload_documents", "documents", "Upload documents", "Upload documents and new revisions"},
    Permission{"can_delete_documents", "documents", "Delete documents", "Delete documents"},
    Permission{"can_view_mail", "mail", "View mail", "Read project mail"},
    Permission{"can_send_mail", "mail", "Send mail", "Compose and send project mail"},
    Permission{"can_use_ai_chat", "ai_chat", "Use AI chat", "Talk to the project's assistant"},
    Permission{"can_view_procurement", "procurement", "View procurement", "See procurement packages"},
    Permission{"can_create_procurement", "procurement", "Create packages", "Create procurement packages"},
    Permission{"can_edit_procurement", "procurement", "Edit packages", "Edit procurement packages"},
    Permission{"can_view_contracts", "contracts", "View contracts", "See the contract register"},
    Permission{"can_create_contracts", "contracts", "Create contracts", "Create contracts"},
    Permission{"can_edit_contracts", "contracts", "Edit contracts", "Edit contracts"},
    Permission{"can_delete_contracts", "contracts", "Delete contracts", "Delete contracts"},
    Permission{"can_manage_budget", "contracts", "Manage budget", "Open and edit the project budget"},
    Permission{"can_approve_progress_claims", "contracts", "Approve progress claims", "Approve claims and workflows"},
    Permission{"can_manage_project_settings", "settings", "Manage settings", "Change the project's settings"},
    Permission{"can_manage_project_tools", "tools", "Manage tools", "Set up the project's tools and templates"},
    Permission{"can_manage_project_permissions", "permissions", "Manage permissions", "Edit permission templates"},
};

// 11 organisation keys. granted_keys withholds can_create_projects from owners of non-host
// accounts.
constexpr std::array kOrganisation{
    Permission{"can_view_org_directory", "directory", "View directory", "See the organisation's people"},
    Permission{"can_add_org_people", "directory", "Add people", "Add people to the organisation"},
    Permission{"can_remove_org_people", "directory", "Remove people", "Remove people from the organisation"},
    Permission{"can_view_org_documents", "documents", "View documents", "Open the organisation's documents"},
    Permission{"can_upload_org_documents", "documents", "Upload documents", "Upload organisation documents"},
    Permission{"can_view_tenders", "tenders", "View tenders", "See tenders the organisation is invited to"},
    Permission{"can_create_projects", "projects", "Create projects", "Create projects in the organisation"},
    Permission{"can_manage_organisation_settings", "settings", "Manage settings", "Change the organisation's settings"},
    Permission{"can_manage_organisation_tools", "tools", "Manage tools", "Set up the organisation's templates"},
    Permission{"can_manage_organisation_permissions", "permissions", "Manage permissions", "Edit permission templates"},
    Permission{"can_review_applications", "user_applications", "Review applications",
               "Approve or reject join requests"},
};

}  // namespace

// Returns a span over static storage, so Permission pointers taken from it stay valid for the
// whole run. Any scope other than Project gets the organisation table.
std::span<const Permission> catalogue(Scope scope) {
  if (scope == Scope::Project) return kProject;
  return kOrganisation;
}

// Linear search over all 32 entries, project table first. A std::string compared with a const
// char* compares contents, not addresses. An unknown id returns nullptr.
const Permission* find_permission(const std::string& id) {
  for (const auto scope : {Scope::Project, Scope::Organisation})
    for (const auto& permission : catalogue(scope))
      if (id == permission.id) return &permission;
  return nullptr;
}

}  // namespace quenby::access
