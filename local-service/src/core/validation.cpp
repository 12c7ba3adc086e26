/*
 * Checks and normalises text from forms: email addresses, passwords, return paths and links, UTF-8
 * text and search terms. All the UTF-8 helpers rely on sequence_length, which measures one
 * well-formed character at a time; is_utf8 stops at the first bad byte, while repaired_utf8
 * replaces it and carries on. is_safe_link reuses safe_return_to for anything that is not http(s),
 * and is_iso_date defers to parse_iso from the time code.
 */
#include "core/validation.h"

#include <algorithm>
#include <cctype>
#include <regex>

#include "core/time.h"

namespace quenby::validation {

bool is_email(const std::string& text) {
  static const std::regex pattern(
      R"(^[A-Za-z0-9.!#$%&'*+/=?^_`{|}~-]+@[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?(?:\.[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?)+$)");
  // The length test runs first, so over-long text is refused without reaching the regex.
  return text.size() <= 254 && std::regex_match(text, pattern);
}

std::string normalise_email(const std::string& text) {
  auto out = trim(text);
  // Each byte goes through unsigned char because tolower is undefined for negative char values.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

// Every failed rule is collected, not just the first, so the screen can list them all; an empty
// vector means the password passes. The length is counted in bytes, not characters.
std::vector<std::string> password_problems(const std::string& password, PasswordRules rules) {
  std::vector<std::string> problems;
  const auto any = [&](auto test) { return std::any_of(password.begin(), password.end(), test); };
  if (password.size() < 8) problems.emplace_back("Password must be at least 8 characters");
  if (!any([](unsigned char c) { return c >= 'A' && c <= 'Z'; }))
    problems.emplace_back("Password must contain at least one uppercase letter");
  if (!any([](unsigned char c) { return c >= 'a' && c <= 'z'; }))
    problems.emplace_back("Password must contain at least one lowercase letter");
  if (!any([](unsigned char c) { return c >= '0' && c <= '9'; }))
    problems.emplace_back("Password must contain at least one number");
  // Any byte that is not a letter or digit counts as special, a space included.
  if (rules == PasswordRules::SignUp && !any([](unsigned char c) { return !std::isalnum(c); }))
    problems.emplace_back("Password must contain at least one special character");
  return problems;
}

std::string safe_return_to(const std::string& value) {
  // The value must start with a single slash; //host and /\host are refused because browsers read
  // both as an address on another host.
  if (value.empty() || value[0] != '/' || value.rfind("//", 0) == 0 || value.rfind("/\\", 0) == 0) return "/";
  // Control bytes are refused outright, so characters that browsers strip cannot hide a scheme or
  // a second slash.
  if (std::any_of(value.begin(), value.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; })) return "/";
  // Any number of slashes, then a script or data scheme, in any letter case.
  auto rest =
      value.substr(value.find_first_not_of('/') == std::string::npos ? value.size() : value.find_first_not_of('/'));
  std::transform(rest.begin(), rest.end(), rest.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const auto* scheme : {"javascript:", "data:", "vbscript:"})
    if (rest.rfind(scheme, 0) == 0) return "/";
  // The value comes back unchanged, which lets is_safe_link test it by comparing with the input.
  return value;
}

bool is_safe_link(const std::string& url) {
  if (url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0) {
    return url.size() > 8 && std::none_of(url.begin(), url.end(), [](unsigned char c) { return c < 0x20; });
  }
  // Anything else must be an in-app path that safe_return_to keeps as it is; the empty test
  // matters because safe_return_to would turn an empty string into /, which is not equal to it.
  return !url.empty() && safe_return_to(url) == url;
}

std::string trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  // Empty or all-whitespace text gives an empty string.
  if (first == std::string::npos) return "";
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

namespace {

// The length of the valid UTF-8 sequence at `at`, or 0 when there is none.
std::size_t sequence_length(const std::string& text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const auto lead = byte(at);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  // Leads 0xC0 and 0xC1 fall through to the final else and are refused, since they could only
  // begin overlong two-byte forms.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text counts as invalid.
  if (at + length > text.size()) return 0;
  // Only the second byte has the narrowed range; for example E0 80 80 fails because 0x80 is below
  // the 0xA0 set for an E0 lead.
  if (byte(at + 1) < low || byte(at + 1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
  return length;
}

}  // namespace

bool is_utf8(const std::string& text) {
  for (std::size_t at = 0; at < text.size();) {
    const auto length = sequence_length(text, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

std::string repaired_utf8(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const auto length = sequence_length(text, at);
    if (length == 0) {
      // Each bad byte becomes one replacement character and the scan moves on by a single byte, so
      // a truncated E2 82 gives two replacements, because 82 on its own is not a valid lead
      // either.
      out += "\xEF\xBF\xBD";
      ++at;
    } else {
      out.append(text, at, length);
      at += length;
    }
  }
  return out;
}

std::string utf8_prefix(const std::string& text, std::size_t bytes) {
  if (text.size() <= bytes) return text;
  // The loop steps back while the byte at end is a continuation byte, so the cut falls before a
  // whole character: a, C3, A9 cut at 2 steps back to 1 and keeps only a.
  auto end = bytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

std::size_t characters(const std::string& text) {
  // Counts every byte that is not a continuation byte, which counts characters correctly only for
  // well-formed UTF-8; a two-byte é counts as one.
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](unsigned char c) { return (c & 0xC0) != 0x80; }));
}

std::string normalise_business_number(const std::string& text) {
  std::string out;
  for (const char c : text)
    if (c != ' ' && c != '-' && c != '.' && c != '\t') out += c;
  return out;
}

std::string contains_pattern(const std::string& text) {
  std::string out = "%";
  for (const char c : text) {
    // %, _ and the backslash itself get a backslash before them so LIKE takes them literally: 50%
    // becomes %50\%%.
    if (c == '%' || c == '_' || c == '\\') out += '\\';
    out += c;
  }
  return out + "%";
}

bool is_iso_date(const std::string& text) {
  std::int64_t unused = 0;
  // The size test keeps this to the bare date form, since parse_iso alone also accepts timestamps.
  return text.size() == 10 && parse_iso(text, unused);
}

}  // namespace quenby::validation
