/*
 * Finds inline script and style element bodies in an HTML document and turns each into a CSP
 * sha256 source expression. The document is lowercased once for case-insensitive tag search, while
 * bodies are cut from the original text so their hashes match the bytes a browser sees.
 */
#include "assets/inline_hashes.h"

#include <sodium.h>

#include <algorithm>
#include <cctype>

#include "util/base64.h"

namespace quenby {
namespace {

// Converts byte by byte, so the result has the same length as the input and offsets in it are
// valid in the original.
std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

// True when the tag's attribute text has an attribute named `name` (any letter case).
bool hasAttribute(std::string_view attributes, std::string_view name) {
  // `name` must be given in lowercase, since only the attribute text is lowered.
  std::string text = lower(attributes);
  size_t at = 0;
  while ((at = text.find(name, at)) != std::string::npos) {
    // Whole-word match only: "data-src" is rejected because '-' precedes "src", and "srcset"
    // because 's' follows it.
    bool startsWord = at == 0 || std::isspace(static_cast<unsigned char>(text[at - 1]));
    size_t after = at + name.size();
    bool endsWord = after == text.size() || text[after] == '=' ||
                    std::isspace(static_cast<unsigned char>(text[after])) || text[after] == '/';
    if (startsWord && endsWord) return true;
    at = after;
  }
  return false;
}

void collect(std::string_view html, const std::string& lowered, std::string_view element, bool skipWithSource,
             std::vector<std::string>& into) {
  std::string open = "<" + std::string(element);
  std::string close = "</" + std::string(element);
  size_t at = 0;
  // Offsets found in `lowered` are used directly on `html`, which relies on lower() preserving
  // length.
  while ((at = lowered.find(open, at)) != std::string::npos) {
    size_t nameEnd = at + open.size();
    if (nameEnd >= lowered.size()) break;
    char next = lowered[nameEnd];
    // Requires a real tag boundary, so "<scripts" or "<style-x" are not taken for the element.
    if (next != '>' && !std::isspace(static_cast<unsigned char>(next)) && next != '/') {
      at = nameEnd;
      continue;
    }
    size_t tagEnd = lowered.find('>', nameEnd);
    // An unclosed tag or a missing end tag stops the scan of the rest of the document.
    if (tagEnd == std::string::npos) break;
    size_t bodyEnd = lowered.find(close, tagEnd + 1);
    if (bodyEnd == std::string::npos) break;
    std::string_view attributes = html.substr(nameEnd, tagEnd - nameEnd);
    if (!(skipWithSource && hasAttribute(attributes, "src"))) {
      // The body is everything between the opening tag's '>' and the next closing tag, with
      // whitespace kept, because the hash must cover the exact bytes.
      std::string source = cspHashSource(html.substr(tagEnd + 1, bodyEnd - tagEnd - 1));
      // Linear de-duplication across every document fed into the same InlineHashes.
      if (std::find(into.begin(), into.end(), source) == into.end()) into.push_back(source);
    }
    at = bodyEnd + close.size();
  }
}

}  // namespace

std::string cspHashSource(std::string_view text) {
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(text.data()), text.size());
  return "sha256-" + base64Encode(std::string_view(reinterpret_cast<const char*>(digest), sizeof digest));
}

void recordInlineHashes(std::string_view html, InlineHashes& into) {
  std::string lowered = lower(html);
  collect(html, lowered, "script", true, into.scripts);
  collect(html, lowered, "style", false, into.styles);
}

}  // namespace quenby
