/*
 * Answers a request path on the app origin from the asset table: the table resolves the path, the
 * entry is decompressed, and the content type and caching headers follow from the entry's key, not
 * from the requested path.
 */
#include "assets/asset_response.h"

#include <exception>

#include "assets/content_type.h"

namespace quenby {

AssetResponse assetResponse(const AssetTable& table, std::string_view path, const std::string& contentSecurityPolicy) {
  constexpr const char* kText = "text/plain; charset=utf-8";
  auto entry = table.resolve(path);
  // resolve falls back to /index.html, so a 404 comes only from a table without that document.
  if (!entry) return {404, kText, {}, "Not found"};
  AssetResponse response;
  try {
    response.body = AssetTable::decompress(*entry);
  } catch (const std::exception& error) {
    return {500, kText, {}, error.what()};
  }
  response.contentType = contentTypeFor(entry->key);
  if (response.contentType.starts_with("text/html")) {
    response.headers = {{"Content-Security-Policy", contentSecurityPolicy}, {"Cache-Control", "no-cache"}};
  } else if (entry->key.starts_with("/_app/immutable/")) {
    response.headers = {{"Cache-Control", "public, max-age=31536000, immutable"}};
  }
  return response;
}

}  // namespace quenby
