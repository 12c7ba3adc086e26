/*
 * Posts each of the three help forms as a signed-in member. A filled form must be stored and
 * answer success true, while a subject of only spaces must be refused with 400 and success false.
 */
#include <gtest/gtest.h>

#include "test_service.h"

namespace quenby::testing {
namespace {

TEST(Help, StoresEachKindAndRefusesBlankFields) {
  TestService service;
  TestClient client(service);
  client.sign_in("liam@harbourline.test");
  for (const auto* path : {"/api/support", "/api/feedback", "/api/referandearn"}) {
    const auto sent =
        client.post(path, {{"email", "liam@harbourline.test"}, {"subject", "Hello"}, {"message", "Text"}});
    EXPECT_EQ(sent.status, 200) << path;
    EXPECT_EQ(sent.body["success"], true) << path;
    const auto blank = client.post(path, {{"email", "liam@harbourline.test"}, {"subject", "   "}, {"message", "Text"}});
    EXPECT_EQ(blank.status, 400) << path;
    EXPECT_EQ(blank.body["success"], false) << path;
  }
  auto lease = service.context().db.lease();
  // Expecting 3 shows that each of the three routes stores its requests under a kind of its own.
  EXPECT_EQ(lease->integer("SELECT COUNT(DISTINCT kind) FROM help_requests"), 3);
}

}  // namespace
}  // namespace quenby::testing
