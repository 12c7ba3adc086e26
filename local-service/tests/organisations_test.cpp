/*
 * Tests organisation, join-application, onboarding and project routes over HTTP. They cover
 * creating an organisation and its checks, measuring names in characters, who may change an
 * organisation or its logo, per-account creation limits, applying to join and revoking, finishing
 * the onboarding profile, and creating and configuring a project. kPng is given an explicit length
 * because it holds NUL bytes, which would otherwise end the string early. Each test starts its own
 * TestService; one shrinks the per-account limit through the config callback.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "test_service.h"

namespace quenby::testing {
namespace {

// A 1 × 1 PNG.
const std::string kPng(
    "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0\x1f\x15\xc4\x89\0\0\0\rIDATx\x9c"
    "c\xf8\x0f\0\0\x01\x01\0\x05\x18\xd8N\0\0\0\0IEND\xae"
    "B`\x82",
    67);

// The name carries spaces at both ends and the business number has separators. A second post of
// the same body is refused with 409.
TEST(Organisations, CreatesOnceAndRefusesIdenticalDetails) {
  TestService service;
  TestClient client(service);
  client.sign_in("noah@quenby.test");
  const json body = {{"name", " Fielding Builds "},
                     {"description", ""},
                     {"businessNumber", "12 345-678.901"},
                     {"accountType", "host"},
                     {"discipline", "builder"}};
  const auto created = client.post("/api/organisations", body);
  ASSERT_EQ(created.status, 200) << created.raw;
  const auto id = created.body["data"]["id"].get<std::string>();
  EXPECT_EQ(client.post("/api/organisations", body).status, 409);

  // The new organisation becomes the active one in the layout header, and its host account type
  // allows creating projects.
  const auto layout = client.get("/api/layout");
  EXPECT_EQ(layout.body["header"]["userActiveOrganisation"]["id"], id);
  EXPECT_EQ(layout.body["header"]["userActiveOrganisation"]["canCreateProjects"], true);
  // The search is case-insensitive on name. Both the stored and the searched business number are
  // digits only: "12 345-678.901" becomes 12345678901.
  const auto hits =
      client.get("/api/organisations/search?name=fielding&businessNumber=12345678901&includeUserOrgs=true");
  ASSERT_EQ(hits.body["organisations"].size(), 1u);
  EXPECT_EQ(hits.body["organisations"][0]["businessNumber"], "12345678901");
  EXPECT_EQ(hits.body["organisations"][0]["userIsMember"], true);
}

TEST(Organisations, RefusesBadNamesAndPlans) {
  TestService service;
  TestClient client(service);
  client.sign_in("noah@quenby.test");
  // A one-character name, a 51-character name and the account type owner each expect 400.
  for (const auto& body :
       {json{{"name", "A"}, {"accountType", "guest"}}, json{{"name", std::string(51, 'x')}, {"accountType", "guest"}},
        json{{"name", "Fine Name"}, {"accountType", "owner"}}}) {
    EXPECT_EQ(client.post("/api/organisations", body).status, 400) << body.dump();
  }
}

// Lengths are counted in characters, as the forms count them, not in UTF-8 bytes.
TEST(Organisations, NamesAreCountedInCharacters) {
  // 50 two-byte characters are 100 bytes but count as 50 characters, which is accepted. 51
  // four-byte characters count as 51 and are refused, and a single é is too short.
  std::string accented, emoji;
  for (int i = 0; i < 50; ++i) accented += "\xc3\xa9";       // é, two bytes
  for (int i = 0; i < 51; ++i) emoji += "\xf0\x9f\x8f\x97";  // 🏗, four bytes
  TestService service;
  TestClient noah(service);
  noah.sign_in("noah@quenby.test");
  EXPECT_EQ(noah.post("/api/organisations", {{"name", accented}, {"accountType", "host"}}).status, 200);
  for (const auto& name : {emoji, std::string("\xc3\xa9")})
    EXPECT_EQ(noah.post("/api/organisations", {{"name", name}, {"accountType", "guest"}}).status, 400) << name;

  TestClient ava(service);
  ava.sign_in("ava@harbourline.test");
  // The middle name is six bytes forming two characters plus 48 x, so 50 characters in 54 bytes.
  // Project names are expected to follow the same 50-character limit.
  for (const auto& [name, status] : std::vector<std::pair<std::string, int>>{
           {accented, 200}, {"\xe6\x9d\xb1\xe4\xba\xac" + std::string(48, 'x'), 200}, {emoji, 400}}) {
    EXPECT_EQ(ava.post("/api/add-project", {{"name", name}, {"organisationId", "harbourline"}}).status, status) << name;
  }
}

TEST(Organisations, OnlyItsAdministratorsChangeIt) {
  TestService service;
  TestClient liam(service);
  liam.sign_in("liam@harbourline.test");
  // A plain member is refused with 403 for the profile patch, the address settings and the logo
  // upload.
  EXPECT_EQ(liam.send("PATCH", "/api/organisations/harbourline", R"({"mailPrefix":"X"})").status, 403);
  EXPECT_EQ(liam.post("/api/organisations/harbourline/settings/address", {{"city", "Hobart"}}).status, 403);
  EXPECT_EQ(liam.upload("/api/organisations/image?organisationId=harbourline&type=logo", "file", "logo.png",
                        "image/png", kPng)
                .status,
            403);

  TestClient ava(service);
  ava.sign_in("ava@harbourline.test");
  // The administrator's patch succeeds, and the organisation is still first in the header's list.
  EXPECT_EQ(ava.send("PATCH", "/api/organisations/harbourline", R"({"mailPrefix":"HBL"})").status, 200);
  EXPECT_EQ(ava.get("/api/layout").body["header"]["organisations"][0]["id"], "harbourline");
}

TEST(Organisations, LogoUploadStoresAPictureAndServesIt) {
  TestService service;
  TestClient client(service);
  client.sign_in("ava@harbourline.test");
  // A text body sent as image/png is refused, so the upload is judged by its bytes rather than its
  // declared type.
  const auto refused = client.upload("/api/organisations/image?organisationId=harbourline&type=logo", "file",
                                     "logo.png", "image/png", "<svg onload=alert(1)>");
  EXPECT_EQ(refused.status, 400);
  const auto uploaded = client.upload("/api/organisations/image?organisationId=harbourline&type=logo", "file",
                                      "logo.png", "image/png", kPng);
  ASSERT_EQ(uploaded.status, 200) << uploaded.raw;
  // The returned address starts with a fixed prefix plus logo-. The picture is served as image/png
  // with bytes identical to the upload.
  const auto address = uploaded.body["imageUrl"].get<std::string>();
  ASSERT_EQ(address.rfind("/api/organisations/image/organisations/harbourline/logo-", 0), 0u) << address;
  const auto picture = client.get(address);
  EXPECT_EQ(picture.status, 200);
  EXPECT_EQ(picture.header("Content-Type"), "image/png");
  EXPECT_EQ(picture.raw, kPng);
  // A second logo takes the first one's place, file and all.
  const auto replaced = client.upload("/api/organisations/image?organisationId=harbourline&type=logo", "file",
                                      "logo.png", "image/png", kPng);
  ASSERT_EQ(replaced.status, 200);
  EXPECT_EQ(client.get(address).status, 404);
  // Through the file operations too, a logo goes only with the organisation's settings right.
  const auto key = replaced.body["imageUrl"].get<std::string>().substr(std::string("/api/organisations/image/").size());
  TestClient liam(service);
  liam.sign_in("liam@harbourline.test");
  EXPECT_EQ(liam.send("DELETE", "/api/files/storage?key=" + key, "").status, 403);
  EXPECT_EQ(client.send("DELETE", "/api/organisations/image?organisationId=harbourline&type=logo", "").status, 200);
  EXPECT_EQ(client.get(replaced.body["imageUrl"].get<std::string>()).status, 404);
}

TEST(Organisations, AnAccountCreatesOnlySoMany) {
  // With organisations_per_account set to 1, the second creation is refused with 403.
  TestService service([](ServiceConfig& config) { config.organisations_per_account = 1; });
  TestClient client(service);
  client.sign_in("noah@quenby.test");
  EXPECT_EQ(client.post("/api/organisations", {{"name", "First Studio"}, {"accountType", "guest"}}).status, 200);
  EXPECT_EQ(client.post("/api/organisations", {{"name", "Second Studio"}, {"accountType", "guest"}}).status, 403);
}

TEST(JoinApplications, ApplyListAndRevokeOnlyYourOwnPending) {
  TestService service;
  TestClient grace(service);
  grace.sign_in("grace@northgate.test");
  ASSERT_EQ(grace.post("/api/organisations/join", {{"organisationId", "harbourline"}, {"message", "Hello"}}).status,
            200);
  // A second application while one is pending expects 409.
  EXPECT_EQ(grace.post("/api/organisations/join", {{"organisationId", "harbourline"}}).status, 409);
  const auto list = grace.get("/api/user/applications").body["applications"];
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]["status"], "pending");
  EXPECT_EQ(list[0]["organisationName"], "Harbourline Constructions");
  const auto id = list[0]["id"].get<std::string>();

  TestClient noah(service);
  noah.sign_in("noah@quenby.test");
  // Another user revoking this application gets 404, not 403. Revoking twice expects 409, because
  // only a pending application can be revoked.
  EXPECT_EQ(noah.post("/api/user/applications/revoke", {{"applicationId", id}}).status, 404);
  EXPECT_EQ(grace.post("/api/user/applications/revoke", {{"applicationId", id}}).status, 200);
  EXPECT_EQ(grace.get("/api/user/applications").body["applications"][0]["status"], "revoked");
  EXPECT_EQ(grace.post("/api/user/applications/revoke", {{"applicationId", id}}).status, 409);
}

TEST(Onboarding, SavesTheProfileAndSendsFinishedMembersOn) {
  TestService service;
  TestClient noah(service);
  noah.sign_in("noah@quenby.test");
  EXPECT_EQ(noah.get("/api/onboarding/layout").body["user"]["firstName"], "Noah");
  // A one-letter first name is refused with 400.
  EXPECT_EQ(
      noah.post("/api/onboarding/profile", {{"firstName", "N"}, {"lastName", "Fielding"}, {"complete", false}}).status,
      400);
  ASSERT_EQ(noah.post("/api/onboarding/profile",
                      {{"firstName", "Noah"}, {"lastName", "Fielding"}, {"jobTitle", "Cadet"}, {"complete", true}})
                .status,
            200);
  // A completed profile without an organisation gets no redirect. After the user creates one,
  // onboarding sends them to /dashboard.
  EXPECT_FALSE(noah.get("/api/onboarding/layout").body.contains("redirectTo"));
  ASSERT_EQ(noah.post("/api/organisations", {{"name", "Fielding Builds"}, {"accountType", "guest"}}).status, 200);
  EXPECT_EQ(noah.get("/api/onboarding/layout").body["redirectTo"], "/dashboard");
}

TEST(Projects, CreatedOnceByAHostWithDetailsChecked) {
  TestService service;
  TestClient ava(service);
  ava.sign_in("ava@harbourline.test");
  const auto created =
      ava.post("/api/add-project", {{"name", "Harbour Bridge Deck"}, {"organisationId", "harbourline"}});
  ASSERT_EQ(created.status, 200) << created.raw;
  const auto project = created.body["projectId"].get<std::string>();
  // An impossible calendar day, or an end date before the start date, expects 400 for the whole
  // patch. The project code is then set alone.
  EXPECT_EQ(ava.send("PATCH", "/api/harbourline/" + project + "/settings",
                     R"({"projectCode":"HBD-1","projectStartDate":"2026-02-30"})")
                .status,
            400);
  EXPECT_EQ(ava.send("PATCH", "/api/harbourline/" + project + "/settings",
                     R"({"projectStartDate":"2026-03-01","projectEndDate":"2026-02-01"})")
                .status,
            400);
  EXPECT_EQ(ava.send("PATCH", "/api/harbourline/" + project + "/settings", R"({"projectCode":"HBD-1"})").status, 200);
  EXPECT_EQ(ava.post("/api/projects/" + project + "/activate-templates", {{"organisationId", "harbourline"}}).status,
            200);
  EXPECT_EQ(ava.get("/api/project/harbourline/" + project + "/dashboard").body["project"]["code"], "HBD-1");

  TestClient grace(service);
  grace.sign_in("grace@northgate.test");
  // A member of a guest organisation may not create a project for it, and no one may create one
  // for an organisation they do not belong to.
  EXPECT_EQ(grace.post("/api/add-project", {{"name", "Guest Project"}, {"organisationId", "northgate"}}).status, 403);
  EXPECT_EQ(grace.post("/api/add-project", {{"name", "Not Mine"}, {"organisationId", "harbourline"}}).status, 403);
}

}  // namespace
}  // namespace quenby::testing
