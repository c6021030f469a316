// The season offset: whether the capture hour moves from 02:00 to 03:00 UTC.
#include <array>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>

#include "KestavAutoScreenshot.h"
#include "Platform.h"

namespace {

// "2027-03-14 02:30 0": date, 24-hour time, weekday digit (0 for Sunday).
constexpr const char* kInstantFormat = "%F %R %w";
using InstantText = std::array<char, 80>;

constexpr int kMarch = 2;
constexpr int kNovember = 10;

struct tm currentUtc() {
  const __time64_t now = _time64(nullptr);
  struct tm utc {};
  _gmtime64_s(&utc, &now);
  return utc;
}

// Moves `instant` to `day` of `month` in its year, then on to the first Sunday
// after that day, as local time: the normalisation follows the local zone.
void moveToSundayAfter(struct tm& instant, int month, int day) {
  instant.tm_mon = month;
  instant.tm_mday = day;
  _mktime64(&instant);
  instant.tm_mday += 7 - instant.tm_wday;
  _mktime64(&instant);
}

InstantText format(const struct tm& instant) {
  InstantText text{};
  // strftime leaves the buffer undefined when it fails: keep it an empty text.
  if (std::strftime(text.data(), text.size(), kInstantFormat, &instant) == 0) text[0] = '\0';
  return text;
}

InstantText anchorText(int month, int day) {
  struct tm anchor = currentUtc();
  moveToSundayAfter(anchor, month, day);
  return format(anchor);
}

void logInstant(CVarManagerWrapper& console, const char* label, const InstantText& text) {
  std::string line = label;
  line += text.data();
  console.log(std::move(line));
}

}  // namespace

std::int32_t KestavAutoScreenshot::seasonHourOffset() {
  const InstantText march = anchorText(kMarch, 8);
  const InstantText november = anchorText(kNovember, 1);
  const InstantText current = format(currentUtc());

  logInstant(*cvarManager, "Current time: ", current);
  logInstant(*cvarManager, "March time: ", march);
  logInstant(*cvarManager, "November time: ", november);

  // The three texts share one format and, but for the anchors' own moves,
  // one year, so byte order is time order to the minute.
  if (std::strcmp(current.data(), march.data()) < 0) return 1;
  if (std::strcmp(current.data(), november.data()) >= 0) return 1;
  return 0;
}
