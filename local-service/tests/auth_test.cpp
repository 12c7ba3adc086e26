#include <gtest/gtest.h>

#include <regex>

#include "test_service.h"

namespace quenby::testing {
namespace {

std::string last_mail_text(TestClient& client, const std::string& to) {
  const auto answer = client.get("/api/dev/outbox?to=" + to);
  if (answer.body["messages"].empty()) return {};
  return answer.body["messages"][0]["text"].get<std::string>();
}

std::string first_match(const std::string& text, const std::string& pattern) {
  std::smatch match;
  return std::regex_search(text, match, std::regex(pattern)) ? match[1].str() : std::string{};
}

TEST(Sessions, LayoutNeedsASessionAndTheSessionExpires) {
  TestService service;
  TestClient client(service);
  EXPECT_EQ(client.get("/api/layout").status, 401);
  client.sign_in("ava@harbourline.test");
  const auto layout = client.get("/api/layout");
  ASSERT_EQ(layout.status, 200);
  EXPECT_EQ(layout.body["user"]["email"], "ava@harbourline.test");
  EXPECT_EQ(layout.body["header"]["userActiveOrganisation"]["accountType"], "host");

  service.advance(31LL * 24 * 3600 * 1000);
  EXPECT_EQ(client.get("/api/layout").status, 401);
}

TEST(Sessions, CookieIsHttpOnlyAndLax) {
  TestService service;
  TestClient client(service);
  const auto answer = client.post("/api/auth/login", {{"email", "liam@harbourline.test"}, {"password", kDemoPassword}});
  const auto cookie = answer.header("Set-Cookie");
  EXPECT_NE(cookie.find("HttpOnly"), std::string::npos);
  EXPECT_NE(cookie.find("SameSite=Lax"), std::string::npos);
}

TEST(Sessions, SignOutEndsTheSession) {
  TestService service;
  TestClient client(service);
  client.sign_in("ava@harbourline.test");
  const auto kept = client.cookie;
  client.post("/api/auth/signout", json::object());
  client.cookie = kept;
  EXPECT_EQ(client.get("/api/layout").status, 401);
}

TEST(Login, RefusesWrongCredentialsAndBadBodies) {
  TestService service;
  TestClient client(service);
  struct Case {
    std::string body;
    int status;
  };
  for (const auto& [body, status] : std::vector<Case>{
           {R"({"email":"ava@harbourline.test","password":"wrong-Password1!"})", 400},
           {R"({"email":"nobody@harbourline.test","password":"Demo-Password-1!"})", 400},
           {R"({"email":"not-an-address","password":"x"})", 400},
           {R"({"email":42,"password":"x"})", 400},
           {R"({"password":"x"})", 400},
           {R"({"email":)", 400},
           {R"([1,2])", 400},
       }) {
    const auto answer = client.send("POST", "/api/auth/login", body);
    EXPECT_EQ(answer.status, status) << body;
    EXPECT_EQ(answer.body["success"], false) << body;
    EXPECT_TRUE(answer.body["error"].is_string()) << body;
    EXPECT_TRUE(client.cookie.empty()) << body;
  }
}

TEST(Signup, VerifiesByEmailedCodeAndRefusesDuplicates) {
  TestService service;
  TestClient client(service);
  const json form{{"email", "new.person@example.test"}, {"password", "Strong-Pass1"}, {"returnTo", "/"}};
  const auto created = client.post("/api/auth/signup", form);
  ASSERT_EQ(created.status, 200) << created.raw;
  EXPECT_EQ(created.body["redirectTo"].get<std::string>().rfind("/auth/verify-email?email=", 0), 0u);
  EXPECT_EQ(client.get("/api/layout").body["user"]["verified"], false);

  TestClient other(service);
  const auto duplicate = other.post("/api/auth/signup", form);
  EXPECT_EQ(duplicate.status, 409);
  EXPECT_EQ(duplicate.body["form"]["errors"]["email"][0], "An account with this email already exists");

  const auto code = first_match(last_mail_text(client, "new.person@example.test"), R"((\d{6}))");
  ASSERT_EQ(code.size(), 6u);
  const auto wrong = client.post("/api/auth/verify-email", {{"email", "new.person@example.test"}, {"token", "12345"}});
  EXPECT_EQ(wrong.body["form"]["errors"]["token"][0], "Verification code must be 6 digits");
  const auto verified = client.post("/api/auth/verify-email", {{"email", "new.person@example.test"}, {"token", code}});
  ASSERT_EQ(verified.status, 200) << verified.raw;
  EXPECT_EQ(verified.body["redirectTo"], "/onboarding");
  EXPECT_EQ(client.get("/api/layout").body["user"]["verified"], true);
}

TEST(Signup, ReportsEveryPasswordRule) {
  TestService service;
  TestClient client(service);
  const auto answer = client.post("/api/auth/signup", {{"email", "a@example.test"}, {"password", "Abcdefg1"}});
  EXPECT_EQ(answer.status, 400);
  EXPECT_EQ(answer.body["form"]["errors"]["password"][0], "Password must contain at least one special character");
}

TEST(Verification, CodeStopsWorkingAfterTooManyWrongGuesses) {
  TestService service;
  TestClient client(service);
  client.post("/api/auth/signup", {{"email", "guess@example.test"}, {"password", "Strong-Pass1"}});
  const auto code = first_match(last_mail_text(client, "guess@example.test"), R"((\d{6}))");
  const auto wrong = code == "000000" ? "111111" : "000000";
  for (int i = 0; i < 5; ++i)
    client.post("/api/auth/verify-email", {{"email", "guess@example.test"}, {"token", wrong}});
  const auto late = client.post("/api/auth/verify-email", {{"email", "guess@example.test"}, {"token", code}});
  EXPECT_EQ(late.status, 400);
}

TEST(Verification, ExpiredCodeAnswers410) {
  TestService service;
  TestClient client(service);
  client.post("/api/auth/signup", {{"email", "late@example.test"}, {"password", "Strong-Pass1"}});
  const auto code = first_match(last_mail_text(client, "late@example.test"), R"((\d{6}))");
  service.advance(16 * 60 * 1000);
  EXPECT_EQ(client.post("/api/auth/verify-email", {{"email", "late@example.test"}, {"token", code}}).status, 410);
}

TEST(PasswordReset, EmailedTokenWorksOnceAndEndsOldSessions) {
  TestService service;
  TestClient client(service);
  client.sign_in("liam@harbourline.test");
  const auto old_session = client.cookie;
  TestClient anonymous(service);
  EXPECT_EQ(anonymous.post("/api/auth/reset-password", {{"email", "liam@harbourline.test"}}).status, 200);
  EXPECT_EQ(anonymous.post("/api/auth/reset-password", {{"email", "nobody@harbourline.test"}}).status, 200);
  const auto token = first_match(last_mail_text(anonymous, "liam@harbourline.test"), R"(token=([A-Za-z0-9_-]+))");
  ASSERT_FALSE(token.empty());

  const auto mismatch = anonymous.post("/api/auth/reset-password/confirm",
                                       {{"token", token}, {"password", "NewPass12"}, {"confirmPassword", "NewPass13"}});
  EXPECT_EQ(mismatch.body["form"]["errors"]["confirmPassword"][0], "Passwords don't match");
  const json reset{{"token", token}, {"password", "NewPass12"}, {"confirmPassword", "NewPass12"}};
  EXPECT_EQ(anonymous.post("/api/auth/reset-password/confirm", reset).status, 200);
  EXPECT_EQ(anonymous.post("/api/auth/reset-password/confirm", reset).status, 410);

  client.cookie = old_session;
  EXPECT_EQ(client.get("/api/layout").status, 401);
  EXPECT_EQ(client.post("/api/auth/login", {{"email", "liam@harbourline.test"}, {"password", "NewPass12"}}).status,
            200);
}

TEST(PasswordReset, TokenExpiresAfterAnHour) {
  TestService service;
  TestClient client(service);
  client.post("/api/auth/reset-password", {{"email", "liam@harbourline.test"}});
  const auto token = first_match(last_mail_text(client, "liam@harbourline.test"), R"(token=([A-Za-z0-9_-]+))");
  service.advance(61 * 60 * 1000);
  const auto answer = client.post("/api/auth/reset-password/confirm",
                                  {{"token", token}, {"password", "NewPass12"}, {"confirmPassword", "NewPass12"}});
  EXPECT_EQ(answer.status, 410);
}

}  // namespace
}  // namespace quenby::testing
