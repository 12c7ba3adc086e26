/*
 * Tests sign-in, sign-up, email verification, password reset, login throttling and the development
 * provider pages against a running TestService. Mail is read back through the development outbox.
 * Codes and reset tokens are pulled from its text with regular expressions, so the tests rely on
 * that text holding a six-digit run or a token= query. Rules that depend on time are exercised by
 * advancing the service clock rather than waiting. Where raw cookies and form bodies are needed,
 * tests use httplib::Client directly.
 */
#include <gtest/gtest.h>

#include <regex>
#include <thread>

#include "core/crypto.h"

#include "test_service.h"

namespace quenby::testing {
namespace {

// The newest mail to `to`, read with the development secret.
std::string last_mail_text(TestService& service, const std::string& to) {
  TestClient reader(service);
  // The request carries the configured dev_secret. messages[0] is taken as the newest, and an
  // empty list yields an empty string, which callers turn into an empty code or token.
  const auto answer = reader.get("/api/dev/outbox?to=" + to + "&secret=" + service.context().config.dev_secret);
  if (answer.body["messages"].empty()) return {};
  return answer.body["messages"][0]["text"].get<std::string>();
}

// Returns the first capture group of the first match, or an empty string when nothing matches, so
// each pattern needs a group. For example, "(\d{6})" against "code 123456" gives "123456".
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

  // 31 days is 2,678,400,000 ms, beyond a 32-bit int, hence 31LL. After that long the session is
  // no longer accepted.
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
  // The cookie is saved and restored after sign-out, so the 401 shows the server ended the
  // session, not merely that the client dropped its cookie.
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
  // A wrong password and an unknown address answer alike. So do a malformed email, a missing
  // field, truncated JSON and a body that is not an object. None of these may set a cookie.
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

// Sign-up opens an unverified session at once, and repeating it with the same address answers 409
// with a field error. The mailed six-digit code verifies the account. A five-digit token fails the
// format check.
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

