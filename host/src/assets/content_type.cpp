/*
 * Maps an asset path to the Content-Type it is served with, by looking up its lowercased final
 * extension in a fixed table of known extensions.
 */
#include "assets/content_type.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <utility>

namespace quenby {

std::string_view contentTypeFor(std::string_view path) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 32> kTypes{{
      {"html", "text/html; charset=utf-8"},
      {"htm", "text/html; charset=utf-8"},
      {"js", "text/javascript; charset=utf-8"},
      {"mjs", "text/javascript; charset=utf-8"},
      {"css", "text/css; charset=utf-8"},
      {"json", "application/json"},
      {"map", "application/json"},
      {"webmanifest", "application/manifest+json"},
      {"svg", "image/svg+xml"},
      {"png", "image/png"},
      {"jpg", "image/jpeg"},
      {"jpeg", "image/jpeg"},
      {"gif", "image/gif"},
      {"webp", "image/webp"},
      {"avif", "image/avif"},
      {"ico", "image/x-icon"},
      {"bmp", "image/bmp"},
      {"woff", "font/woff"},
      {"woff2", "font/woff2"},
      {"ttf", "font/ttf"},
      {"otf", "font/otf"},
      {"wasm", "application/wasm"},
      {"pdf", "application/pdf"},
      {"txt", "text/plain; charset=utf-8"},
      {"csv", "text/csv; charset=utf-8"},
      {"xml", "application/xml"},
      {"bcmap", "application/octet-stream"},
      {"pfb", "application/x-font-type1"},
      {"ftl", "text/plain; charset=utf-8"},
      {"properties", "text/plain; charset=utf-8"},
      {"mp4", "video/mp4"},
      {"webm", "video/webm"},
  }};
  // The extension counts only when the last dot comes after the last slash. "/a.b/readme" has no
  // extension and is served as octet-stream; "/lib.tar.gz" looks up "gz".
  size_t slash = path.rfind('/');
  size_t dot = path.rfind('.');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
    return "application/octet-stream";
  // "/file." yields an empty extension, which matches nothing and falls back to octet-stream.
  std::string extension(path.substr(dot + 1));
  // Lowercased so "/INDEX.HTML" maps the same as "/index.html".
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  // A linear scan of the table; the first match wins.
  for (const auto& [known, type] : kTypes)
    if (known == extension) return type;
  return "application/octet-stream";
}

}  // namespace quenby
