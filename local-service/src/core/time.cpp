/*
 * Converts between epoch milliseconds and ISO 8601 text in UTC, and gives the real clock that the
 * Clock type stands for. gmtime_r and timegm do both directions, so the process time zone never
 * changes a result, and iso_date is simply the first ten characters of iso_timestamp.
 */
#include "core/time.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace quenby {

Clock system_clock() {
  return [] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
  };
}

namespace {
std::tm utc(std::int64_t milliseconds) {
  // Integer division drops the milliseconds here; iso_timestamp prints them again from the
  // remainder.
  const std::time_t seconds = static_cast<std::time_t>(milliseconds / 1000);
  std::tm parts{};
  gmtime_r(&seconds, &parts);
  return parts;
}
}  // namespace

std::string iso_timestamp(std::int64_t milliseconds) {
  const auto parts = utc(milliseconds);
  char out[64];
  std::snprintf(out, sizeof out, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", parts.tm_year + 1900, parts.tm_mon + 1,
                parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec, static_cast<int>(milliseconds % 1000));
  return out;
}

std::string iso_date(std::int64_t milliseconds) {
  return iso_timestamp(milliseconds).substr(0, 10);
}

bool parse_iso(const std::string& text, std::int64_t& milliseconds) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  int consumed = 0;
  // %n records how many characters the date used, so text like 2026-1-5 (eight characters) is
  // refused even though sscanf found three numbers.
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d%n", &year, &month, &day, &consumed) != 3 || consumed != 10) return false;
  if (text.size() > 10) {
    // Only the T and three fields are read, so anything after the seconds, such as .000Z, is
    // ignored.
    if (std::sscanf(text.c_str() + 10, "T%2d:%2d:%2d", &hour, &minute, &second) != 3) return false;
  }
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60) return false;
  std::tm parts{};
  parts.tm_year = year - 1900;
  parts.tm_mon = month - 1;
  parts.tm_mday = day;
  parts.tm_hour = hour;
  parts.tm_min = minute;
  parts.tm_sec = second;
  const auto seconds = timegm(&parts);
  // timegm moves an impossible day into the next month (February 31 becomes early March), so
  // reading the day back and comparing it refuses such dates.
  if (utc(static_cast<std::int64_t>(seconds) * 1000).tm_mday != day) return false;
  milliseconds = static_cast<std::int64_t>(seconds) * 1000;
  return true;
}

}  // namespace quenby
