#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

// The project dashboard's stored settings, checked before they are kept, and its forecast.
namespace quenby::modules::dashboard {

using json = nlohmann::json;

// Either the value to store or the message refusing it.
struct Checked {
	json value;
	std::string error;
	bool ok() const { return error.empty(); }
};

// Custom links: each {id, name, url} with a name and an http or https address, nothing else,
// so a stored link can never run script when a member opens it.
Checked checked_links(const json& links);

// The card layout: known cards only, each once, renumbered in the order given.
Checked checked_layout(const json& layout);

bool is_web_address(const std::string& url);

// A plausible forecast of `days` days from today, the same for the same project and day.
json generated_forecast(const std::string& project_id, double latitude, std::int64_t now, int days);

}  // namespace quenby::modules::dashboard
