/*
 * Tests the organisation directory and join applications over HTTP with seeded accounts. They
 * cover who may see and change the member list, how approval and rejection settle an application,
 * which templates approval accepts, adding existing or new users, and what removing a member takes
 * away. Answers are read as JSON, and entries are found by field with by; application_of turns an
 * applicant's email into an application id. Each test starts its own TestService, so changes never
 * carry from one test to the next.
 */
#include <gtest/gtest.h>

#include "test_service.h"

namespace quenby::testing {
namespace {

// The list routes use the singular /api/organisation/ prefix, while approve and reject sit under
// the plural /api/organisations/.
const std::string kMembers = "/api/organisation/harbourline/directory";
const std::string kApplications = "/api/organisation/harbourline/user-applications";
const std::string kApprove = "/api/organisations/harbourline/user-applications/approve";
const std::string kReject = "/api/organisations/harbourline/user-applications/reject";

// Returns a pointer to the first entry whose field equals value, or nullptr. The pointer points
// into list, so the JSON that was searched must outlive it.
const json* by(const json& list, const char* field, const std::string& value) {
  for (const auto& entry : list)
    if (entry[field] == value) return &entry;
  return nullptr;
}

// When no application matches, it logs a non-fatal failure and returns an empty id. The test goes
// on, and its later requests fail by themselves.
std::string application_of(TestClient& client, const std::string& email) {
  const auto page = client.get(kApplications);
  const auto* found = by(page.body["applications"], "userEmail", email);
  if (!found) {
    ADD_FAILURE() << "no application from " << email << ": " << page.raw;
    return {};
  }
  // The json value converts to std::string on return; a non-string id would throw here.
  return (*found)["id"];
}

TEST(OrganisationDirectory, RoutesRefuseWhoeverLacksTheirKey) {
  TestService service;
  // The plain member may read the directory but nothing else.
  TestClient liam(service);  // a plain member: sees the directory, nothing more
  liam.sign_in("liam@harbourline.test");
  EXPECT_EQ(liam.get(kMembers).status, 200);
  // All requests are sent while the list is built, then each is checked for 403 with its label.
  // Made-up ids such as x or noah are expected to get 403 rather than 404, so permission is
  // checked before any lookup.
  const std::vector<std::pair<std::string, TestClient::Answer>> refused{
      {"applications", liam.get(kApplications)},
      {"approve", liam.post(kApprove, {{"applicationId", "x"}})},
      {"reject", liam.post(kReject, {{"applicationId", "x"}})},
      {"add page", liam.get(kMembers + "/add")},
      {"add", liam.post("/api/directory/organisations/harbourline/users/add", {{"userId", "noah"}})},
      {"add or create", liam.post("/api/directory/organisations/harbourline/users/add-or-create",
                                  {{"email", "x@example.test"}, {"firstName", "X"}})},
      {"remove", liam.send("DELETE", "/api/directory/organisations/harbourline/users/olivia", "")},
      {"lookup", liam.get("/api/directory/lookup-user?email=noah%40quenby.test&organisationId=harbourline")}};
  for (const auto& [what, answer] : refused) EXPECT_EQ(answer.status, 403) << what << ": " << answer.raw;

  // An applicant is no member: the organisation's lists stay closed to them.
  TestClient noah(service);
  noah.sign_in("noah@quenby.test");
  EXPECT_EQ(noah.get(kApplications).status, 403);
  EXPECT_EQ(noah.get(kMembers).status, 403);
}

TEST(OrganisationDirectory, ApprovingAndRejectingSettleEachApplicationOnce) {
  TestService service;
  TestClient ava(service);
  ava.sign_in("ava@harbourline.test");
  const auto page = ava.get(kApplications);
  ASSERT_EQ(page.status, 200) << page.raw;
  EXPECT_EQ(page.body["organisation"]["name"], "Harbourline Constructions");
  // The template is found by its display name and must carry exactly three permissions.
  const auto* member = by(page.body["permissionTemplates"], "name", "Organisation Member");
  ASSERT_NE(member, nullptr);
  EXPECT_EQ((*member)["permissionCount"], 3);
  // This application has source project_admin and names the project and the person who began it.
  const auto* isla = by(page.body["applications"], "userEmail", "isla@harbourline.test");
  ASSERT_NE(isla, nullptr);
  EXPECT_EQ((*isla)["source"], "project_admin");
  EXPECT_EQ((*isla)["projectName"], "Kings Wharf Offices");
  EXPECT_EQ((*isla)["initiatorFirstName"], "Olivia");

  // Noah asked himself; approving with a template makes Harbourline his organisation.
  const auto noah_id = application_of(ava, "noah@quenby.test");
  // Approving with a template sets the new member's template. adminResponse is stored and shown
  // back to the applicant as response.
  const auto approved = ava.post(
      kApprove,
      {{"applicationId", noah_id}, {"permissionTemplateId", (*member)["id"]}, {"adminResponse", "Welcome aboard"}});
  ASSERT_EQ(approved.status, 200) << approved.raw;
  const auto members = ava.get(kMembers).body["members"];
  const auto* noah = by(members, "email", "noah@quenby.test");
  ASSERT_NE(noah, nullptr);
  EXPECT_EQ((*noah)["permissionTemplateName"], "Organisation Member");
  TestClient noah_client(service);
  noah_client.sign_in("noah@quenby.test");
  // After approval the organisation counts as the applicant's primary one. The applicant's own
  // list shows approved, the admin response and a set reviewedAt.
  EXPECT_EQ(noah_client.get("/api/organisation/harbourline/layout").body["isUsersPrimaryOrganisation"], true);
  const auto own = noah_client.get("/api/user/applications").body["applications"][0];
  EXPECT_EQ(own["status"], "approved");
  EXPECT_EQ(own["response"], "Welcome aboard");
  EXPECT_FALSE(own["reviewedAt"].is_null());

  // Isla was placed on Kings Wharf by a project administrator: turned down, she keeps the project.
  const auto isla_id = (*isla)["id"].get<std::string>();
  // Rejecting an application a project administrator began leaves the user on that project, marked
  // unaffiliated rather than removed.
  ASSERT_EQ(ava.post(kReject, {{"applicationId", isla_id}}).status, 200);
  const auto wharf = ava.get("/api/project/harbourline/kings-wharf/directory/people").body["directory"]["users"];
  const auto* placed = by(wharf, "email", "isla@harbourline.test");
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ((*placed)["organisationUserStatus"], "unaffiliated");

  // Answered applications are answered for good; another organisation's are not found here.
  EXPECT_EQ(ava.post(kApprove, {{"applicationId", isla_id}}).status, 409);
  EXPECT_EQ(ava.post(kReject, {{"applicationId", noah_id}}).status, 409);
  EXPECT_EQ(ava.post(kApprove, {{"applicationId", "nope"}}).status, 404);
  EXPECT_EQ(ava.get("/api/organisation/harbourline/layout").body["pendingApplicationsCount"], 0);
}

TEST(OrganisationDirectory, ApprovalHandsOutOnlyTheOrganisationsOwnTemplates) {
  TestService service;
  TestClient ava(service);
  ava.sign_in("ava@harbourline.test");
  const auto id = application_of(ava, "noah@quenby.test");
  // A project template of Harbourline is not an organisation template.
  const auto project_template = ava.get("/api/project/harbourline/riverside/directory/people")
                                    .body["directory"]["projectPermissionTemplates"][0]["id"];
  // The first project template is refused with 400 because it belongs to a project, not the
  // organisation.
  const auto refused = ava.post(kApprove, {{"applicationId", id}, {"permissionTemplateId", project_template}});
  EXPECT_EQ(refused.status, 400) << refused.raw;
  // Nothing changed: the application is still pending.
  EXPECT_EQ(ava.post(kApprove, {{"applicationId", id}}).status, 200);
}

TEST(OrganisationDirectory, AddOrCreateAndAddExisting) {
  TestService service;
  TestClient ava(service);
  ava.sign_in("ava@harbourline.test");
  const std::string add_or_create = "/api/directory/organisations/harbourline/users/add-or-create";

  // lookup-user reports whether an email already belongs to the organisation.
  const auto lookup = ava.get("/api/directory/lookup-user?email=liam%40harbourline.test&organisationId=harbourline");
  EXPECT_EQ(lookup.body["alreadyInOrganisation"], true);
  // add-or-create for an existing member returns info true instead of an error. An invalid address
  // with an empty first name expects 400.
  EXPECT_EQ(ava.post(add_or_create, {{"email", "liam@harbourline.test"}, {"firstName", "Liam"}}).body["info"], true);
  EXPECT_EQ(ava.post(add_or_create, {{"email", "not-an-address"}, {"firstName", ""}}).status, 400);

  // The mixed-case email is listed in lower case afterwards. The dev outbox, opened with the
  // config's dev_secret, holds a message with a password-reset token link for the new account.
  const auto created = ava.post(add_or_create, {{"email", "Pia@Example.test"}, {"firstName", "Pia"}});
  ASSERT_EQ(created.status, 200) << created.raw;
  EXPECT_NE(by(ava.get(kMembers).body["members"], "email", "pia@example.test"), nullptr);
  const auto mail = ava.get("/api/dev/outbox?to=pia@example.test&secret=" + service.context().config.dev_secret);
  EXPECT_NE(mail.body["messages"][0]["text"].get<std::string>().find("reset-password?token="), std::string::npos);

  // Candidates are people sharing a project or who applied, never an unrelated account.
  const auto candidates = ava.get(kMembers + "/add").body["data"];
  EXPECT_NE(by(candidates, "email", "hannah@coastaleng.test"), nullptr);
  EXPECT_NE(by(candidates, "email", "noah@quenby.test"), nullptr);
  EXPECT_EQ(by(candidates, "email", "liam@harbourline.test"), nullptr);
  EXPECT_EQ(by(candidates, "email", "pia@example.test"), nullptr);
  const auto* hannah = by(candidates, "email", "hannah@coastaleng.test");
  ASSERT_NE(hannah, nullptr);
  EXPECT_EQ((*hannah)["organisationMemberships"][0]["name"], "Coastal Structural Engineers");

  TestClient outsider(service);
  // A fresh signup shares nothing with the organisation, so adding them by id expects 403 even
  // though lookup-user can find them.
  outsider.post("/api/auth/signup", {{"email", "stranger@example.test"}, {"password", "Stranger-123!"}});
  const auto stranger_lookup =
      ava.get("/api/directory/lookup-user?email=stranger%40example.test&organisationId=harbourline");
  const auto stranger = stranger_lookup.body["user"]["id"];
  EXPECT_EQ(ava.post("/api/directory/organisations/harbourline/users/add", {{"userId", stranger}}).status, 403);

  // userIds takes a list of ids. Adding a member again returns type info rather than success.
  const auto added =
      ava.post("/api/directory/organisations/harbourline/users/add", {{"userIds", {(*hannah)["id"], "ethan"}}});
  EXPECT_EQ(added.body["type"], "success") << added.raw;
  EXPECT_EQ(ava.post("/api/directory/organisations/harbourline/users/add", {{"userId", (*hannah)["id"]}}).body["type"],
            "info");
}

TEST(OrganisationDirectory, RemovingAMemberEndsTheirProjectsThroughItOnly) {
  TestService service;
  TestClient ava(service);
  ava.sign_in("ava@harbourline.test");
  const auto remove = [&](const std::string& user) {
    return ava.send("DELETE", "/api/directory/organisations/harbourline/users/" + user, "");
  };
  // An administrator cannot remove themselves.
  EXPECT_EQ(remove("ava").status, 403);  // yourself
  // Hannah joins Harbourline too; leaving it keeps her Coastal place on Riverside.
  const auto hannah = ava.get("/api/directory/lookup-user?email=hannah%40coastaleng.test&organisationId=harbourline")
                          .body["user"]["id"]
                          .get<std::string>();
  ASSERT_EQ(ava.post("/api/directory/organisations/harbourline/users/add", {{"userId", hannah}}).body["type"],
            "success");
  ASSERT_EQ(remove(hannah).status, 200);
  const auto riverside = ava.get("/api/project/harbourline/riverside/directory/people").body["directory"]["users"];
  EXPECT_NE(by(riverside, "email", "hannah@coastaleng.test"), nullptr);

  // Ethan's Harbourline places end with his membership, groups included, and his active organisation goes.
  ASSERT_EQ(remove("ethan").status, 200);
  const auto after = ava.get("/api/project/harbourline/riverside/directory/people").body["directory"]["users"];
  EXPECT_EQ(by(after, "email", "ethan@harbourline.test"), nullptr);
  const auto groups = ava.get("/api/project/harbourline/riverside/directory/distribution-groups").body["groups"];
  for (const auto& group : groups)
    for (const auto& member : group["members"]) EXPECT_NE(member["user"]["email"], "ethan@harbourline.test");
  TestClient ethan(service);
  ethan.sign_in("ethan@harbourline.test");
  EXPECT_EQ(ethan.get("/api/organisation/harbourline/layout").status, 403);
  EXPECT_TRUE(ethan.get("/api/layout").body["user"]["organisationId"].is_null());
  EXPECT_EQ(remove("ethan").status, 404);
}

}  // namespace
}  // namespace quenby::testing
