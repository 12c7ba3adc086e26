/*
 * Checks storage keys against fixed shape rules: length, UTF-8, control bytes, segments and an
 * allowed first segment. It also splits a key into its namespace or its file name.
 */
#include "files/storage_keys.h"

#include <array>
#include <string_view>

#include "core/validation.h"

namespace quenby::files {
namespace {
// The only first segments is_valid_storage_key accepts.
constexpr std::array<std::string_view, 9> kNamespaces{
    "documents", "contracts", "mail-attachments",       "organisations",
    "projects",  "avatars",   "organisation-documents", "editor-images", "photos"};
}

bool is_valid_storage_key(const std::string& key) {
  // A leading or trailing slash would make an empty segment anyway; here it is refused before the
  // scan.
  if (key.empty() || key.size() > 1024 || key.front() == '/' || key.back() == '/') return false;
  if (!validation::is_utf8(key)) return false;
  for (const unsigned char c : key)
    if (c < 0x20 || c == 0x7f || c == '\\') return false;
  std::size_t start = 0;
  int segments = 0;
  // The `<=` lets the segment after the last slash be read. For "photos/a": "photos" ends at 6,
  // "a" runs from 7 to 8, and then start is 9, so the loop stops with two segments.
  while (start <= key.size()) {
    auto end = key.find('/', start);
    if (end == std::string::npos) end = key.size();
    const std::string_view segment(key.data() + start, end - start);
    if (segment.empty() || segment == "." || segment == "..") return false;
    ++segments;
    start = end + 1;
  }
  // A namespace alone, such as "photos", is not a key.
  if (segments < 2) return false;
  const auto first = key_namespace(key);
  for (const auto allowed : kNamespaces)
    if (first == allowed) return true;
  return false;
}

std::string key_namespace(const std::string& key) {
  // With no slash, find gives npos and the whole key is returned.
  return key.substr(0, key.find('/'));
}

std::string key_file_name(const std::string& key) {
  // With no slash, rfind gives npos and npos + 1 wraps to 0, so the whole key is kept.
  const auto last = key.substr(key.rfind('/') + 1);
  // Upload ids are 21 characters followed by a hyphen.
  if (last.size() > 22 && last[21] == '-') return last.substr(22);
  return last;
}

}  // namespace quenby::files
