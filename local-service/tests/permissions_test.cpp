/*
 * Exercises the permissions API end to end through TestService and TestClient. Each test starts a
 * fresh service, signs seeded accounts in and reads the project permissions page for template and
 * user ids. It then drives the template and assignment endpoints, checking status codes and the
 * layout each holder sees afterwards. The page supplies templates, permission rows, project users
 * and assignable template ids, so most tests read it first and feed its ids into later calls. Each
 * test builds its own TestService, so writes made in one test do not reach another.
 */
#include <gtest/gtest.h>

#include "test_service.h"

namespace quenby::testing {
namespace {

// The project permissions page of the riverside project in the host organisation; the tests take
// their template and user ids from this page's JSON.
const std::string kProjectPage = "/api/project/harbourline/riverside/permissions";

// Linear search of a templates array by display name, returning the id. A missing name records a
// non-fatal failure and yields an empty string, so the test keeps running and later requests carry
// an empty id.
std::string template_named(const json& templates, const std::string& name) {
  for (const auto& entry : templates)
    if (entry["name"] == name) return entry["id"];
  ADD_FAILURE() << "no template " << name;
  return {};
}

// Same lookup as template_named, but for users keyed by email; if two entries share an email, the
// first one wins.
std::string user_with_email(const json& users, const std::string& email) {
  for (const auto& user : users)
    if (user["email"] == email) return user["id"];
  ADD_FAILURE() << "no user " << email;
  return {};
}

// Checks that exactly one template carries the owner flag, that it holds every permission row, and
// that only that flagged template refuses edits.
TEST(Permissions, TheOwnerTemplateIsTheFlaggedOneAndGrantsEverything) {
  TestService service;
  TestClient ava(service);
  ava.sign_in("ava@harbourline.test");
  const auto page = ava.get(kProjectPage);
  ASSERT_EQ(page.status, 200) << page.raw;
  const auto& templates = page.body["templates"];
  int owners = 0;
  // get<bool> throws if isOwner is absent or not a boolean, so every template entry on the page
  // must carry it.
  for (const auto& entry : templates) owners += entry["isOwner"].get<bool>() ? 1 : 0;
  EXPECT_EQ(owners, 1);
  const auto owner = template_named(templates, "Project Owner");
  const auto representative = template_named(templates, "Owner's Representative");
  // Each row is one permission key with one cell per template; a cell counts only when its value
  // is exactly true.
  std::size_t granted_to_owner = 0, granted_to_representative = 0;
  for (const auto& row : page.body["rows"]) {
    for (const auto& cell : row["templates"]) {
      if (cell["templateId"] == owner && cell["value"] == true) ++granted_to_owner;
      if (cell["templateId"] == representative && cell["value"] == true) ++granted_to_representative;
    }
  }
  // The owner template must be granted in every row: for example, 20 rows need 20 granted cells.
  EXPECT_EQ(granted_to_owner, page.body["rows"].size());
  // Integer division sets the bound: with 21 rows, the representative template may hold at most 10
  // keys.
  EXPECT_LT(granted_to_representative, page.body["rows"].size() / 2);

  // Only the flagged template is protected; the representative's is an ordinary one.
  EXPECT_EQ(ava.send("DELETE", "/api/permissions/template/" + owner, "").status, 403);
  // A full replace of the owner template, with a name and an empty permissions array, is refused
  // just like the delete.
  EXPECT_EQ(ava.send("PUT", "/api/permissions/template/" + owner,
                     json{{"name", "Owner"}, {"permissions", json::array()}}.dump())
                .status,
            403);
  // A PATCH that renames the representative template succeeds, even though that template's name
  // mentions the owner.
  EXPECT_EQ(ava.send("PATCH", "/api/permissions/template/" + representative, R"({"name":"Client Rep"})").status, 200);
}

// Creates a project template, assigns it to a member, and checks that the member's layout follows
// each save and the final delete.
TEST(Permissions, SavingReplacesTheKeySetAndTheLayoutFollows) {
  TestService service;
  TestClient ava(service);
  ava.sign_in("ava@harbourline.test");
  // The name is padded with spaces, and the later PUT sends the trimmed form. Permissions are a
  // list of id and value pairs.
  const auto created = ava.post(
      "/api/permissions/template/project",
      {{"name", " Site Crew "},
       {"icon", "HardHat"},
       {"organisationId", "harbourline"},
       {"projectId", "riverside"},
       {"scope", "project"},
       {"permissions", {{{"id", "can_view_directory"}, {"value", true}}, {{"id", "can_view_mail"}, {"value", true}}}}});
  ASSERT_EQ(created.status, 200) << created.raw;
  const auto crew = created.body["templateId"].get<std::string>();
  // The user id comes from a fresh page read, taken after the template was created.
  const auto liam = user_with_email(ava.get(kProjectPage).body["projectUsers"], "liam@harbourline.test");
  ASSERT_EQ(ava.send("PUT", "/api/permissions/project/user-template",
                     json{{"userId", liam}, {"templateId", crew}, {"projectId", "riverside"}}.dump())
                .status,
            200);
  // A second client with its own session reads the layout as the member who holds the new
  // template.
  TestClient liam_client(service);
  liam_client.sign_in("liam@harbourline.test");
  // Re-reads on each call, so each expectation sees the state left by the write just before it.
  const auto layout = [&] {
    return liam_client.get("/api/project/harbourline/riverside/layout").body["projectPermissions"];
  };
  // The layout groups granted keys by area, here one key each under directory and mail.
  EXPECT_EQ(layout(), json({{"directory", {"can_view_directory"}}, {"mail", {"can_view_mail"}}}));

  // Keys left out are revoked; keys of the other scope are refused.
  ASSERT_EQ(
      ava.send("PUT", "/api/permissions/template/" + crew,
               json{{"name", "Site Crew"}, {"permissions", {{{"id", "can_view_documents"}, {"value", true}}}}}.dump())
          .status,
      200);
  // The PUT replaced the whole key set, so both earlier keys are gone and only the documents key
  // remains.
  EXPECT_EQ(layout(), json({{"documents", {"can_view_documents"}}}));
  EXPECT_EQ(
      ava.send("PUT", "/api/permissions/template/" + crew,
               json{{"name", "Site Crew"}, {"permissions", {{{"id", "can_create_projects"}, {"value", true}}}}}.dump())
          .status,
      400);

  // Deleting the template leaves its holders with none.
  ASSERT_EQ(ava.send("DELETE", "/api/permissions/template/" + crew, "").status, 200);
  // The holder still reaches the layout route, but gets an empty object because no keys remain.
  EXPECT_EQ(layout(), json::object());
}

TEST(Permissions, BaseTemplatesAreTheOrganisationsToChange) {
  TestService service;
  TestClient olivia(service);
  olivia.sign_in("olivia@harbourline.test");
  const auto page = olivia.get(kProjectPage);
  ASSERT_EQ(page.status, 200);
  // Project Member is a base template of the organisation, while the representative template can
  // be edited at project level, as the PATCH below shows.
  const auto member = template_named(page.body["templates"], "Project Member");
  const auto representative = template_named(page.body["templates"], "Owner's Representative");
  // Olivia manages the project's permissions, not Harbourline's.
  EXPECT_EQ(olivia.send("PATCH", "/api/permissions/template/" + member, R"({"name":"Crew"})").status, 403);
  EXPECT_EQ(olivia.send("DELETE", "/api/permissions/template/" + member, "").status, 403);
  EXPECT_EQ(olivia.send("PATCH", "/api/permissions/template/" + representative, R"({"name":"Client"})").status, 200);
  // A create without a projectId targets the organisation level and is refused for this caller.
  EXPECT_EQ(olivia
                .post("/api/permissions/template/project",
                      {{"name", "Base"}, {"organisationId", "harbourline"}, {"permissions", json::array()}})
                .status,
            403);
  // She may not hand out the owner template she does not hold, and the select never offers it.
  for (const auto& id : page.body["assignableTemplateIds"])
    EXPECT_NE(id, template_named(page.body["templates"], "Project Owner"));
  // The target of the owner-template assignment below, taken from the page read at the start of
  // the test.
  const auto ethan = user_with_email(page.body["projectUsers"], "ethan@harbourline.test");
  EXPECT_EQ(olivia
                .send("PUT", "/api/permissions/project/user-template",
                      json{{"userId", ethan},
                           {"templateId", template_named(page.body["templates"], "Project Owner")},
                           {"projectId", "riverside"}}
                          .dump())
                .status,
            403);
  TestClient liam(service);
  liam.sign_in("liam@harbourline.test");
  EXPECT_EQ(liam.get(kProjectPage).status, 403);
  // An empty templateId is how an assignment is cleared. Here it is refused because this caller
  // cannot reach the project page at all.
  EXPECT_EQ(liam.send("PUT", "/api/permissions/project/user-template",
                      json{{"userId", ethan}, {"templateId", ""}, {"projectId", "riverside"}}.dump())
                .status,
            403);

  TestClient grace(service);
  grace.sign_in("grace@northgate.test");
  // A caller from the other organisation is also refused when creating base templates for their
  // own organisation.
  EXPECT_EQ(grace
                .post("/api/permissions/template/project",
                      {{"name", "Base"}, {"organisationId", "northgate"}, {"permissions", json::array()}})
                .status,
            403);
  // That organisation's page reports it is not the host account type and lists no project
  // templates.
  const auto northgate = grace.get("/api/organisation/northgate/permissions");
  ASSERT_EQ(northgate.status, 200) << northgate.raw;
  EXPECT_EQ(northgate.body["isHostAccountType"], false);
  EXPECT_TRUE(northgate.body["projectTemplates"].empty());
}

// Checks that an assignment is refused when it would leave no owner, and that an empty template id
// clears the holder's keys.
TEST(Permissions, AssignmentKeepsAnOwnerAndNoneClearsTheTemplate) {
  TestService service;
  TestClient ava(service);
  ava.sign_in("ava@harbourline.test");
  const auto page = ava.get(kProjectPage).body;
  const auto ava_id = user_with_email(page["projectUsers"], "ava@harbourline.test");
  const auto olivia_id = user_with_email(page["projectUsers"], "olivia@harbourline.test");
  const auto owner = template_named(page["templates"], "Project Owner");
  // Sends the project assignment PUT for the given user; an empty template id means no template.
  const auto assign = [&](const std::string& user, const std::string& template_id) {
    return ava.send("PUT", "/api/permissions/project/user-template",
                    json{{"userId", user}, {"templateId", template_id}, {"projectId", "riverside"}}.dump());
  };
  // Clearing the only owner's template is refused with 409.
  EXPECT_EQ(assign(ava_id, "").status, 409);
  // Giving the owner template to a second user first lets the original owner step down with 200.
  ASSERT_EQ(assign(olivia_id, owner).status, 200);
  EXPECT_EQ(assign(ava_id, "").status, 200);
  EXPECT_EQ(ava.get("/api/project/harbourline/riverside/layout").body["projectPermissions"], json::object());

  // The organisation's own assignments keep its owner the same way.
  const auto organisation = ava.get("/api/organisation/harbourline/permissions").body;
  // Organisation users are looked up on the organisation page, so this id comes from its own list
  // rather than the project's.
  const auto ava_member = user_with_email(organisation["organisationUsers"], "ava@harbourline.test");
  EXPECT_EQ(ava.send("PUT", "/api/permissions/organisation/user-template",
                     json{{"userId", ava_member}, {"templateId", ""}, {"organisationId", "harbourline"}}.dump())
                .status,
            409);
}

// Checks that a template's permission list covers the whole project scope and that callers without
// access get 403.
TEST(Permissions, TemplatePermissionsListTheWholeScope) {
  TestService service;
  TestClient grace(service);
  grace.sign_in("grace@northgate.test");
  TestClient ava(service);
  ava.sign_in("ava@harbourline.test");
  // The guest template id is read from the owner's page; the other caller only queries the
  // template endpoint.
  const auto guest = template_named(ava.get(kProjectPage).body["templates"], "Project Guest");
  const auto answer = grace.get("/api/permissions/template/" + guest + "/permissions");
  ASSERT_EQ(answer.status, 200) << answer.raw;
  // templatePermissions holds one entry per key in the project scope, so its size equals the full
  // scope list.
  EXPECT_EQ(answer.body["templatePermissions"].size(), ava.get("/api/permissions/project").body["permissions"].size());
  TestClient noah(service);
  noah.sign_in("noah@quenby.test");
  // A signed-in caller with no organisation is refused with 403 for the same template.
  EXPECT_EQ(noah.get("/api/permissions/template/" + guest + "/permissions").status, 403);
}

}  // namespace
}  // namespace quenby::testing
