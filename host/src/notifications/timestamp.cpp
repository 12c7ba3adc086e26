/*
 * Converts between RFC 3339 date-time text and milliseconds since the Unix epoch. parseTimestamp
 * matches the whole text with a regular expression, checks each field's range, turns the date into
 * a day count with daysFromCivil and subtracts the zone offset. formatTimestamp splits the
 * milliseconds into days and time of day using floor division, then turns the day count back into
 * a date with civilFromDays. Both helpers count in 400-year eras of 146097 days.
 */
#include "notifications/timestamp.h"

#include <cstdio>
#include <regex>

#include "ipc/command_error.h"

namespace quenby {
namespace {

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t daysFromCivil(int64_t year, unsigned month, unsigned day) {
  // Counts years from March, so a leap day falls at the end of the year; January and February are
  // counted as part of the year before.
  year -= month <= 2;
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const unsigned yearOfEra = static_cast<unsigned>(year - era * 400);
  // March is month 0 here, and (153*m+2)/5 gives the days before month m: m=0 gives 0, and m=1
  // (April) gives 31.
  const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // The subtraction shifts the count so that 1970-01-01 gives 0. Traced: year 1969, era 4,
  // yearOfEra 369 and dayOfYear 306 give 584388 + 135080 = 719468.
  return era * 146097 + static_cast<int64_t>(dayOfEra) - 719468;
}

void civilFromDays(int64_t days, int64_t& year, unsigned& month, unsigned& day) {
  days += 719468;
  // Floor division puts a negative shifted day count into the era below instead of era 0.
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const unsigned dayOfEra = static_cast<unsigned>(days - era * 146097);
  const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const unsigned monthIndex = (5 * dayOfYear + 2) / 153;
  day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
  month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
  year = static_cast<int64_t>(yearOfEra) + era * 400 + (month <= 2);
}

unsigned daysInMonth(int64_t year, unsigned month) {
  static const unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Gregorian leap rule: 2000 is a leap year and 1900 is not.
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

int64_t parseTimestamp(std::string_view text) {
  static const std::regex kFormat(
      R"((\d{4})-(\d{2})-(\d{2})[Tt](\d{2}):(\d{2}):(\d{2})(?:\.(\d{1,9}))?(?:([Zz])|([+-])(\d{2}):(\d{2})))");
  std::match_results<std::string_view::const_iterator> match;
  auto invalid = [&] {
    return CommandArgumentError("`" + std::string(text) + "` is not a date-time such as 2026-12-16T14:00:00Z");
  };
  if (!std::regex_match(text.begin(), text.end(), match, kFormat)) throw invalid();
  auto number = [&](int group) { return std::stoi(match[group].str()); };
  int64_t year = number(1);
  unsigned month = static_cast<unsigned>(number(2)), day = static_cast<unsigned>(number(3));
  int hour = number(4), minute = number(5), second = number(6);
  // Refuses dates the calendar does not have, such as 2026-02-30 or 2025-02-29. A leap second
  // (second 60) is refused too.
  if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour > 23 || minute > 59 || second > 59)
    throw invalid();
  int64_t millis = 0;
  // The fraction is padded and cut to three digits: ".5" becomes "500", giving 500 ms, and
  // ".123456" gives 123, dropping the finer digits.
  if (match[7].matched) millis = std::stoi((match[7].str() + "00").substr(0, 3));
  int64_t offsetMinutes = 0;
  if (match[9].matched) {
    int offsetHours = number(10), offsetMins = number(11);
    if (offsetHours > 23 || offsetMins > 59) throw invalid();
    // Local time minus the offset gives UTC: 15:00+01:00 gives 14:00Z.
    offsetMinutes = (offsetHours * 60 + offsetMins) * (match[9].str() == "-" ? -1 : 1);
  }
  int64_t seconds = daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second - offsetMinutes * 60;
  return seconds * 1000 + millis;
}

std::string formatTimestamp(int64_t milliseconds) {
  // Floor division keeps millis within 0–999 for times before the epoch: -1 ms gives second -1 and
  // millis 999.
  int64_t seconds = milliseconds >= 0 ? milliseconds / 1000 : (milliseconds - 999) / 1000;
  int64_t millis = milliseconds - seconds * 1000;
  // The same flooring applies to days: second -1 gives day -1 and inDay 86399, which prints as
  // 1969-12-31T23:59:59.999Z.
  int64_t days = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
  int64_t inDay = seconds - days * 86400;
  int64_t year;
  unsigned month, day;
  civilFromDays(days, year, month, day);
  char text[128];
  std::snprintf(text, sizeof text, "%04lld-%02u-%02uT%02lld:%02lld:%02lld.%03lldZ", static_cast<long long>(year), month,
                day, static_cast<long long>(inDay / 3600), static_cast<long long>(inDay / 60 % 60),
                static_cast<long long>(inDay % 60), static_cast<long long>(millis));
  return text;
}

}  // namespace quenby
