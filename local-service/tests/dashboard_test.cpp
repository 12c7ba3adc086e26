/*
 * End-to-end tests of the project and personal dashboard endpoints, each run against a fresh
 * TestService through signed-in TestClient sessions. Settings are written through POST routes
 * under /api/projects/<project>/dashboard/, which name only the project, and read back through GET
 * /api/project/<organisation>/<project>/dashboard, which names both. A user outside the project is
 * refused with 403 on reads and writes alike. Link checking is repeated over HTTP with nearly the
 * same URL cases as the rule unit tests, showing that a failed check becomes status 400.
 */
#include <gtest/gtest.h>

#include "test_service.h"

namespace quenby::testing {
namespace {

TEST(ProjectDashboard, KeepsLinksLayoutMessageAndTeamForMembersOnly) {
  TestService service;
  TestClient ava(service);
  ava.sign_in("ava@harbourline.test");
  const std::string base = "/api/projects/riverside/dashboard/";
  // A javascript: URL fails the link check, and the whole save answers 400.
  EXPECT_EQ(ava.post(base + "links",
                     {{"customLinks", json::array({{{"id", "1"}, {"name", "x"}, {"url", "javascript:alert(1)"}}})}})
                .status,
            400);
  ASSERT_EQ(
      ava.post(base + "links",
               {{"customLinks", json::array({{{"id", "1"}, {"name", "Camera"}, {"url", "https://cam.example.com"}}})}})
          .status,
      200);
  ASSERT_EQ(
      ava.post(base + "layout", {{"layout", json::array({{{"cardId", "weather"}, {"visible", true}, {"order", 0}}})}})
          .status,
      200);
  // Message content is stored as given, HTML tags included, as the read-back below confirms.
  ASSERT_EQ(ava.post(base + "message", {{"content", "<p>Hi</p>"}}).status, 200);
  // An empty array is a valid team selection and reads back as an empty array rather than being
  // dropped.
  ASSERT_EQ(ava.post(base + "team", {{"visibleTeamMembers", json::array()}}).status, 200);

  const auto dashboard = ava.get("/api/project/harbourline/riverside/dashboard").body;
  EXPECT_EQ(dashboard["dashboardConfig"]["customLinks"][0]["url"], "https://cam.example.com");
  EXPECT_EQ(dashboard["dashboardConfig"]["layout"][0]["cardId"], "weather");
  EXPECT_EQ(dashboard["dashboardConfig"]["visibleTeamMembers"], json::array());
  EXPECT_EQ(dashboard["dashboardMessage"]["content"], "<p>Hi</p>");
  EXPECT_FALSE(dashboard["teamMembers"].empty());
  // Every open item links inside this organisation and project; rfind with start position 0 is a
  // prefix test.
  for (const auto& item : dashboard["openItems"])
    EXPECT_EQ(item["url"].get<std::string>().rfind("/harbourline/riverside/", 0), 0u);

  // noah is signed in but is not on riverside, so the dashboard read, the message write and the
  // weather lookup are all refused with 403.
  TestClient noah(service);
  noah.sign_in("noah@quenby.test");
  EXPECT_EQ(noah.get("/api/project/harbourline/riverside/dashboard").status, 403);
  EXPECT_EQ(noah.post(base + "message", {{"content", "<p>mine</p>"}}).status, 403);
  EXPECT_EQ(noah.get("/api/weather/riverside").status, 403);
}

TEST(ProjectDashboard, KeepsOnlyWebAddressesAsLinks) {
  TestService service;
  TestClient ava(service);
  ava.sign_in("ava@harbourline.test");
  struct Case {
    std::string url;
    int status;
  };
  for (const auto& [url, status] : std::vector<Case>{
           {"https://example.com/cam", 200},
           {"HTTP://example.com", 200},
           {"javascript:alert(document.cookie)", 400},
           {"JavaScript:alert(1)", 400},
           {"data:text/html,<script>alert(1)</script>", 400},
           {"vbscript:msgbox(1)", 400},
           {"https:///no-host", 400},
           {"https://exa mple.com", 400},
           {"/harbourline/riverside/mail", 400},
           {"example.com", 400},
       }) {
    const json links = json::array({{{"id", "1"}, {"name", "Link"}, {"url", url}}});
    EXPECT_EQ(ava.post("/api/projects/riverside/dashboard/links", {{"customLinks", links}}).status, status) << url;
  }
}

TEST(PersonalDashboard, ListsReachableProjectsWithStatisticsAndKeepsTheViewMode) {
  TestService service;
  TestClient ava(service);
  ava.sign_in("ava@harbourline.test");
  const auto dashboard = ava.get("/api/dashboard").body;
  ASSERT_FALSE(dashboard["organisations"].empty());
  int projects = 0;
  for (const auto& organisation : dashboard["organisations"])
    projects += static_cast<int>(organisation["projects"].size());
  // Projects are summed across every listed organisation; the seeded data gives ava at least two.
  EXPECT_GE(projects, 2);
  EXPECT_EQ(dashboard["userPreferences"]["dashboardViewMode"], "list");
  // Only known view modes are stored: globe is rejected with 400, while map is saved and returned
  // by the next dashboard read.
  EXPECT_EQ(ava.post("/api/settings/dashboard/preferences", {{"dashboardViewMode", "globe"}}).status, 400);
  ASSERT_EQ(ava.post("/api/settings/dashboard/preferences", {{"dashboardViewMode", "map"}}).status, 200);
  EXPECT_EQ(ava.get("/api/dashboard").body["userPreferences"]["dashboardViewMode"], "map");
}

TEST(Weather, NeedsAnAddress) {
  TestService service;
  TestClient ava(service);
  ava.sign_in("ava@harbourline.test");
  // A project created with only a name and an organisation has no address, so its weather reports
  // hasAddress false; riverside has an address and gets 14 days.
  const auto created = ava.post("/api/add-project", {{"name", "No Address Yet"}, {"organisationId", "harbourline"}});
  const auto weather = ava.get("/api/weather/" + created.body["projectId"].get<std::string>()).body;
  EXPECT_EQ(weather["hasAddress"], false);
  EXPECT_EQ(ava.get("/api/weather/riverside").body["weather"].size(), 14u);
}

}  // namespace
}  // namespace quenby::testing
