/*
 * Checks project dashboard settings before they are kept, and builds a generated forecast.
 * checked_links and checked_layout return a Checked that holds either the cleaned value with an
 * empty error, or a null value with the first message found. One bad entry therefore refuses the
 * whole list. generated_forecast derives every figure from a hash of the project id and the date,
 * plus the latitude.
 */
#include "modules/dashboard_rules.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <set>

#include "core/time.h"
#include "core/validation.h"

namespace quenby::modules::dashboard {

namespace {

constexpr std::size_t kMaxLinks = 50;
// The same six card ids as the list in dashboard.cpp. checked_layout refuses any other.
constexpr std::array<const char*, 6> kCards{"team", "open-items", "recent", "message", "weather", "program"};
constexpr std::array<const char*, 5> kConditions{"sunny", "partly-cloudy", "cloudy", "rainy", "stormy"};

std::string lower(std::string text) {
	std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
	return text;
}

}  // namespace

bool is_web_address(const std::string& url) {
	const auto scheme = lower(url.substr(0, 8));
	const bool web = scheme.rfind("http://", 0) == 0 || scheme.rfind("https://", 0) == 0;
	const auto host_start = url.find("//") + 2;
	return web && host_start < url.size() && url[host_start] != '/' &&
		std::none_of(url.begin(), url.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7f; });
}

Checked checked_links(const json& links) {
	if (!links.is_array()) return {nullptr, "Links must be a list"};
	// More than 50 links is refused before any entry is read.
	if (links.size() > kMaxLinks) return {nullptr, "A project can have at most 50 links"};
	auto kept = json::array();
	for (const auto& link : links) {
		if (!link.is_object() || !link.contains("id") || !link["id"].is_string() || !link.contains("name") ||
			!link["name"].is_string() || !link.contains("url") || !link["url"].is_string())
			return {nullptr, "Each link needs an id, a name and a URL"};
		const auto name = validation::trim(link["name"].get<std::string>());
		const auto url = validation::trim(link["url"].get<std::string>());
		if (name.empty() || url.empty()) return {nullptr, "Each link needs a name and a URL"};
		// Limits are counted in bytes after trimming: a 100-byte name passes and a 101-byte name
		// is refused.
		if (name.size() > 100 || url.size() > 2000) return {nullptr, "A link's name or URL is too long"};
		if (!is_web_address(url)) return {nullptr, "Only http and https addresses can be saved as links"};
		// The id is kept as sent, untrimmed. Only name and url are trimmed.
		kept.push_back({{"id", link["id"]}, {"name", name}, {"url", url}});
	}
	return {kept, ""};
}

Checked checked_layout(const json& layout) {
	if (!layout.is_array()) return {nullptr, "The layout must be a list"};
	std::vector<json> cards;
	std::set<std::string> seen;
	for (const auto& card : layout) {
		if (!card.is_object() || !card.contains("cardId") || !card["cardId"].is_string())
			return {nullptr, "Each card needs its id"};
		const auto id = card["cardId"].get<std::string>();
		if (std::find(kCards.begin(), kCards.end(), id) == kCards.end()) return {nullptr, "Unknown card " + id};
		if (!seen.insert(id).second) return {nullptr, "A card appears twice"};
		// A missing or non-boolean visible counts as true, and a missing or non-numeric order
		// counts as 0, rather than refusing the card.
		const bool visible = !card.contains("visible") || !card["visible"].is_boolean() || card["visible"].get<bool>();
		const double order = card.contains("order") && card["order"].is_number() ? card["order"].get<double>() : 0;
		cards.push_back({{"cardId", id}, {"visible", visible}, {"order", order}});
	}
	// stable_sort keeps the sent order among equal orders, and the loop below renumbers from 0.
	// Example: a with order 5, b with 1 and c with 5 become b 0, a 1, c 2.
	std::stable_sort(cards.begin(), cards.end(),
		[](const json& a, const json& b) { return a["order"].get<double>() < b["order"].get<double>(); });
	auto kept = json::array();
	for (std::size_t i = 0; i < cards.size(); ++i) {
		cards[i]["order"] = static_cast<int>(i);
		kept.push_back(cards[i]);
	}
	return {kept, ""};
}

json generated_forecast(const std::string& project_id, double latitude, std::int64_t now, int days) {
	auto forecast = json::array();
	// Rounds now down to the start of its day, so every call during one day yields the same dates.
	const auto today = now - now % kDay;
	// Warmer towards the equator; the season follows the hemisphere.
	const double base = 28.0 - std::abs(latitude) * 0.3;
	for (int i = 0; i < days; ++i) {
		const auto day = today + i * kDay;
		const auto seed = std::hash<std::string>{}(project_id + iso_date(day));
		const auto condition = kConditions[seed % kConditions.size()];
		// Example: latitude 40 or -40 gives base 16. swing adds -4 to 4, taken from bits of the
		// seed. Other bit ranges give high 4 to 6 above the temperature, low 4 to 6 below it,
		// humidity 40 to 84 and wind 5 to 34.
		const double swing = static_cast<double>((seed >> 8) % 9) - 4.0;
		const int temperature = static_cast<int>(std::lround(base + swing));
		forecast.push_back({{"date", iso_date(day)}, {"condition", condition}, {"temperature", temperature},
			{"high", temperature + 4 + static_cast<int>((seed >> 16) % 3)}, {"low", temperature - 6 + static_cast<int>((seed >> 20) % 3)},
			{"humidity", 40 + static_cast<int>((seed >> 24) % 45)}, {"windSpeed", 5 + static_cast<int>((seed >> 28) % 30)}});
	}
	return forecast;
}

}  // namespace quenby::modules::dashboard
