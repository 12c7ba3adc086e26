#pragma once
#include <nlohmann/json.hpp>
#include <string>

#include "store/database.h"

// The directory's records as the client reads them.
namespace quenby::modules::directory {

using json = nlohmann::json;

// A Person from the columns user id, membership id, first and last name, e-mail, job title, phone,
// birth date, avatar, the organisation's id, name, description, discipline, logo and creation date,
// the membership's status, the template's id and name, and the date joined.
json person_record(store::Statement& row);
// The project's people (Person records), by name.
json people(store::Connection& db, const std::string& project_id);
// The organisations taking part in the project (Company records) with their members in it;
// `requiresApproval` is what adding a person to each would need from `caller_user_id`.
json companies(store::Connection& db, const std::string& project_id, const std::string& caller_user_id);
// A template as the permission pages and selects show it.
json template_record(store::Statement& row);
// The columns template_record reads, for a table aliased `t`.
extern const char* const kTemplateRecordColumns;

}  // namespace quenby::modules::directory
