/*
 * Covers document annotations and the document viewer through the HTTP API, using documents A-101
 * and S-205 in riverside. Tests first turn document numbers into current revision ids with
 * find-by-number. They then create, update and delete annotations under
 * /api/documents/{id}/annotations. Along the way they check field validation, that access follows
 * access to the document, and the order of the viewer's page data.
 */
#include <gtest/gtest.h>

#include "test_service.h"

namespace quenby::testing {
namespace {

const std::string kView = "/api/project/harbourline/riverside/documents/view";

// The id of the current revision of a number in the demo register.
std::string current(TestClient& client, const std::string& number) {
  // find-by-number takes a list of numbers and keys its results by number, so the id is read from
  // results[number].
  const auto found = client.post("/api/documents/find-by-number",
                                 {{"documentNumbers", {number}}, {"projectId", "riverside"}});
  EXPECT_EQ(found.status, 200) << found.raw;
  return found.body["results"][number]["id"].get<std::string>();
}

// A body the service accepts. Tests overwrite single members of it with json::update to build
// invalid variants.
json rectangle() {
  return {{"pageNumber", 1},
          {"annotationType", "rectangle"},
          {"color", "#4ECDC4"},
          {"opacity", 100},
          {"annotationData", {{"x", 0.1}, {"y", 0.2}, {"width", 0.3}, {"height", 0.1}, {"borderColor", "#4ECDC4"}}}};
}

TEST(DocumentAnnotations, CreateMoveAndDeleteWithPartialUpdates) {
  TestService service;
  TestClient ava(service);
  ava.sign_in("ava@harbourline.test");
  const auto plan = current(ava, "A-101");
  const auto path = "/api/documents/" + plan + "/annotations";
  // A-101 may already carry annotations, so later counts are compared with this starting size.
  const auto seeded = ava.get(path).body["data"].size();

  const auto made = ava.post(path, rectangle());
  ASSERT_EQ(made.status, 200) << made.raw;
  const auto id = made.body["data"]["id"].get<std::string>();
  // A move sends only the geometry; colour and the other data members are replaced as a whole.
  const json moved{{"annotationData", {{"x", 0.5}, {"y", 0.6}, {"width", -0.3}, {"height", 0.1}}}};
  // The PUT carries only annotationData, yet the saved colour is unchanged afterwards, so
  // top-level fields left out keep their values. A negative width is accepted.
  ASSERT_EQ(ava.send("PUT", path + "/" + id, moved.dump()).status, 200);
  const auto list = ava.get(path).body["data"];
  ASSERT_EQ(list.size(), seeded + 1);
  const auto& saved = list.back();
  EXPECT_EQ(saved["annotationData"]["x"], 0.5);
  EXPECT_EQ(saved["annotationData"]["width"], -0.3);
  EXPECT_EQ(saved["color"], "#4ECDC4");

  // Each case swaps one member of a valid body: an unknown annotation type, a colour not written
  // as hex, opacity above 100, page 2, and a coordinate given as a string. Each must answer 400.
  for (const auto& bad : {json{{"annotationType", "script"}}, json{{"color", "red"}}, json{{"opacity", 101}},
                          json{{"pageNumber", 2}}, json{{"annotationData", {{"x", "0"}}}}}) {
    auto body = rectangle();
    body.update(bad);
    EXPECT_EQ(ava.post(path, body).status, 400) << bad.dump();
  }
  ASSERT_EQ(ava.send("DELETE", path + "/" + id, "").status, 200);
  // Deleting the same id a second time answers 404, and the list returns to its starting size.
  EXPECT_EQ(ava.send("DELETE", path + "/" + id, "").status, 404);
  EXPECT_EQ(ava.get(path).body["data"].size(), seeded);
}

// noah, who is not on the project, gets 403 for listing, creating and deleting annotations, and
// also for the viewer and find-by-number.
TEST(DocumentAnnotations, ReachedOnlyThroughAReadableDocument) {
  TestService service;
  TestClient ava(service);
  ava.sign_in("ava@harbourline.test");
  TestClient noah(service);  // not on the project
  noah.sign_in("noah@quenby.test");
  const auto plan = current(ava, "A-101");
  const auto other = current(ava, "S-205");
  const auto id = ava.post("/api/documents/" + plan + "/annotations", rectangle()).body["data"]["id"].get<std::string>();

  EXPECT_EQ(noah.get("/api/documents/" + plan + "/annotations").status, 403);
  EXPECT_EQ(noah.post("/api/documents/" + plan + "/annotations", rectangle()).status, 403);
  EXPECT_EQ(noah.send("DELETE", "/api/documents/" + plan + "/annotations/" + id, "").status, 403);
  // An annotation named under another document is not found there.
  EXPECT_EQ(ava.send("DELETE", "/api/documents/" + other + "/annotations/" + id, "").status, 404);
  EXPECT_EQ(noah.get(kView + "?ids=" + plan).status, 403);
  EXPECT_EQ(noah.post("/api/documents/find-by-number", {{"documentNumbers", {"A-101"}}, {"projectId", "riverside"}})
                .status,
            403);
}

// %2C is an encoded comma, so ids asks for beam, then an unknown id, then plan. Two documents come
// back in the asked order and the unknown id is dropped.
TEST(DocumentViewer, PageDataKeepsTheAskedOrderAndDropsUnknownIds) {
  TestService service;
  TestClient ava(service);
  ava.sign_in("ava@harbourline.test");
  const auto plan = current(ava, "A-101");
  const auto beam = current(ava, "S-205");
  const auto page = ava.get(kView + "?ids=" + beam + "%2Cnope%2C" + plan);
  ASSERT_EQ(page.status, 200) << page.raw;
  ASSERT_EQ(page.body["documents"].size(), 2u);
  EXPECT_EQ(page.body["documents"][0]["id"], beam);
  EXPECT_EQ(page.body["documents"][1]["documentNumber"], "A-101");

  const auto found = ava.post("/api/documents/find-by-number",
                              {{"documentNumbers", {"A-101", "Z-999"}}, {"projectId", "riverside"}});
  // Z-999 is left out of results rather than returned as an empty entry.
  EXPECT_EQ(found.body["results"].size(), 1u);
  EXPECT_EQ(found.body["results"]["A-101"]["id"], plan);
}

}  // namespace
}  // namespace quenby::testing
