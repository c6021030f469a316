// The season rule: the two change instants of an instant's year, and whether
// the capture hour has moved.
#include <cstring>
#include <ctime>
#include <string>
#include <utility>

#include "SeasonRule.h"

#include "Platform.h"

namespace {

constexpr const char* kInstantFormat = "%F %R %w";

constexpr int kMarch = 2;
constexpr int kNovember = 10;

// The broken-down UTC time, or false when the runtime cannot give one (past
// the end of the year 3000). Its fields are then no time: the Windows
// runtime's strftime ends the process on them.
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

kestav::InstantText format(const struct tm& instant) {
  kestav::InstantText text{};
  // strftime leaves the buffer undefined when it fails: keep it an empty text.
  if (std::strftime(text.data(), text.size(), kInstantFormat, &instant) == 0) text[0] = '\0';
  return text;
}

// A time that failed is an empty text, never formatted.
kestav::InstantText utcText(__time64_t instant) {
  struct tm utc {};
  return utcAt(instant, utc) ? format(utc) : kestav::InstantText{};
}

kestav::InstantText anchorText(__time64_t instant, int month, int day) {
  struct tm anchor {};
  if (!utcAt(instant, anchor) || !moveToSundayAfter(anchor, month, day)) return {};
  return format(anchor);
}

}  // namespace

namespace kestav {

SeasonInstants seasonInstantsAt(std::int64_t instant) {
  SeasonInstants instants{};
  instants.march = anchorText(instant, kMarch, 8);
  instants.november = anchorText(instant, kNovember, 1);
  instants.current = utcText(instant);
  return instants;
}

std::int32_t seasonOffsetOf(const SeasonInstants& instants) {
  // The three texts share one format and, but for the anchors' own moves,
  // one year, so byte order is time order to the minute.
  if (std::strcmp(instants.current.data(), instants.march.data()) < 0) return 1;
  if (std::strcmp(instants.current.data(), instants.november.data()) >= 0) return 1;
  return 0;
}

}  // namespace kestav