  const auto code = first_match(last_mail_text(service, "new.person@example.test"), R"((\d{6}))");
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
  // "Abcdefg1" has eight characters, an upper-case letter, a lower-case letter and a digit, but no
  // special character, so that rule's message comes first.
  EXPECT_EQ(answer.body["form"]["errors"]["password"][0], "Password must contain at least one special character");
}

TEST(Verification, CodeStopsWorkingAfterTooManyWrongGuesses) {
  TestService service;
  TestClient client(service);
  client.post("/api/auth/signup", {{"email", "guess@example.test"}, {"password", "Strong-Pass1"}});
  const auto code = first_match(last_mail_text(service, "guess@example.test"), R"((\d{6}))");
  // Choosing between two fixed values guarantees the guess differs from the real code.
  const auto wrong = code == "000000" ? "111111" : "000000";
  for (int i = 0; i < 5; ++i)
    client.post("/api/auth/verify-email", {{"email", "guess@example.test"}, {"token", wrong}});
  // Five wrong guesses spend the allowance, so even the right code now answers 400.
  const auto late = client.post("/api/auth/verify-email", {{"email", "guess@example.test"}, {"token", code}});
  EXPECT_EQ(late.status, 400);
}

TEST(Verification, ExpiredCodeAnswers410) {
  TestService service;
  TestClient client(service);
  client.post("/api/auth/signup", {{"email", "late@example.test"}, {"password", "Strong-Pass1"}});
  const auto code = first_match(last_mail_text(service, "late@example.test"), R"((\d{6}))");
  // Sixteen minutes puts the code past its lifetime, which answers 410 rather than 400.
  service.advance(16 * 60 * 1000);
  EXPECT_EQ(client.post("/api/auth/verify-email", {{"email", "late@example.test"}, {"token", code}}).status, 410);
}

// Two reset requests give two different links. An unknown address answers 200 as well, so the
// answer does not show which addresses have accounts. Confirming one link ends every link mailed
// earlier and every old session.
TEST(PasswordReset, EmailedTokenWorksOnceAndEndsOldSessions) {
  TestService service;
  TestClient client(service);
  client.sign_in("liam@harbourline.test");
  const auto old_session = client.cookie;
  TestClient anonymous(service);
  EXPECT_EQ(anonymous.post("/api/auth/reset-password", {{"email", "liam@harbourline.test"}}).status, 200);
  const auto other_token = first_match(last_mail_text(service, "liam@harbourline.test"), R"(token=([A-Za-z0-9_-]+))");
  // Mail of the same millisecond has no order; the second link is the newer one.
  service.advance(1000);
  EXPECT_EQ(anonymous.post("/api/auth/reset-password", {{"email", "liam@harbourline.test"}}).status, 200);
  EXPECT_EQ(anonymous.post("/api/auth/reset-password", {{"email", "nobody@harbourline.test"}}).status, 200);
  const auto token = first_match(last_mail_text(service, "liam@harbourline.test"), R"(token=([A-Za-z0-9_-]+))");
  ASSERT_FALSE(token.empty());
  ASSERT_NE(token, other_token);

  const auto mismatch = anonymous.post("/api/auth/reset-password/confirm",
                                       {{"token", token}, {"password", "NewPass12"}, {"confirmPassword", "NewPass13"}});
  EXPECT_EQ(mismatch.body["form"]["errors"]["confirmPassword"][0], "Passwords don't match");
  const json reset{{"token", token}, {"password", "NewPass12"}, {"confirmPassword", "NewPass12"}};
  EXPECT_EQ(anonymous.post("/api/auth/reset-password/confirm", reset).status, 200);
  // The same token used a second time answers 410.
  EXPECT_EQ(anonymous.post("/api/auth/reset-password/confirm", reset).status, 410);
  // A link mailed earlier ends with the reset as well.
  EXPECT_EQ(anonymous
                .post("/api/auth/reset-password/confirm",
                      {{"token", other_token}, {"password", "Other12ab"}, {"confirmPassword", "Other12ab"}})
                .status,
            410);

  client.cookie = old_session;
  EXPECT_EQ(client.get("/api/layout").status, 401);
  EXPECT_EQ(client.post("/api/auth/login", {{"email", "liam@harbourline.test"}, {"password", "NewPass12"}}).status,
            200);
}

TEST(PasswordReset, TokenExpiresAfterAnHour) {
  TestService service;
  TestClient client(service);
  client.post("/api/auth/reset-password", {{"email", "liam@harbourline.test"}});
  const auto token = first_match(last_mail_text(service, "liam@harbourline.test"), R"(token=([A-Za-z0-9_-]+))");
  // 61 minutes is just past the hour.
  service.advance(61 * 60 * 1000);
  const auto answer = client.post("/api/auth/reset-password/confirm",
                                  {{"token", token}, {"password", "NewPass12"}, {"confirmPassword", "NewPass12"}});
  EXPECT_EQ(answer.status, 410);
}

// Three failures are free and the base wait is 60 seconds, so the fourth attempt is refused with
// 429 even with the right password. Retry-After is in seconds: 60000 ms gives "60". Each further
// failure doubles the wait to 120. A success resets the count.
TEST(LoginThrottle, AnAccountWaitsLongerAfterEachFailureBeyondTheFreeOnes) {
  TestService service([](ServiceConfig& config) {
    config.login_attempts = 3;
    config.login_backoff = 60'000;
  });
  TestClient client(service);
  const auto login = [&](const std::string& email, const std::string& password) {
    return client.post("/api/auth/login", {{"email", email}, {"password", password}});
  };
  // Known and unknown addresses are refused alike, so the back-off tells nothing about accounts.
  for (const auto* email : {"ava@harbourline.test", "nobody@harbourline.test"}) {
    for (int i = 0; i < 3; ++i) EXPECT_EQ(login(email, "Wrong-Pass1!").status, 400) << email;
    const auto blocked = login(email, kDemoPassword);
    EXPECT_EQ(blocked.status, 429) << email;
    EXPECT_EQ(blocked.header("Retry-After"), "60") << email;
  }
  // 61000 ms passes the 60-second wait. The next failure still answers 400 and sets a 120-second
  // wait.
  service.advance(61'000);
  EXPECT_EQ(login("ava@harbourline.test", "Wrong-Pass1!").status, 400);
  // The next wait is twice as long.
  EXPECT_EQ(login("ava@harbourline.test", kDemoPassword).header("Retry-After"), "120");
  service.advance(121'000);
  EXPECT_EQ(login("ava@harbourline.test", kDemoPassword).status, 200);
  // Success starts the count again.
  EXPECT_EQ(login("ava@harbourline.test", "Wrong-Pass1!").status, 400);
  // After the reset one failure is free again, so the right password works straight away.
  EXPECT_EQ(login("ava@harbourline.test", kDemoPassword).status, 200);
}

// An unverified session may read its layout, resend its code and sign out; other reads and writes
// answer 403.
TEST(Unverified, ASessionOnlyReadsItsLayoutVerifiesResendsAndSignsOut) {
  TestService service;
  TestClient client(service);
  ASSERT_EQ(client.post("/api/auth/signup", {{"email", "fresh@example.test"}, {"password", "Strong-Pass1"}}).status,
            200);
  EXPECT_EQ(client.get("/api/layout").status, 200);
  EXPECT_EQ(client.get("/api/dashboard").status, 403);
  EXPECT_EQ(client.post("/api/organisations", {{"name", "Squatters"}, {"accountType", "host"}}).status, 403);
  EXPECT_EQ(client.post("/api/settings/timezone", {{"timezone", "Europe/Berlin"}}).status, 403);
  EXPECT_EQ(client.post("/api/auth/send-otp", {{"email", "fresh@example.test"}}).status, 200);
  EXPECT_EQ(client.post("/api/auth/signout", json::object()).status, 200);
  EXPECT_EQ(client.get("/api/layout").status, 401);
}

TEST(Unverified, AProviderSignInTakesTheAddressBackFromWhoeverSetAPassword) {
  TestService service;
  TestClient attacker(service);
  ASSERT_EQ(attacker.post("/api/auth/signup", {{"email", "victim@example.test"}, {"password", "Attacker-1!"}}).status,
            200);
  ASSERT_EQ(attacker.get("/api/layout").status, 200);

  // The owner of the address signs in through the provider, which vouches for it.
  httplib::Client browser("127.0.0.1", service.port());
  const auto page = browser.Get("/auth/google");
  ASSERT_TRUE(page);
  const auto nonce = page->get_header_value("Set-Cookie").substr(0, page->get_header_value("Set-Cookie").find(';'));
  const auto token = first_match(page->body, R"re(name="csrf" value="([0-9a-f]+)")re");
  const auto done =
      browser.Post("/auth/google", {{"Cookie", nonce}}, "email=victim%40example.test&name=Victim&csrf=" + token,
                   "application/x-www-form-urlencoded");
  ASSERT_TRUE(done);
  EXPECT_EQ(done->status, 302);

  EXPECT_EQ(attacker.get("/api/layout").status, 401);
  EXPECT_EQ(attacker.post("/api/auth/login", {{"email", "victim@example.test"}, {"password", "Attacker-1!"}}).status,
            400);
}

// Wrong guesses count per account across resends: four before a new code and one after it make
// five, so the right code then fails. With two codes already sent this hour, three more pass and
// the fourth is refused.
TEST(Verification, GuessesOutliveResendsAndCountInParallel) {
  TestService service;
  TestClient client(service);
  client.post("/api/auth/signup", {{"email", "guess@example.test"}, {"password", "Strong-Pass1"}});
  const auto wrong = [](const std::string& code) { return code == "000000" ? "111111" : "000000"; };
  auto code = first_match(last_mail_text(service, "guess@example.test"), R"((\d{6}))");
  for (int i = 0; i < 4; ++i)
    client.post("/api/auth/verify-email", {{"email", "guess@example.test"}, {"token", wrong(code)}});
  // A new code does not bring the guesses back.
  ASSERT_EQ(client.post("/api/auth/send-otp", {{"email", "guess@example.test"}}).status, 200);
  code = first_match(last_mail_text(service, "guess@example.test"), R"((\d{6}))");
  client.post("/api/auth/verify-email", {{"email", "guess@example.test"}, {"token", wrong(code)}});
  EXPECT_EQ(client.post("/api/auth/verify-email", {{"email", "guess@example.test"}, {"token", code}}).status, 400);

  // Codes per hour are limited too (the sign-up sent one, the resend another).
  int refused = 0;
  for (int i = 0; i < 4; ++i)
    refused += client.post("/api/auth/send-otp", {{"email", "guess@example.test"}}).status == 429 ? 1 : 0;
  EXPECT_EQ(refused, 1);

  // An hour later the account may try again; guesses made side by side are all counted.
  service.advance(61 * 60 * 1000);
  ASSERT_EQ(client.post("/api/auth/send-otp", {{"email", "guess@example.test"}}).status, 200);
  code = first_match(last_mail_text(service, "guess@example.test"), R"((\d{6}))");
  // Twelve threads guess at the same time, each with its own TestClient. All of their guesses must
  // be counted, so the real code still answers 400 afterwards.
  std::vector<std::thread> guessers;
  for (int i = 0; i < 12; ++i) {
    guessers.emplace_back([&service, guess = wrong(code)] {
      TestClient guesser(service);
      guesser.post("/api/auth/verify-email", {{"email", "guess@example.test"}, {"token", guess}});
    });
  }
  for (auto& guesser : guessers) guesser.join();
  EXPECT_EQ(client.post("/api/auth/verify-email", {{"email", "guess@example.test"}, {"token", code}}).status, 400);
}

TEST(Verification, CodesAreKeptUnderAKeyAndACodeAloneSignsNobodyIn) {
  TestService service;
  TestClient client(service);
  client.post("/api/auth/signup", {{"email", "keyed@example.test"}, {"password", "Strong-Pass1"}});
  const auto code = first_match(last_mail_text(service, "keyed@example.test"), R"((\d{6}))");
  // lease() borrows a connection, and text answers a value that tests false when there is no row.
  const auto stored = service.context().db.lease()->text("SELECT code_hash FROM verification_codes");
  ASSERT_TRUE(stored);
  // The stored value differs from crypto::token_hash of the code, so codes are not kept under that
  // plain hash.
  EXPECT_NE(*stored, crypto::token_hash(code));

  TestClient stranger(service);
  // A stranger holding only the code can verify the address but gets no session cookie and is sent
  // to /auth to sign in.
  const auto answer = stranger.post("/api/auth/verify-email", {{"email", "keyed@example.test"}, {"token", code}});
  EXPECT_EQ(answer.status, 200);
  EXPECT_EQ(answer.body["redirectTo"], "/auth");
  EXPECT_TRUE(stranger.cookie.empty());
}

// The stand-in provider page as a browser fills it in: its form token and the cookie it is bound to.
struct ProviderForm {
  // The name=value part of the page's Set-Cookie, without its attributes.
  std::string cookie;
  std::string token;
};

ProviderForm open_provider_page(httplib::Client& browser) {
  const auto page = browser.Get("/auth/microsoft?returnTo=%2Fdashboard");
  EXPECT_TRUE(page);
  const auto set_cookie = page->get_header_value("Set-Cookie");
  return {set_cookie.substr(0, set_cookie.find(';')),
          first_match(page->body, R"re(name="csrf" value="([0-9a-f]+)")re")};
}

TEST(ProviderStandIns, ExistOnlyInDevelopmentAndCannotBeFramed) {
  TestService production([](ServiceConfig& config) { config.dev_endpoints = false; });
  httplib::Client visitor("127.0.0.1", production.port());
  EXPECT_EQ(visitor.Get("/auth/google")->status, 404);

  TestService service;
  httplib::Client browser("127.0.0.1", service.port());
  const auto page = browser.Get("/auth/google");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_NE(page->get_header_value("Content-Security-Policy").find("frame-ancestors 'none'"), std::string::npos);
  EXPECT_EQ(page->get_header_value("X-Frame-Options"), "DENY");
  EXPECT_NE(page->get_header_value("Set-Cookie").find("SameSite=Strict"), std::string::npos);
}

// A post needs the cookie and the token issued together. No cookie, a wrong token or a planted
// cookie each answer 403. For ava, who has a password, a missing or wrong password answers 400
// without a session cookie. The right one redirects to returnTo with fromOAuth=1.
TEST(ProviderStandIns, PostOnlyWithTheirTokenAndAPasswordWhereTheAccountHasOne) {
  TestService service;
  httplib::Client browser("127.0.0.1", service.port());
  const auto form = open_provider_page(browser);
  const auto post = [&](const std::string& cookie, const std::string& fields) {
    return browser.Post("/auth/microsoft", {{"Cookie", cookie}}, fields, "application/x-www-form-urlencoded");
  };
  const std::string ava = "email=ava%40harbourline.test&returnTo=%2Fdashboard&csrf=";
  // Another page cannot know the token; a cookie it planted has no token to match.
  EXPECT_EQ(post("", ava)->status, 403);
  EXPECT_EQ(post(form.cookie, ava + "0000")->status, 403);
  EXPECT_EQ(post("quenby_provider_form=planted", ava + form.token)->status, 403);
  // The right token, but Ava has a password.
  const auto without = post(form.cookie, ava + form.token);
  EXPECT_EQ(without->status, 400);
  EXPECT_TRUE(without->get_header_value("Set-Cookie").find("quenby_session=") == std::string::npos);
  EXPECT_EQ(post(form.cookie, ava + form.token + "&password=Wrong-Pass1!")->status, 400);
  const auto signed_in = post(form.cookie, ava + form.token + "&password=Demo-Password-1%21");
  EXPECT_EQ(signed_in->status, 302);
  EXPECT_EQ(signed_in->get_header_value("Location"), "/dashboard?fromOAuth=1");
  // A new address has no password to ask for.
  EXPECT_EQ(post(form.cookie, "email=new%40example.test&csrf=" + form.token)->status, 302);
}

}  // namespace
}  // namespace quenby::testing
