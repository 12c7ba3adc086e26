#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace quenby {

// Milliseconds since the epoch. The service reads time only through this, so tests can move it.
using Clock = std::function<std::int64_t()>;
Clock system_clock();

// "2026-12-16T08:00:00.000Z"
std::string iso_timestamp(std::int64_t milliseconds);
// "2026-12-16"
std::string iso_date(std::int64_t milliseconds);
// Parses "YYYY-MM-DD" or an ISO timestamp (UTC); nothing when it is not one.
bool parse_iso(const std::string& text, std::int64_t& milliseconds);

constexpr std::int64_t kMinute = 60'000;
constexpr std::int64_t kHour = 60 * kMinute;
constexpr std::int64_t kDay = 24 * kHour;

}  // namespace quenby
