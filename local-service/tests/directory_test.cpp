/*
 * Integration tests for the project directory: who is listed, who may change it, and how people
 * and companies are added and removed. Each test starts a TestService with seeded people and signs
 * in clients as different users. Helpers read the people page at kPeople to find a person by email
 * or a permission template id by name, and those ids feed the later POST and DELETE calls. Several
 * tests follow a newly created account through the reset token in its email, read from the dev
 * outbox with the configured dev secret, to a first login.
 */
#include <gtest/gtest.h>

#include <regex>

#include "test_service.h"

namespace quenby::testing {
namespace {

// Read route for riverside's people page; the candidate list sits under it at /add.
const std::string kPeople = "/api/project/harbourline/riverside/directory/people";

// Searches by exact email and returns a pointer into the given json, so the pointer is valid only
// while that json lives; returns nullptr when nobody matches.
const json* person_by_email(const json& people, const std::string& email) {
  for (const auto& person : people)
    if (person["email"] == email) return &person;
  return nullptr;
}

// Fetches the people page and matches templates by exact name; with no match it records a
// non-fatal failure and returns an empty string, so the calling test goes on with an empty id.
std::string template_id(TestClient& client, const std::string& name) {
  const auto page = client.get(kPeople);
  for (const auto& entry : page.body["directory"]["projectPermissionTemplates"])
    if (entry["name"] == name) return entry["id"];
  ADD_FAILURE() << "no template " << name;
  return {};
}

TEST(Directory, PeopleCarryTheirCompanyStandingAndTemplate) {
  TestService service;
  TestClient ava(service);
  ava.sign_in("ava@harbourline.test");
  const auto page = ava.get(kPeople);
  ASSERT_EQ(page.status, 200) << page.raw;
  const auto& people = page.body["directory"]["users"];
  // The seeded riverside project lists at least ten people.
  EXPECT_GE(people.size(), 10u);
  const auto* zoe = person_by_email(people, "zoe@apexelectrical.test");
  ASSERT_NE(zoe, nullptr);
  // zoe is listed with her company even though her membership there is still pending.
  EXPECT_EQ((*zoe)["organisationUserStatus"], "pending");
  EXPECT_EQ((*zoe)["organisation"]["name"], "Apex Electrical Services");
  // tom is on the project with no organisation membership at all.
  EXPECT_EQ((*person_by_email(people, "tom@summithydraulics.test"))["organisationUserStatus"], "unaffiliated");
  EXPECT_EQ((*person_by_email(people, "liam@harbourline.test"))["permissionTemplateName"], "Project Member");

  // Ava reviews Harbourline's applications herself; Apex has its own administrator.
  for (const auto& company : page.body["directory"]["organisations"]) {
    if (company["id"] == "harbourline") EXPECT_EQ(company["requiresApproval"], false);
    if (company["id"] == "apex") {
      EXPECT_EQ(company["requiresApproval"], true);
      // apex is counted with two members.
      EXPECT_EQ(company["memberCount"], 2);
    }
  }
  // Pending and turned-down people keep the project but get nothing of the organisation.
  TestClient zoe_client(service);
  zoe_client.sign_in("zoe@apexelectrical.test");
  EXPECT_EQ(zoe_client.get("/api/project/harbourline/riverside/layout").status, 200);
  EXPECT_EQ(zoe_client.get("/api/organisation/apex/layout").status, 403);
  // Beyond the organisation page being refused, her header lists no organisations at all.
  EXPECT_TRUE(zoe_client.get("/api/layout").body["header"]["organisations"].empty());
}

TEST(Directory, ChangesNeedTheDirectoryKeys) {
  TestService service;
  TestClient liam(service);
  liam.sign_in("liam@harbourline.test");
  // liam can read the people page, but per the cases below he holds none of the keys needed to
  // change it.
  const auto people = liam.get(kPeople);
  ASSERT_EQ(people.status, 200);
  // grace's membership id comes from liam's own listing, so the add and delete cases use a real
  // id.
  const auto grace = (*person_by_email(people.body["directory"]["users"], "grace@northgate.test"))["organisationUserId"]
                         .get<std::string>();
  struct Case {
    const char* method;
    std::string path;
    json body;
  };
  // Covers the candidate list and the lookup as well as every write; each must answer 403 even
  // with the minimal bodies given here.
  for (const auto& [method, path, body] : std::initializer_list<Case>{
           {"GET", kPeople + "/add", nullptr},
           {"GET",
            "/api/directory/lookup-user?email=grace%40northgate.test&organisationId=harbourline&projectId=riverside",
            nullptr},
           {"POST", "/api/directory/riverside/users/add", {{"userOrgUserIds", {grace}}}},
           {"POST", "/api/directory/riverside/users/create-and-add", {{"email", "x@example.test"}}},
           {"POST", "/api/directory/organisations/create-with-director", {{"projectId", "riverside"}}},
           {"DELETE", "/api/directory/riverside/users/" + grace, nullptr},
       }) {
    // A null body is sent as an empty string rather than as the text null.
    EXPECT_EQ(liam.send(method, path, body.is_null() ? "" : body.dump()).status, 403) << method << ' ' << path;
  }
  TestClient noah(service);
  noah.sign_in("noah@quenby.test");
  // noah is outside the project and cannot even read the page.
  EXPECT_EQ(noah.get(kPeople).status, 403);
}

TEST(Directory, LookupTellsOnlyWhatTheDialogNeeds) {
  TestService service;
  TestClient ava(service);
  ava.sign_in("ava@harbourline.test");
  const std::string base = "/api/directory/lookup-user?organisationId=harbourline&projectId=riverside&email=";
  // The email is upper-cased and its @ URL-encoded, and grace is still found, so the lookup
  // ignores case after decoding.
  const auto grace = ava.get(base + "GRACE%40northgate.test");
  EXPECT_EQ(grace.body["exists"], true);
  EXPECT_EQ(grace.body["alreadyInProject"], true);
  EXPECT_EQ(grace.body["user"]["firstName"], "Grace");
  // The answer names the person but holds back their email.
  EXPECT_FALSE(grace.body["user"].contains("email"));
  // Memberships come back as organisation ids only, limited to companies on the project, as the
  // noah case shows.
  EXPECT_EQ(grace.body["organisationMemberships"], json::array({{{"organisationId", "northgate"}}}));
  // Noah belongs to no company of the project: his memberships are not told.
  const auto noah = ava.get(base + "noah%40quenby.test");
  EXPECT_EQ(noah.body["alreadyInProject"], false);
  EXPECT_EQ(noah.body["organisationMemberships"], json::array());
  // An unknown email gives exactly these three fields, with no user object.
  EXPECT_EQ(ava.get(base + "nobody%40example.test").body,
            json({{"success", true}, {"exists", false}, {"alreadyInProject", false}}));
}

TEST(Directory, CreateAndAddMakesAnAccountThatSetsItsPassword) {
  TestService service;
  TestClient ava(service);
  ava.sign_in("ava@harbourline.test");
  const auto guest = template_id(ava, "Project Guest");
  const json body{{"email", " New.Person@Example.test "},
                  {"firstName", "Nina"},
                  {"lastName", "Park"},
                  {"jobTitle", "Surveyor"},
                  {"organisationId", "apex"},
                  {"projectPermissionTemplateId", guest}};
  const auto created = ava.post("/api/directory/riverside/users/create-and-add", body);
  ASSERT_EQ(created.status, 200) << created.raw;
  // The account joins apex with a pending membership, as the listing below shows, and the message
  // says it awaits approval.
  EXPECT_NE(created.body["message"].get<std::string>().find("awaits approval"), std::string::npos);
  const auto people = ava.get(kPeople);
  const auto* nina = person_by_email(people.body["directory"]["users"], "new.person@example.test");
  ASSERT_NE(nina, nullptr);
  EXPECT_EQ((*nina)["organisationUserStatus"], "pending");
  EXPECT_EQ((*nina)["permissionTemplateName"], "Project Guest");
  // Adding them again is told, not repeated.
  const auto again = ava.post("/api/directory/riverside/users/create-and-add", body);
  // A second identical request is answered with info set instead of adding the person twice.
  EXPECT_EQ(again.body["info"], true);

  // The dev outbox needs the configured secret; the first message to the new address carries the
  // set-password link.
  const auto mail = ava.get("/api/dev/outbox?to=new.person@example.test&secret=" + service.context().config.dev_secret)
                        .body["messages"][0]["text"]
                        .get<std::string>();
  std::smatch token;
  // Captures the URL-safe characters after token= in that link.
  ASSERT_TRUE(std::regex_search(mail, token, std::regex("token=([A-Za-z0-9_-]+)")));
  TestClient nina_client(service);
  const auto set =
      nina_client.post("/api/auth/reset-password/confirm",
                       {{"token", token[1].str()}, {"password", "Welcome-123"}, {"confirmPassword", "Welcome-123"}});
  ASSERT_EQ(set.status, 200) << set.raw;
  const auto login =
      nina_client.post("/api/auth/login", {{"email", "new.person@example.test"}, {"password", "Welcome-123"}});
  ASSERT_EQ(login.status, 200);
  // A fresh account's login points it to /dashboard, and the pending membership still opens the
  // project layout.
  EXPECT_EQ(login.body["redirectTo"], "/dashboard");
  EXPECT_EQ(nina_client.get("/api/project/harbourline/riverside/layout").status, 200);
}

TEST(Directory, CreateAndAddChecksTheFormTheCompanyAndTheTemplate) {
  TestService service;
  TestClient ava(service);
  ava.sign_in("ava@harbourline.test");
  const auto guest = template_id(ava, "Project Guest");
  // A form with only a malformed email fails with one message each for email, first name and
  // template.
  const auto missing = ava.post("/api/directory/riverside/users/create-and-add", {{"email", "bad"}});
  EXPECT_EQ(missing.status, 400);
  EXPECT_EQ(missing.body["form"]["errors"]["email"][0], "Please enter a valid email address");
  EXPECT_EQ(missing.body["form"]["errors"]["firstName"][0], "First name is required");
  EXPECT_EQ(missing.body["form"]["errors"]["projectPermissionTemplateId"][0], "Permission template is required");
  const json person{{"email", "x@example.test"}, {"firstName", "X"}};
  // Posts the same person with a chosen organisation and template and answers only the status.
  auto with = [&](const char* organisation, const std::string& template_id) {
    auto body = person;
    body["organisationId"] = organisation;
    body["projectPermissionTemplateId"] = template_id;
    return ava.post("/api/directory/riverside/users/create-and-add", body).status;
  };
  // An unknown organisation or template id is a 400, not a 404.
  EXPECT_EQ(with("nowhere", guest), 400);
  EXPECT_EQ(with("harbourline", "nowhere"), 400);
  // Olivia may add people but does not hold the owner template, so she cannot hand it out.
  TestClient olivia(service);
  olivia.sign_in("olivia@harbourline.test");
  auto body = person;
  body["organisationId"] = "harbourline";
  body["projectPermissionTemplateId"] = template_id(ava, "Project Owner");
  // The form is otherwise valid, yet handing out a template the caller does not hold is a 403.
  EXPECT_EQ(olivia.post("/api/directory/riverside/users/create-and-add", body).status, 403);
  EXPECT_EQ(with("harbourline", guest), 200);
}

TEST(Directory, AddingExistingPeopleTakesOnlyCandidates) {
  TestService service;
  TestClient ava(service);
  ava.sign_in("ava@harbourline.test");
  // The candidate list marks each person with inProject and leaves noah out entirely.
  const auto page = ava.get(kPeople + "/add");
  ASSERT_EQ(page.status, 200);
  std::string mia;
  for (const auto& candidate : page.body["data"]) {
    EXPECT_NE(candidate["email"], "noah@quenby.test");
    if (candidate["email"] == "mia@harbourline.test") {
      // uniqueId is the value the add route takes in userOrgUserIds.
      mia = candidate["uniqueId"];
      EXPECT_EQ(candidate["inProject"], false);
    }
    if (candidate["email"] == "liam@harbourline.test") EXPECT_EQ(candidate["inProject"], true);
  }
  ASSERT_FALSE(mia.empty());
  const auto member = template_id(ava, "Project Member");
  const auto added = ava.post("/api/directory/riverside/users/add",
                              {{"userOrgUserIds", {mia}}, {"projectPermissionTemplateId", member}});
  // The first add succeeds; repeating it answers type info, and leaving out the template is a 400.
  EXPECT_EQ(added.body["type"], "success") << added.raw;
  EXPECT_EQ(ava.post("/api/directory/riverside/users/add",
                     {{"userOrgUserIds", {mia}}, {"projectPermissionTemplateId", member}})
                .body["type"],
            "info");
  EXPECT_EQ(ava.post("/api/directory/riverside/users/add", {{"userOrgUserIds", {mia}}}).status, 400);
  // A membership of an organisation that neither takes part nor is Ava's own is no candidate.
  TestClient noah(service);
  noah.sign_in("noah@quenby.test");
  // noah creates a guest organisation of his own; its id is the first in his header, and the loop
  // below keeps the last user listed on its layout.
  noah.post("/api/organisations", {{"name", "Fielding Builds"}, {"accountType", "guest"}});
  const auto outsider = noah.get("/api/layout").body["header"]["organisations"][0]["id"].get<std::string>();
  std::string outsider_membership;
  const auto outsider_layout = noah.get("/api/organisation/" + outsider + "/layout");
  for (const auto& user : outsider_layout.body["users"]) outsider_membership = user["organisationUserId"];
  // That membership is refused with 403 rather than 400.
  EXPECT_EQ(ava.post("/api/directory/riverside/users/add",
                     {{"userOrgUserIds", {outsider_membership}}, {"projectPermissionTemplateId", member}})
                .status,
            403);
}

TEST(Directory, CreateWithDirectorMakesTheCompanyAndItsAdministrator) {
  TestService service;
  TestClient ava(service);
  ava.sign_in("ava@harbourline.test");
  const json body{{"organisationName", "Harbour Glass"},
                  {"organisationDescription", "Facade glazing"},
                  {"businessNumber", "12 345-678.901"},
                  {"discipline", "glazier"},
                  {"directorEmail", "ivy@harbourglass.test"},
                  {"directorFirstName", "Ivy"},
                  {"projectId", "riverside"},
                  {"projectPermissionTemplateId", template_id(ava, "Project Guest")}};
  const auto created = ava.post("/api/directory/organisations/create-with-director", body);
  ASSERT_EQ(created.status, 200) << created.raw;
  EXPECT_EQ(created.body["message"], "Organisation \"Harbour Glass\" created successfully");
  const auto organisation_id = created.body["organisationId"].get<std::string>();
  // Creating the same organisation a second time is a 409 conflict.
  EXPECT_EQ(ava.post("/api/directory/organisations/create-with-director", body).status, 409);

  bool listed = false;
  const auto people = ava.get(kPeople);
  for (const auto& company : people.body["directory"]["organisations"])
    listed = listed || company["id"] == organisation_id;
  EXPECT_TRUE(listed);
  // A search by name and the digits-only number gives exactly one hit.
  const auto hits = ava.get("/api/organisations/search?name=Harbour%20Glass&businessNumber=12345678901");
  ASSERT_EQ(hits.body["organisations"].size(), 1u);
  EXPECT_EQ(hits.body["organisations"][0]["businessNumber"], "12345678901");

  // The administrator sets a password from the mail and runs their organisation.
  const auto mail = ava.get("/api/dev/outbox?to=ivy@harbourglass.test&secret=" + service.context().config.dev_secret)
                        .body["messages"][0]["text"]
                        .get<std::string>();
  std::smatch token;
  ASSERT_TRUE(std::regex_search(mail, token, std::regex("token=([A-Za-z0-9_-]+)")));
  TestClient ivy(service);
  // ivy sets a password with the emailed token; this answer is not checked, but the login right
  // after it is.
  ivy.post("/api/auth/reset-password/confirm",
           {{"token", token[1].str()}, {"password", "Welcome-123"}, {"confirmPassword", "Welcome-123"}});
  ASSERT_EQ(ivy.post("/api/auth/login", {{"email", "ivy@harbourglass.test"}, {"password", "Welcome-123"}}).status, 200);
  const auto layout = ivy.get("/api/organisation/" + organisation_id + "/layout");
  // The director holds the settings permission in the new organisation, and it becomes her
  // organisation in the general layout.
  EXPECT_TRUE(layout.body["orgPermissions"].contains("settings"));
  EXPECT_EQ(ivy.get("/api/layout").body["user"]["organisationId"], organisation_id);
}

TEST(Directory, RemovalKeepsAnOwnerAndTheOwnersOwnPlace) {
  TestService service;
  TestClient ava(service);
  ava.sign_in("ava@harbourline.test");
  // Ids are read once, before any removal, so id_of still finds ravi after he is gone from later
  // listings.
  const auto people = ava.get(kPeople).body["directory"]["users"];
  const auto id_of = [&](const char* email) {
    return (*person_by_email(people, email))["organisationUserId"].get<std::string>();
  };
  // Removing one's own place is a 403.
  EXPECT_EQ(ava.send("DELETE", "/api/directory/riverside/users/" + id_of("ava@harbourline.test"), "").status, 403);
  TestClient olivia(service);
  olivia.sign_in("olivia@harbourline.test");
  // olivia holds the key to remove people, yet removing ava is a 409 rather than a 403, so the
  // refusal comes from project state, not a missing key.
  EXPECT_EQ(olivia.send("DELETE", "/api/directory/riverside/users/" + id_of("ava@harbourline.test"), "").status, 409);
  const auto removed = olivia.send("DELETE", "/api/directory/riverside/users/" + id_of("ravi@coastaleng.test"), "");
  EXPECT_EQ(removed.status, 200);
  // The message names the removed person in full.
  EXPECT_EQ(removed.body["message"], "User Ravi Patel removed from project");
  EXPECT_EQ(person_by_email(ava.get(kPeople).body["directory"]["users"], "ravi@coastaleng.test"), nullptr);
  // Removing the same membership again is a 404.
  EXPECT_EQ(olivia.send("DELETE", "/api/directory/riverside/users/" + id_of("ravi@coastaleng.test"), "").status, 404);
}

}  // namespace
}  // namespace quenby::testing
