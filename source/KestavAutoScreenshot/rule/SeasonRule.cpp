// The season rule: the two change instants of an instant's year, and whether
// the capture hour has moved.
#include "SeasonRule.h"

#include <cstddef>
#include <tuple>

#include "RuntimeTime.h"

namespace {

constexpr int kMarch = 2;
constexpr int kNovember = 10;

// The broken-down UTC time, or false when the runtime cannot give one (past
// the end of the year 3000).
bool utcAt(__time64_t instant, struct tm& utc) { return _gmtime64_s(&utc, &instant) == 0; }

// Moves `instant` to `day` of `month` in its year, then on to the first Sunday
// after that day, as local time: the normalisation follows the local zone.
// False when a normalisation fails.
bool moveToSundayAfter(struct tm& instant, int month, int day) {
  instant.tm_mon = month;
  instant.tm_mday = day;
  if (_mktime64(&instant) == -1) return false;
  instant.tm_mday += 7 - instant.tm_wday;
  return _mktime64(&instant) != -1;
}

kestav::CalendarMinute minuteOf(const struct tm& time) {
  return {true,         time.tm_year + 1900, time.tm_mon + 1, time.tm_mday,
          time.tm_hour, time.tm_min,         time.tm_wday};
}

kestav::CalendarMinute utcMinute(__time64_t instant) {
  struct tm utc {};
  return utcAt(instant, utc) ? minuteOf(utc) : kestav::CalendarMinute{};
}

kestav::CalendarMinute anchorMinute(__time64_t instant, int month, int day) {
  struct tm anchor {};
  if (!utcAt(instant, anchor) || !moveToSundayAfter(anchor, month, day)) return {};
  return minuteOf(anchor);
}

}  // namespace

namespace kestav {

bool operator<(const CalendarMinute& left, const CalendarMinute& right) noexcept {
  const auto fields = [](const CalendarMinute& m) {
    return std::tie(m.year, m.month, m.day, m.hour, m.minute, m.weekday);
  };
  // An unknown minute holds no fields worth comparing: all unknowns are alike.
  if (!left.known || !right.known) return left.known < right.known;
  return fields(left) < fields(right);
}

SeasonInstants seasonInstantsAt(std::int64_t instant) {
  SeasonInstants instants{};
  instants.march = anchorMinute(instant, kMarch, 8);
  instants.november = anchorMinute(instant, kNovember, 1);
  instants.current = utcMinute(instant);
  return instants;
}

std::int32_t seasonOffsetOf(const SeasonInstants& instants) {
  if (instants.current < instants.march) return 1;
  if (!(instants.current < instants.november)) return 1;
  return 0;
}

InstantText instantText(const CalendarMinute& minute) {
  InstantText text{};
  if (!minute.known) return text;
  // Written digit by digit: this runs at every match end.
  std::size_t at = 0;
  const auto digits = [&](int value, int width) {
    for (int place = width - 1; place >= 0; --place) {
      int divisor = 1;
      for (int step = 0; step < place; ++step) divisor *= 10;
      text[at++] = static_cast<char>('0' + (value / divisor) % 10);
    }
  };
  const auto mark = [&](char c) { text[at++] = c; };
  digits(minute.year, 4);
  mark('-');
  digits(minute.month, 2);
  mark('-');
  digits(minute.day, 2);
  mark(' ');
  digits(minute.hour, 2);
  mark(':');
  digits(minute.minute, 2);
  mark(' ');
  digits(minute.weekday, 1);
  return text;
}

}  // namespace kestav
