#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace quenby {

// The Content-Security-Policy of every document served from the asset table. Scripts run only
// from the table itself or when they match a recorded inline hash; connections go only to the
// app's own origin and the service; pictures also come from the dashboard map's tile server. Styles keep 'unsafe-inline': the component library sets
// style attributes at run time, and a hash list would switch 'unsafe-inline' off.
std::string contentSecurityPolicy(std::string_view appOrigin, std::string_view serviceOrigin,
                                  const std::vector<std::string_view>& scriptHashes);

}  // namespace quenby
