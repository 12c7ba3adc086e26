/*
 * Unit tests for the dashboard rule functions, called directly with no running service.
 * checked_links and checked_layout take raw JSON and return a result whose ok() and cleaned value
 * the tests inspect. generated_forecast builds a daily forecast from a project id, a latitude, a
 * start time and a day count. Each test feeds edge cases and asserts either a rejection or the
 * exact cleaned output.
 */
#include <gtest/gtest.h>

#include "core/time.h"
#include "modules/dashboard_rules.h"

namespace quenby::modules::dashboard {
namespace {

// Builds one link with a fixed id and a default name, so the URL cases below differ only in the
// url field.
json link(const std::string& url, const std::string& name = "Site camera") {
	return {{"id", "abc"}, {"name", name}, {"url", url}};
}

TEST(DashboardLinks, KeepsOnlyWebAddresses) {
	struct Case {
		std::string url;
		bool kept;
	};
	for (const auto& [url, kept] : std::vector<Case>{
			 {"https://example.com/cam", true},
			 {"HTTP://example.com", true},
			 {"javascript:alert(document.cookie)", false},
			 {"JavaScript:alert(1)", false},
			 {"data:text/html,<script>alert(1)</script>", false},
			 {"vbscript:msgbox(1)", false},
			 {"https:///no-host", false},
			 {"https://exa mple.com", false},
			 {"/o1/p1/mail", false},
			 {"example.com", false},
		 }) {
		// Each case wraps a single link in an array, so ok() reflects that URL alone; the url is
		// streamed into the failure message to name the failing case.
		EXPECT_EQ(checked_links(json::array({link(url)})).ok(), kept) << url;
	}
}

TEST(DashboardLinks, NeedsNamesAndTrimsThem) {
	EXPECT_FALSE(checked_links(json::array({link("https://example.com", "  ")})).ok());
	EXPECT_FALSE(checked_links(json::array({json{{"name", "x"}, {"url", "https://example.com"}}})).ok());
	// A bare object in place of an array is rejected rather than read as an empty list, while a
	// real empty array below is accepted.
	EXPECT_FALSE(checked_links(json::object()).ok());
	const auto kept = checked_links(json::array({link(" https://example.com ", " Camera ")}));
	ASSERT_TRUE(kept.ok());
	EXPECT_EQ(kept.value[0]["name"], "Camera");
	EXPECT_EQ(kept.value[0]["url"], "https://example.com");
	EXPECT_TRUE(checked_links(json::array()).ok());
}

TEST(DashboardLayout, KnownCardsOnceRenumberedInOrder) {
	const auto kept = checked_layout(json::array({{{"cardId", "weather"}, {"visible", false}, {"order", 3}},
		{{"cardId", "team"}, {"visible", true}, {"order", 1}}}));
	ASSERT_TRUE(kept.ok());
	// Cards come back sorted by their given order and renumbered from 0: weather with order 3 and
	// team with order 1 become team 0 and weather 1, and visible is kept as sent.
	EXPECT_EQ(kept.value, json::parse(R"([{"cardId":"team","visible":true,"order":0},{"cardId":"weather","visible":false,"order":1}])"));
	// Unknown card ids, a repeated card id and an entry with no cardId are each rejected.
	EXPECT_FALSE(checked_layout(json::array({{{"cardId", "chart"}}})).ok());
	EXPECT_FALSE(checked_layout(json::array({{{"cardId", "team"}}, {{"cardId", "team"}}})).ok());
	EXPECT_FALSE(checked_layout(json::array({{{"order", 1}}})).ok());
}

TEST(DashboardWeather, FourteenPlausibleDaysThatRepeat) {
	std::int64_t now = 0;
	ASSERT_TRUE(parse_iso("2026-12-16T09:30:00Z", now));
	// A December start at latitude -33.8 for 14 days; day 0 is the start date and day 13 is
	// thirteen days later.
	const auto forecast = generated_forecast("riverside", -33.8, now, 14);
	ASSERT_EQ(forecast.size(), 14u);
	EXPECT_EQ(forecast[0]["date"], "2026-12-16");
	EXPECT_EQ(forecast[13]["date"], "2026-12-29");
	for (const auto& day : forecast) {
		EXPECT_LE(day["low"].get<int>(), day["temperature"].get<int>());
		EXPECT_GE(day["high"].get<int>(), day["temperature"].get<int>());
		EXPECT_GT(day["temperature"].get<int>(), -10);
		EXPECT_LT(day["temperature"].get<int>(), 45);
	}
	// A start one hour later on the same day yields an identical forecast, so the output does not
	// change with the time within that day.
	EXPECT_EQ(forecast, generated_forecast("riverside", -33.8, now + kHour, 14));
}

}  // namespace
}  // namespace quenby::modules::dashboard
