/*
 * Exercises the service's access rules end to end through TestService and TestClient. Each test
 * starts its own TestService, signs seeded users in, sends requests, and checks status codes and
 * JSON bodies. Layout responses are checked for what they reveal: permission maps, host flags and
 * member lists. The matching actions must then allow or refuse exactly what those layouts show.
 * Other tests cover one-time sign-in tokens, creating and joining organisations, favourites,
 * dashboard links and how far search results reach.
 */
#include <gtest/gtest.h>

#include "test_service.h"

namespace quenby::testing {
namespace {

// The same project layout is read by liam and by grace, and only liam's marks a host organisation.
// grace can also read harbourline's organisation layout, which answers 200 rather than a refusal.
// That layout has organisationAccess false and empty permission and user lists.
TEST(Layouts, PermissionMapsFollowEachPersonsTemplate) {
  TestService service;
  TestClient liam(service);
  liam.sign_in("liam@harbourline.test");
  const auto project = liam.get("/api/project/harbourline/riverside/layout");
  ASSERT_EQ(project.status, 200);
  EXPECT_EQ(project.body["isHostOrganisation"], true);
  // A right liam lacks shows up as an absent key, not as a false value; documents is present as an
  // array of actions.
  EXPECT_FALSE(project.body["projectPermissions"].contains("settings"));
  EXPECT_TRUE(project.body["projectPermissions"]["documents"].is_array());

  TestClient grace(service);
  grace.sign_in("grace@northgate.test");
  const auto guest = grace.get("/api/project/harbourline/riverside/layout");
  EXPECT_EQ(guest.body["isHostOrganisation"], false);
  const auto host_organisation = grace.get("/api/organisation/harbourline/layout");
  ASSERT_EQ(host_organisation.status, 200);
  EXPECT_EQ(host_organisation.body["organisationAccess"], false);
  EXPECT_EQ(host_organisation.body["orgPermissions"], json::object());
  EXPECT_EQ(host_organisation.body["users"], json::array());
}

// Each path is paired with the status grace must get. 403 means the project exists but she has no
// access to it. 404 means the organisation or project does not exist, including riverside asked
// for under northgate.
TEST(Layouts, RefusalsAnswerTheRightStatus) {
  TestService service;
  TestClient grace(service);
  grace.sign_in("grace@northgate.test");
  struct Case {
    const char* path;
    int status;
  };
  // Structured bindings unpack each Case. The trailing `<< path` adds the path to any failure
  // message, so a failing row can be told apart from the others.
  for (const auto& [path, status] : std::initializer_list<Case>{
           {"/api/project/harbourline/kings-wharf/layout", 403},
           {"/api/project/northgate/riverside/layout", 404},
           {"/api/project/harbourline/nowhere/layout", 404},
           {"/api/organisation/nowhere/layout", 404},
           {"/api/project/harbourline/kings-wharf/dashboard", 403},
       }) {
    const auto answer = grace.get(path);
    EXPECT_EQ(answer.status, status) << path;
    // Every refusal, whether 403 or 404, also carries success false in its body.
    EXPECT_EQ(answer.body["success"], false) << path;
  }
  TestClient noah(service);
  noah.sign_in("noah@quenby.test");
  // noah may neither read harbourline's organisation layout nor make harbourline his active
  // organisation; both answer 403.
  EXPECT_EQ(noah.get("/api/organisation/harbourline/layout").status, 403);
  EXPECT_EQ(noah.post("/api/settings/profile/organisation/set-active", {{"organisationId", "harbourline"}}).status,
            403);
}

// liam can read riverside but has no settings rights, so each of these writes must answer 403 just
// as his layout suggests. ava's settings change is then read back through the layout, tying the
// write to what the layout reports.
TEST(Layouts, ActionsCheckTheRightsTheLayoutShows) {
  TestService service;
  TestClient liam(service);
  liam.sign_in("liam@harbourline.test");
  // send covers verbs other than GET and POST and takes the body as a raw JSON string.
  EXPECT_EQ(liam.send("PATCH", "/api/harbourline/riverside/settings", R"({"projectCode":"X"})").status, 403);
  EXPECT_EQ(liam.post("/api/projects/riverside/dashboard/message", {{"content", "<p>hi</p>"}}).status, 403);
  EXPECT_EQ(liam.post("/api/add-project", {{"name", "Liam's project"}, {"organisationId", "harbourline"}}).status, 403);
  EXPECT_EQ(liam.send("PATCH", "/api/organisations/harbourline", R"({"mailPrefix":"X"})").status, 403);

  TestClient ava(service);
  ava.sign_in("ava@harbourline.test");
  EXPECT_EQ(ava.send("PATCH", "/api/harbourline/riverside/settings", R"({"projectCode":"RSA-9"})").status, 200);
  EXPECT_EQ(ava.get("/api/project/harbourline/riverside/layout").body["project"]["code"], "RSA-9");
}

// Creating a host organisation gives grace a second membership, and set-active switches her to it.
// Both /api/layout and the header's canCreateProjects then reflect the new active organisation.
// Her list of organisations holds two entries afterwards.
TEST(Layouts, SetActiveSwitchesTheUsersOrganisation) {
  TestService service;
  TestClient grace(service);
  grace.sign_in("grace@northgate.test");
  const auto created = grace.post("/api/organisations", {{"name", "Okafor Consulting"}, {"accountType", "host"}});
  ASSERT_EQ(created.status, 200) << created.raw;
  // The service generates the new organisation's id, so it is read from the response instead of
  // being written into the test.
  const auto id = created.body["data"]["id"].get<std::string>();
  const auto switched = grace.post("/api/settings/profile/organisation/set-active", {{"organisationId", id}});
  EXPECT_EQ(switched.body["organisationName"], "Okafor Consulting");
  const auto layout = grace.get("/api/layout");
  EXPECT_EQ(layout.body["user"]["organisationId"], id);
  EXPECT_EQ(layout.body["header"]["userActiveOrganisation"]["canCreateProjects"], true);
  EXPECT_EQ(grace.get("/api/organisations/user").body.size(), 2u);
}

TEST(SigninTokens, WorkOnceAndExpire) {
  TestService service;
  TestClient browser(service);
  const auto finished = browser.provider_sign_in(
      "google",
      "email=ava%40harbourline.test&password=Demo-Password-1%21&returnTo=%2Fharbourline%2Fdashboard&native=1&"
      "platform=desktop&state=s1");
  ASSERT_EQ(finished.status, 302);
  const auto location = finished.header("Location");
  // rfind(prefix, 0) == 0 holds only when the location starts with the prefix.
  EXPECT_EQ(location.rfind("/auth/native-callback?token=", 0), 0u) << location;
  EXPECT_NE(location.find("&platform=desktop&state=s1"), std::string::npos) << location;
  // The token lies between the 28-character prefix "/auth/native-callback?token=" and the first
  // '&'. For "/auth/native-callback?token=abc&platform=desktop" the '&' is at 31, so substr(28, 3)
  // gives "abc".
  const auto token = location.substr(28, location.find('&') - 28);

  TestClient app(service);
  const auto exchanged = app.post("/api/auth/exchange-token", {{"token", token}});
  ASSERT_EQ(exchanged.status, 200) << exchanged.raw;
  EXPECT_EQ(exchanged.body["returnTo"], "/harbourline/dashboard");
  EXPECT_EQ(app.get("/api/auth/oauth-info").body["google"]["email"], "ava@harbourline.test");
  TestClient thief(service);
  // A different client replaying the used token is refused with 410.
  EXPECT_EQ(thief.post("/api/auth/exchange-token", {{"token", token}}).status, 410);

  const auto second =
      browser.provider_sign_in("microsoft", "email=liam%40harbourline.test&password=Demo-Password-1%21&native=1");
  const auto late_location = second.header("Location");
  // If no '&' follows the token, find answers npos and substr takes the rest of the string.
  const auto late_token = late_location.substr(28, late_location.find('&') - 28);
  // advance moves the service clock forward in milliseconds; 3 * 60 * 1000 = 180000 is three
  // minutes.
  service.advance(3 * 60 * 1000);
  EXPECT_EQ(app.post("/api/auth/exchange-token", {{"token", late_token}}).status, 410);
}

// A returnTo of "//evil.example" is protocol-relative and would lead off the site, so the redirect
// falls back to "/?fromOAuth=1". A new address signed in through the provider is marked verified.
TEST(SigninTokens, WebProviderSignInKeepsUsersInTheApp) {
  TestService service;
  TestClient browser(service);
  const auto evil = browser.provider_sign_in("google", "email=new%40example.test&returnTo=%2F%2Fevil.example");
  EXPECT_EQ(evil.header("Location"), "/?fromOAuth=1");
  EXPECT_EQ(browser.get("/api/layout").body["user"]["verified"], true);
}

// Details matching an existing organisation answer 409. A one-character name fails the form check
// with a field error, and "owner" is not an accepted accountType, which answers 400.
TEST(Organisations, IdenticalDetailsAnswer409) {
  TestService service;
  TestClient grace(service);
  grace.sign_in("grace@northgate.test");
  EXPECT_EQ(
      grace
          .post("/api/organisations",
                {{"name", "harbourline constructions"}, {"businessNumber", "51 824 753 556"}, {"accountType", "guest"}})
          .status,
      409);
  EXPECT_EQ(
      grace.post("/api/organisations", {{"name", "H"}, {"accountType", "guest"}}).body["form"]["errors"]["name"][0],
      "Organisation name must be at least 2 characters.");
  EXPECT_EQ(grace.post("/api/organisations", {{"name", "Okafor"}, {"accountType", "owner"}}).status, 400);
}

// Search finds harbourline from part of its name. Joining it once creates one application, and
// joining it again answers 409, as does joining northgate. The application can be revoked only
// once. Another user naming the same application id gets 404.
TEST(Organisations, JoinOnceAndRevokeOnlyPending) {
  TestService service;
  TestClient grace(service);
  grace.sign_in("grace@northgate.test");
  const auto hits = grace.get("/api/organisations/search?name=harbour");
  ASSERT_EQ(hits.body["organisations"].size(), 1u);
  EXPECT_EQ(grace.post("/api/organisations/join", {{"organisationId", "harbourline"}}).status, 200);
  EXPECT_EQ(grace.post("/api/organisations/join", {{"organisationId", "harbourline"}}).status, 409);
  EXPECT_EQ(grace.post("/api/organisations/join", {{"organisationId", "northgate"}}).status, 409);
  const auto applications = grace.get("/api/user/applications").body["applications"];
  ASSERT_EQ(applications.size(), 1u);
  const auto id = applications[0]["id"];
  EXPECT_EQ(grace.post("/api/user/applications/revoke", {{"applicationId", id}}).status, 200);
  EXPECT_EQ(grace.post("/api/user/applications/revoke", {{"applicationId", id}}).status, 409);
  TestClient noah(service);
  noah.sign_in("noah@quenby.test");
  EXPECT_EQ(noah.post("/api/user/applications/revoke", {{"applicationId", id}}).status, 404);
}

// Favourite URLs must be paths inside the product. A javascript: URL, a protocol-relative URL and
// an absolute https URL each answer 400. Deleting someone else's favourite answers 404, the same
// as an id that does not exist.
TEST(Favourites, BelongToTheirOwnerAndStayInTheProduct) {
  TestService service;
  TestClient liam(service);
  liam.sign_in("liam@harbourline.test");
  for (const auto* url : {"javascript:alert(1)", "//evil.example", "https://evil.example"})
    EXPECT_EQ(liam.post("/api/favorites", {{"name", "x"}, {"url", url}}).status, 400) << url;
  const auto added =
      liam.post("/api/favorites", {{"name", "Register"}, {"url", "/harbourline/riverside/documents/register"}});
  ASSERT_EQ(added.status, 200);
  EXPECT_EQ(liam.get("/api/favorites").body["data"].size(), 1u);
  TestClient ava(service);
  ava.sign_in("ava@harbourline.test");
  const auto id = added.body["data"]["id"].get<std::string>();
  EXPECT_EQ(ava.send("DELETE", "/api/favorites?id=" + id, "").status, 404);
  EXPECT_EQ(liam.send("DELETE", "/api/favorites?id=" + id, "").status, 200);
}

// Custom dashboard links follow the opposite rule from favourites: an absolute https address is
// accepted and a javascript: URL is refused with 400. The stored config comes back with six layout
// entries and without a visibleTeamMembers key.
TEST(Dashboard, LinksMustBeWebAddresses) {
  TestService service;
  TestClient ava(service);
  ava.sign_in("ava@harbourline.test");
  const auto refused = ava.post("/api/projects/riverside/dashboard/links",
                                {{"customLinks", {{{"id", "1"}, {"name", "x"}, {"url", "javascript:alert(1)"}}}}});
  EXPECT_EQ(refused.status, 400);
  EXPECT_EQ(
      ava.post("/api/projects/riverside/dashboard/links",
               {{"customLinks", {{{"id", "1"}, {"name", "Site camera"}, {"url", "https://camera.example/riverside"}}}}})
          .status,
      200);
  const auto dashboard = ava.get("/api/project/harbourline/riverside/dashboard");
  EXPECT_EQ(dashboard.body["dashboardConfig"]["customLinks"][0]["name"], "Site camera");
  EXPECT_EQ(dashboard.body["dashboardConfig"]["layout"].size(), 6u);
  EXPECT_FALSE(dashboard.body["dashboardConfig"].contains("visibleTeamMembers"));
}

// grace's search inside riverside returns no settings section. Searching harbourline's people
// answers 403. In northgate a one-letter query gives an empty results object.
TEST(Search, ResultsStayWithinWhatTheUserMaySee) {
  TestService service;
  TestClient grace(service);
  grace.sign_in("grace@northgate.test");
  const auto found = grace.get("/api/search?q=settings&organisationId=harbourline&projectId=riverside");
  EXPECT_FALSE(found.body["results"].contains("settings")) << found.raw;
  EXPECT_EQ(grace.get("/api/search?q=Ava&organisationId=harbourline").status, 403);
  EXPECT_EQ(grace.get("/api/search?q=a&organisationId=northgate").body["results"], json::object());
}

}  // namespace
}  // namespace quenby::testing
