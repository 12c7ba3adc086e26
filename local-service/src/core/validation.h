#pragma once
#include <string>
#include <vector>

// Rules shared by several operations; each answers the messages the sign-in screens show.
namespace quenby::validation {

bool is_email(const std::string& text);
std::string normalise_email(const std::string& text);

// Sign-up asks for a special character; a reset does not.
enum class PasswordRules { SignUp, Reset };
std::vector<std::string> password_problems(const std::string& password, PasswordRules rules);

// A path inside the app, or "/" for anything that could leave it (other hosts, script schemes).
std::string safe_return_to(const std::string& value);
// An address a user may store as a link: a path inside the app or an http(s) address.
bool is_safe_link(const std::string& url);

std::string trim(const std::string& text);
bool is_utf8(const std::string& text);
// Invalid UTF-8 sequences become U+FFFD, so the text can travel in JSON.
std::string repaired_utf8(const std::string& text);
// At most `bytes` bytes, cut at a character boundary.
std::string utf8_prefix(const std::string& text, std::size_t bytes);
// Characters (code points) of UTF-8 text, as people count them in a form.
std::size_t characters(const std::string& text);
// Business numbers are kept without spaces, dashes and dots.
std::string normalise_business_number(const std::string& text);
// A LIKE pattern that matches `text` anywhere, with its wildcards taken literally (ESCAPE '\').
std::string contains_pattern(const std::string& text);
bool is_iso_date(const std::string& text);

}  // namespace quenby::validation
