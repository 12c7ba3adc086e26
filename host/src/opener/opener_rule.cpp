/*
 * Decides which URLs are allowed and, for mailto: links, cuts the query down to the usual mail
 * fields. openerAllows checks the scheme without regard to case and refuses whitespace.
 * openerAddress rebuilds a mailto: address that keeps only the to, cc, bcc, subject and body
 * fields. Field names are matched after fieldName percent-decodes and lower-cases them.
 */
#include "opener/opener_rule.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace quenby {
namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

// A field name as the mail program reads it: %-escapes decoded, any letter case.
std::string fieldName(std::string_view field) {
  std::string name;
  for (size_t i = 0; i < field.size(); ++i) {
    // A % followed by two hex digits decodes to one byte, so "%74o" reads as "to". A % without two
    // hex digits after it is kept as it is.
    if (field[i] == '%' && i + 2 < field.size() && std::isxdigit(static_cast<unsigned char>(field[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(field[i + 2]))) {
      name.push_back(static_cast<char>(std::stoi(std::string(field.substr(i + 1, 2)), nullptr, 16)));
      i += 2;
    } else {
      name.push_back(field[i]);
    }
  }
  return lower(name);
}

}  // namespace

bool openerAllows(std::string_view url) {
  std::string lowered = lower(url);
  if (lowered.find_first_of(" \t\r\n") != std::string::npos) return false;
  for (std::string_view prefix : {"http://", "https://", "mailto:", "tel:"})
    if (lowered.starts_with(prefix) && lowered.size() > prefix.size()) return true;
  return false;
}

std::string openerAddress(std::string_view url) {
  if (!lower(url.substr(0, 7)).starts_with("mailto:")) return std::string(url);
  // Drops the fragment before reading the query, so anything after "#" never reaches the kept
  // fields.
  url = url.substr(0, url.find('#'));
  size_t query = url.find('?');
  std::string out(url.substr(0, query));
  if (query == std::string_view::npos) return out;
  char separator = '?';
  std::string_view fields = url.substr(query + 1);
  while (!fields.empty()) {
    size_t end = fields.find('&');
    std::string_view field = fields.substr(0, end);
    std::string name = fieldName(field.substr(0, field.find('=')));
    if (name == "to" || name == "cc" || name == "bcc" || name == "subject" || name == "body") {
      out += separator;
      // Each kept field is copied as written, with its original name spelling and value. The first
      // kept field gets '?' and later ones '&': "mailto:a@b?X=1&Subject=Hi" becomes
      // "mailto:a@b?Subject=Hi".
      out += field;
      separator = '&';
    }
    fields = end == std::string_view::npos ? std::string_view() : fields.substr(end + 1);
  }
  return out;
}

}  // namespace quenby
