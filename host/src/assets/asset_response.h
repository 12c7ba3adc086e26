#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "assets/asset_table.h"

namespace quenby {

// What the app origin answers for a request that is not a command.
struct AssetResponse {
  int status = 200;
  std::string contentType;
  std::vector<std::pair<std::string, std::string>> headers;  // besides Content-Type
  std::string body;
};

// The entry the table resolves `path` to, decompressed: HTML documents under the
// Content-Security-Policy and never cached, immutable build files cached for a year.
AssetResponse assetResponse(const AssetTable& table, std::string_view path, const std::string& contentSecurityPolicy);

}  // namespace quenby
