/*
 * Drives organisation, project and account settings through HTTP clients, with a fresh TestService
 * per test. It covers form validation and what gets stored, administrator lists that keep their
 * last owner, and deletion of organisations, projects and accounts. It also covers the one-time
 * codes behind email and password changes. Codes are read from the service's outbox, and
 * service.advance is called between code requests. Several tests sign accounts in on separate
 * clients, so one client's change can be checked from another's view.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "test_service.h"

namespace quenby::testing {
namespace {

// Returns the six-digit code from the first message listed for that address. An empty list, or a
// text without "code is" followed by six digits, gives an empty string, which the callers' size
// check catches.
std::string newest_code(TestService& service, const std::string& to) {
  const auto messages = service.context().outbox.list(to);
  if (messages.empty()) return {};
  std::smatch match;
  const auto text = messages[0]["text"].get<std::string>();
  return std::regex_search(text, match, std::regex("code is (\\d{6})")) ? match[1].str() : std::string{};
}

// Finds an organisation user id by email in the host organisation's user list. Unlike the
// permissions helpers, it records no failure and returns an empty string when the email is absent.
std::string organisation_user_of(TestClient& client, const std::string& email) {
  for (const auto& user : client.get("/api/organisations/users?organisationId=harbourline").body)
    if (user["email"] == email) return user["id"].get<std::string>();
  return {};
}

// Checks settings access, field-level validation and what the settings page reads back after
// saves.
TEST(OrganisationSettings, ChecksTheFormsAndKeepsWhatWasSaved) {
  TestService service;
  TestClient liam(service);
  liam.sign_in("liam@harbourline.test");
  EXPECT_EQ(liam.get("/api/organisation/harbourline/settings").status, 403);
  EXPECT_EQ(liam.send("PUT", "/api/organisations/harbourline/mail-prefix", R"({"mailPrefix":"X"})").status, 403);

  TestClient ava(service);
  ava.sign_in("ava@harbourline.test");
  // A name that trims to one character and a 501-character description both fail. Errors come back
  // per field as arrays of messages.
  const auto refused = ava.post("/api/organisations/harbourline/settings/info",
                                {{"name", " A "}, {"description", std::string(501, 'd')}});
  ASSERT_EQ(refused.status, 400);
  EXPECT_EQ(refused.body["form"]["errors"]["name"][0], "Organisation name must be at least 2 characters.");
  EXPECT_TRUE(refused.body["form"]["errors"].contains("description"));
  // The stored name is trimmed and the business number keeps only its digits, so "12 345-678"
  // reads back as "12345678". An empty description reads back as null.
  ASSERT_EQ(ava.post("/api/organisations/harbourline/settings/info",
                     {{"name", " Harbourline Group "}, {"businessNumber", "12 345-678"}, {"description", ""}})
                .status,
            200);
  // A one-character address name is refused before the valid address is saved.
  EXPECT_EQ(ava.post("/api/organisations/harbourline/settings/address", {{"name", "H"}}).status, 400);
  ASSERT_EQ(
      ava.post("/api/organisations/harbourline/settings/address", {{"name", "Head Office"}, {"city", "Newcastle"}})
          .status,
      200);
  // A nine-character prefix is refused, while "proj" is accepted and reads back uppercased as
  // PROJ.
  EXPECT_EQ(ava.send("PUT", "/api/organisations/harbourline/mail-prefix", R"({"mailPrefix":"TOOLONGXX"})").status, 400);
  EXPECT_EQ(ava.send("PUT", "/api/organisations/harbourline/mail-prefix", R"({"mailPrefix":"proj"})").status, 200);

  const auto page = ava.get("/api/organisation/harbourline/settings");
  ASSERT_EQ(page.status, 200) << page.raw;
  EXPECT_EQ(page.body["infoFormDefaults"]["name"], "Harbourline Group");
  EXPECT_EQ(page.body["infoFormDefaults"]["businessNumber"], "12345678");
  EXPECT_EQ(page.body["infoFormDefaults"]["description"], nullptr);
  EXPECT_EQ(page.body["addressFormDefaults"]["city"], "Newcastle");
  EXPECT_EQ(page.body["organisationMailPrefix"], "PROJ");
  EXPECT_EQ(page.body["hasExistingAddress"], true);
}

// Checks that administrators can be added and removed, but the last one and duplicates are
// refused.
TEST(OrganisationSettings, AdministratorsAreOwnerTemplateHolders) {
  TestService service;
  TestClient ava(service);
  ava.sign_in("ava@harbourline.test");
  const auto admins = ava.get("/api/organisations/admins?organisationId=harbourline").body;
  // The seeded owner is the only administrator at the start.
  ASSERT_EQ(admins.size(), 1u);
  const auto ava_id = admins[0]["id"].get<std::string>();
  // The last administrator stays.
  EXPECT_EQ(ava.send("DELETE", "/api/organisations/admins?organisationId=harbourline&adminId=" + ava_id, "").status,
            409);

  // The member is added by organisation user id, which gives them settings access. Adding the same
  // user twice gets 409.
  const auto liam_id = organisation_user_of(ava, "liam@harbourline.test");
  ASSERT_EQ(ava.post("/api/organisations/admins", {{"organisationId", "harbourline"}, {"organisationUserId", liam_id}})
                .status,
            200);
  EXPECT_EQ(ava.post("/api/organisations/admins", {{"organisationId", "harbourline"}, {"organisationUserId", liam_id}})
                .status,
            409);
  TestClient liam(service);
  liam.sign_in("liam@harbourline.test");
  EXPECT_EQ(liam.get("/api/organisation/harbourline/settings").status, 200);

  // An organisation administrator stays an administrator of its projects.
  const auto project_admins = ava.get("/api/projects/admins?projectId=riverside").body;
  // Scans the project's administrators for the owner's id.
  bool ava_listed = false;
  for (const auto& admin : project_admins) ava_listed |= admin["id"] == ava_id;
  ASSERT_TRUE(ava_listed) << project_admins.dump();
  // The owner cannot be removed from the project's administrators while they administer the
  // organisation.
  EXPECT_EQ(ava.send("DELETE", "/api/projects/admins?projectId=riverside&adminId=" + ava_id, "").status, 409);

  // Removing the added administrator takes settings access away again.
  ASSERT_EQ(ava.send("DELETE", "/api/organisations/admins?organisationId=harbourline&adminId=" + liam_id, "").status,
            200);
  EXPECT_EQ(liam.get("/api/organisation/harbourline/settings").status, 403);
}

// Checks who may delete an organisation and where its members end up afterwards.
TEST(OrganisationSettings, DeletingAnOrganisationTakesItsProjectsAndMovesItsMembersOn) {
  TestService service;
  TestClient grace(service);
  grace.sign_in("grace@northgate.test");
  TestClient ava(service);
  ava.sign_in("ava@harbourline.test");
  // A caller from another organisation cannot delete it.
  EXPECT_EQ(grace.send("DELETE", "/api/organisations/delete", R"({"organisationId":"harbourline"})").status, 403);
  // The owner first creates a second organisation, so after the deletion the layout shows that one
  // as theirs.
  ASSERT_EQ(ava.post("/api/organisations", {{"name", "Second Home"}, {"accountType", "guest"}}).status, 200);

  const auto deleted = ava.send("DELETE", "/api/organisations/delete", R"({"organisationId":"harbourline"})");
  ASSERT_EQ(deleted.status, 200) << deleted.raw;
  EXPECT_EQ(deleted.body["redirectTo"], "/dashboard");
  const auto layout = ava.get("/api/layout").body;
  EXPECT_EQ(layout["user"]["orgName"], "Second Home");
  // The deleted organisation's projects leave the header, and the project's dashboard answers 404.
  EXPECT_TRUE(layout["header"]["projects"].empty()) << layout["header"]["projects"].dump();
  EXPECT_EQ(ava.get("/api/project/harbourline/riverside/dashboard").status, 404);
  // Grace took part in Riverside only; her own organisation stays hers.
  EXPECT_EQ(grace.get("/api/layout").body["user"]["organisationId"], "northgate");
}

// Checks project date validation, stored values and who may delete the project.
TEST(ProjectSettings, ChecksDatesAndDeletesTheProject) {
  TestService service;
  TestClient ava(service);
  ava.sign_in("ava@harbourline.test");
  // An end date one day before the start fails on the end-date field.
  const auto refused =
      ava.post("/api/projects/riverside/settings/info",
               {{"name", "Riverside"}, {"projectStartDate", "2026-05-01"}, {"projectEndDate", "2026-04-30"}});
  ASSERT_EQ(refused.status, 400);
  EXPECT_EQ(refused.body["form"]["errors"]["projectEndDate"][0], "End date cannot be before start date");
  // A day that does not exist in its month is refused as invalid.
  EXPECT_EQ(
      ava.post("/api/projects/riverside/settings/info", {{"name", "Riverside"}, {"projectStartDate", "2026-02-30"}})
          .body["form"]["errors"]["projectStartDate"][0],
      "Please select a valid date.");
  const auto liam_id = organisation_user_of(ava, "liam@harbourline.test");
  // The manager is sent as a display name but reads back as that user's organisation user id. The
  // currency reads back as AUD although none was sent.
  ASSERT_EQ(ava.post("/api/projects/riverside/settings/info",
                     {{"name", "Riverside Towers"}, {"projectValue", "1250000.50"}, {"projectManager", "Liam Chen"}})
                .status,
            200);
  const auto page = ava.get("/api/project/harbourline/riverside/settings").body;
  EXPECT_EQ(page["infoForm"]["projectManager"], liam_id);
  EXPECT_EQ(page["infoForm"]["projectCurrency"], "AUD");

  TestClient liam(service);
  liam.sign_in("liam@harbourline.test");
  // The member cannot delete the project; the owner can, after which it is gone from the header
  // list.
  EXPECT_EQ(liam.send("DELETE", "/api/projects/delete", R"({"projectId":"riverside"})").status, 403);
  ASSERT_EQ(ava.send("DELETE", "/api/projects/delete", R"({"projectId":"riverside"})").status, 200);
  for (const auto& project : ava.get("/api/layout").body["header"]["projects"])
    EXPECT_NE(project["projectId"], "riverside");
}

// Checks that account changes which would cut the user off, or reach beyond their own account, are
// refused.
TEST(AccountSettings, RefusesWhatWouldLockTheUserOut) {
  TestService service;
  TestClient ava(service);
  ava.sign_in("ava@harbourline.test");
  const auto me = ava.get("/api/layout").body["user"];
  // Leaving the primary organisation, or the one they are the last owner of, and deleting the account.
  EXPECT_EQ(ava.post("/api/settings/profile/organisation/leave", {{"organisationId", "harbourline"}}).status, 409);
  EXPECT_EQ(ava.send("DELETE", "/api/settings/account/delete", "").status, 409);
  // Changing another user's organisation is refused, and so is moving oneself into an organisation
  // one is not in.
  EXPECT_EQ(ava.send("PATCH", "/api/users/someone-else/organisation", R"({"organisationId":"harbourline"})").status,
            403);
  EXPECT_EQ(ava.send("PATCH", "/api/users/" + me["id"].get<std::string>() + "/organisation",
                     R"({"organisationId":"northgate"})")
                .status,
            403);
  // The preferences picker's zones only; a device zone comes through the sign-in's operation.
  EXPECT_EQ(ava.post("/api/settings/preferences/timezone", {{"timezone", "America/Boise"}}).status, 400);
  // The preferences route accepts this zone after refusing the other one, and the plain timezone
  // route then takes the refused zone.
  EXPECT_EQ(ava.post("/api/settings/preferences/timezone", {{"timezone", "Australia/Perth"}}).status, 200);
  EXPECT_EQ(ava.post("/api/settings/timezone", {{"timezone", "America/Boise"}}).status, 200);

  // An account that signs in only through a provider keeps that way in.
  TestClient provider_only(service);
  // The provider sign-in sends form-encoded fields, and %40 decodes to @.
  provider_only.provider_sign_in("google", "email=solo%40example.test&name=Solo");
  EXPECT_EQ(provider_only.get("/api/layout").body["user"]["googleEmail"], "solo@example.test");
  // Unlinking the only sign-in method gets 409. An email change is refused with a redirect to the
  // security page.
  EXPECT_EQ(provider_only.post("/api/auth/google/unlink", json::object()).status, 409);
  const auto change = provider_only.post("/api/auth/change-email", {{"email", "new@example.test"}});
  EXPECT_EQ(change.status, 403);
  EXPECT_EQ(change.body["redirectTo"], "/settings/account/security");
  // Leaving the account behind works for someone who owns nothing.
  EXPECT_EQ(provider_only.send("DELETE", "/api/settings/account/delete", "").status, 200);
  // After the delete, the same session gets 401.
  EXPECT_EQ(provider_only.get("/api/layout").status, 401);
}

// Checks that codes only work for the address they went to and are refused after too many wrong
// guesses.
TEST(AccountSettings, CodesAreBoundToTheUserTheAddressAndFewGuesses) {
  TestService service;
  TestClient liam(service);
  liam.sign_in("liam@harbourline.test");
  // Changing to an address already used by another account gets 409.
  EXPECT_EQ(liam.post("/api/auth/change-email", {{"email", "ava@harbourline.test"}}).status, 409);
  ASSERT_EQ(liam.post("/api/auth/change-email", {{"email", "liam.chen@example.test"}}).status, 200);
  const auto code = newest_code(service, "liam.chen@example.test");
  ASSERT_EQ(code.size(), 6u);
  // The code is good only for the address it went to.
  EXPECT_EQ(liam.post("/api/auth/change-email/verify", {{"email", "other@example.test"}, {"otp", code}}).status, 400);
  ASSERT_EQ(liam.post("/api/auth/change-email/verify", {{"email", "liam.chen@example.test"}, {"otp", code}}).status,
            200);
  EXPECT_EQ(liam.get("/api/layout").body["user"]["email"], "liam.chen@example.test");

  // Called before each new code request.
  service.advance(1000);
  ASSERT_EQ(liam.post("/api/auth/change-password", json::object()).status, 200);
  const auto password_code = newest_code(service, "liam.chen@example.test");
  // Five wrong guesses, each refused with 400.
  for (int guess = 0; guess < 5; ++guess)
    EXPECT_EQ(
        liam.post("/api/auth/change-password/verify", {{"password", "Brand-New-2026!"}, {"otp", "000000"}}).status,
        400);
  // After five wrong guesses even the right code is refused.
  EXPECT_EQ(
      liam.post("/api/auth/change-password/verify", {{"password", "Brand-New-2026!"}, {"otp", password_code}}).status,
      400);
  // A new request issues a fresh code that works. A separate client can then log in with the new
  // address and password.
  service.advance(1000);
  ASSERT_EQ(liam.post("/api/auth/change-password", json::object()).status, 200);
  ASSERT_EQ(liam.post("/api/auth/change-password/verify",
                      {{"password", "Brand-New-2026!"}, {"otp", newest_code(service, "liam.chen@example.test")}})
                .status,
            200);
  EXPECT_EQ(liam.get("/api/layout").status, 200);
  TestClient again(service);
  EXPECT_EQ(
      again.post("/api/auth/login", {{"email", "liam.chen@example.test"}, {"password", "Brand-New-2026!"}}).status,
      200);
}

}  // namespace
}  // namespace quenby::testing
