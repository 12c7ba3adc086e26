#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace quenby {

struct InlineHashes {
  std::vector<std::string> scripts;  // "sha256-<base64>" of each inline <script> body
  std::vector<std::string> styles;   // the same for each <style> body
};

// CSP source expression for a piece of text: "sha256-" + base64(SHA-256(text)).
std::string cspHashSource(std::string_view text);

// Finds the inline scripts (no src attribute) and style elements of an HTML document and
// appends their hash sources to `into`, skipping ones already present.
void recordInlineHashes(std::string_view html, InlineHashes& into);

}  // namespace quenby
