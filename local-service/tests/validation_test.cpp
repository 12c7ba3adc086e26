/*
 * Tests the input helpers in core validation: the sign-in return address, password rules, LIKE
 * pattern escaping, business number cleanup, link checking and email checking. Each expectation
 * gives an input and the exact answer it should produce.
 */
#include <gtest/gtest.h>

#include "core/validation.h"

namespace quenby::validation {
namespace {

TEST(ReturnTo, OnlyPathsInsideTheAppSurvive) {
  struct Case {
    std::string given;
    std::string kept;
  };
  // Only a plain path starting with one slash is kept. Relative paths, protocol-relative paths, a
  // slash followed by a backslash, script or data schemes in any case or after extra slashes, and
  // CR LF are all replaced by "/".
  for (const auto& [given, kept] : std::vector<Case>{
           {"/harbourline/riverside/documents/register?x=1", "/harbourline/riverside/documents/register?x=1"},
           {"", "/"},
           {"dashboard", "/"},
           {"//evil.example/path", "/"},
           {"/\\evil.example", "/"},
           {"/javascript:alert(1)", "/"},
           {"///JavaScript:alert(1)", "/"},
           {"/Data:text/html,x", "/"},
           {"/vbscript:x", "/"},
           {"https://evil.example", "/"},
           {"/ok\r\nSet-Cookie: x", "/"},
       }) {
    EXPECT_EQ(safe_return_to(given), kept) << given;
  }
  // A very long run of slashes falls back to "/", yet the long ordinary path after it is kept
  // whole at 200001 characters.
  EXPECT_EQ(safe_return_to(std::string(200000, '/')), "/");
  EXPECT_EQ(safe_return_to("/" + std::string(200000, 'a')).size(), 200001u);
}

TEST(Passwords, SignUpAsksForASpecialCharacterAndResetDoesNot) {
  // "Abcdefg1" has eight characters, with upper and lower case and a digit; only sign-up also
  // needs a special character.
  EXPECT_EQ(password_problems("Abcdefg1", PasswordRules::Reset).size(), 0u);
  EXPECT_EQ(password_problems("Abcdefg1", PasswordRules::SignUp),
            std::vector<std::string>{"Password must contain at least one special character"});
  EXPECT_EQ(password_problems("short", PasswordRules::Reset).size(), 3u);
}

TEST(Text, LikePatternsTakeWildcardsLiterally) {
  // The escape turns %, _ and backslash into literal matches and wraps the result in % wildcards,
  // so "50%_off\" becomes "%50\%\_off\\%".
  EXPECT_EQ(contains_pattern("50%_off\\"), "%50\\%\\_off\\\\%");
  EXPECT_EQ(normalise_business_number(" 51 824.753-556 "), "51824753556");
  EXPECT_TRUE(is_safe_link("https://camera.example/a"));
  EXPECT_FALSE(is_safe_link("javascript:alert(1)"));
  EXPECT_FALSE(is_safe_link("http://"));
  EXPECT_TRUE(is_email("ava@harbourline.test"));
  EXPECT_FALSE(is_email("ava@harbourline"));
  // The rejected cases are an address without a dot in its domain, a domain label ending in '-',
  // and a local part 100000 characters long.
  EXPECT_FALSE(is_email("a@" + std::string(240, 'a') + ".b-"));
  EXPECT_FALSE(is_email(std::string(100000, 'a') + "@x.test"));
}

}  // namespace
}  // namespace quenby::validation
