/*
 * Integration tests for project distribution groups. Group routes under kGroups take group ids,
 * while kPage is the per-project page that lists the groups and the project's people grouped by
 * organisation. The tests create a group, add members by organisation-user id, remove them by
 * member id, and check that leaving the project also leaves its groups. They also check that
 * readers without the right keys, or from outside the project, are refused.
 */
#include <gtest/gtest.h>

#include "test_service.h"

namespace quenby::testing {
namespace {

const std::string kGroups = "/api/directory/distribution-groups";
const std::string kPage = "/api/project/harbourline/riverside/directory/distribution-groups";

// Looks through the page's usersByOrg for an email and returns that person's organisationUserId,
// the id the members routes take; it records a failure and returns an empty string if nobody
// matches.
std::string membership_of(TestClient& client, const std::string& email) {
  const auto page = client.get(kPage);
  for (const auto& organisation : page.body["usersByOrg"])
    for (const auto& user : organisation["users"])
      if (user["email"] == email) return user["organisationUserId"];
  ADD_FAILURE() << "no project member " << email;
  return {};
}

TEST(DistributionGroups, MembersAreTheProjectsPeopleOnceEach) {
  TestService service;
  TestClient ava(service);
  ava.sign_in("ava@harbourline.test");
  const auto page = ava.get(kPage);
  ASSERT_EQ(page.status, 200) << page.raw;
  // The seeded riverside project already has three groups.
  EXPECT_EQ(page.body["groups"].size(), 3u);

  // Name and description are padded; the answer trims the name and stores the blank description as
  // null.
  const auto created = ava.post(
      kGroups,
      {{"name", "  Facade  "}, {"description", " "}, {"projectId", "riverside"}, {"organisationId", "harbourline"}});
  ASSERT_EQ(created.status, 200) << created.raw;
  EXPECT_EQ(created.body["group"]["name"], "Facade");
  EXPECT_TRUE(created.body["group"]["description"].is_null());
  const auto group = kGroups + "/" + created.body["group"]["id"].get<std::string>();

  const auto daniel = membership_of(ava, "daniel@northgate.test");
  const auto marcus = membership_of(ava, "marcus@apexelectrical.test");
  const auto added = ava.post(group + "/members", {{"organisationUserIds", {daniel, marcus}}});
  ASSERT_EQ(added.status, 200) << added.raw;
  EXPECT_EQ(added.body["addedMembers"].size(), 2u);
  // A duplicate is skipped and only the new one answered.
  const auto again =
      ava.post(group + "/members", {{"organisationUserIds", {daniel, membership_of(ava, "liam@harbourline.test")}}});
  // daniel was added above, so only liam is new and only one entry comes back.
  ASSERT_EQ(again.body["addedMembers"].size(), 1u);
  EXPECT_EQ(again.body["addedMembers"][0]["user"]["email"], "liam@harbourline.test");
  // Sofia is no one on Riverside.
  EXPECT_EQ(ava.post(group + "/members", {{"organisationUserIds", {"northgate-sofia"}}}).status, 400);

  const auto member_id = added.body["addedMembers"][0]["id"].get<std::string>();
  // Removal takes group-member ids from addedMembers, not organisation-user ids; of the three
  // members, two remain.
  ASSERT_EQ(ava.send("DELETE", group + "/members", json({{"memberIds", {member_id}}}).dump()).status, 200);
  EXPECT_EQ(ava.get(group + "/members").body["members"].size(), 2u);

  // Leaving the project leaves its groups.
  ASSERT_EQ(ava.send("DELETE", "/api/directory/riverside/users/" + marcus, "").status, 200);
  for (const auto& member : ava.get(group + "/members").body["members"])
    EXPECT_NE(member["organisationUserId"], marcus);
}

TEST(DistributionGroups, EditingChecksTheNameAndTheCallersProject) {
  TestService service;
  TestClient ava(service);
  ava.sign_in("ava@harbourline.test");
  const auto group = kGroups + "/" + ava.get(kPage).body["groups"][0]["id"].get<std::string>();

  // A name made only of spaces counts as blank once trimmed.
  const auto blank = ava.send("PUT", group, json({{"name", "   "}}).dump());
  EXPECT_EQ(blank.status, 400);
  EXPECT_EQ(blank.body["form"]["errors"]["name"][0], "Group name is required");
  const auto renamed = ava.send("PUT", group, json({{"name", "Design"}, {"description", "Consultants"}}).dump());
  EXPECT_EQ(renamed.body["group"]["name"], "Design");

  // Grace is on Riverside without the right to add people; Mia is not on Riverside at all.
  TestClient grace(service);
  grace.sign_in("grace@northgate.test");
  // grace may read the members; only her changes are refused below.
  EXPECT_EQ(grace.get(group + "/members").status, 200);
  TestClient mia(service);
  mia.sign_in("mia@harbourline.test");
  // Each request is sent while the list is built, then every status is checked for 403, with its
  // label and raw body printed on failure.
  const std::vector<std::pair<std::string, TestClient::Answer>> refused{
      {"guest renames", grace.send("PUT", group, json({{"name", "Mine"}}).dump())},
      {"guest deletes", grace.send("DELETE", group, "")},
      {"guest creates", grace.post(kGroups, {{"name", "Mine"}, {"projectId", "riverside"}})},
      {"outsider reads", mia.get(group + "/members")},
      {"outsider adds", mia.post(group + "/members", {{"organisationUserIds", {"x"}}})},
      {"outsider page", mia.get(kPage)}};
  for (const auto& [what, answer] : refused) EXPECT_EQ(answer.status, 403) << what << ": " << answer.raw;

  ASSERT_EQ(ava.send("DELETE", group, "").status, 200);
  // Once the group is deleted, its member list answers 404.
  EXPECT_EQ(ava.get(group + "/members").status, 404);
}

}  // namespace
}  // namespace quenby::testing
