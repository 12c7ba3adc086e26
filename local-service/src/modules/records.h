#pragma once
#include <nlohmann/json.hpp>
#include <string>

#include "store/database.h"

// The shared records as the client reads them.
namespace quenby::modules {

using json = nlohmann::json;

// 401 when the user no longer exists.
json user_record(store::Connection& db, const std::string& user_id);
json organisation_record(store::Connection& db, const std::string& organisation_id);
json project_record(store::Connection& db, const std::string& project_id);
// {organisations, projects, userActiveOrganisation}
json header_data(store::Connection& db, const std::string& user_id);
// Projects the user takes part in, as project summaries.
json project_summaries(store::Connection& db, const std::string& user_id);

}  // namespace quenby::modules
