#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace quenby {

// RFC 3339 date-times ("2026-12-16T14:00:00.000Z", "2026-12-16T15:00:00+01:00"), as the page's
// Date serialises them, to and from milliseconds since the Unix epoch.
// Throws CommandArgumentError for anything else, impossible dates included.
int64_t parseTimestamp(std::string_view text);
// Always UTC with milliseconds: "2026-12-16T14:00:00.000Z".
std::string formatTimestamp(int64_t millisecondsSinceEpoch);

}  // namespace quenby
