// The capture decision at an instant: its UTC weekday and hour, and its
// season.
#include "CaptureRule.h"

#include "RuntimeTime.h"

namespace kestav {

bool capturesMatchEndAt(float mode, std::int64_t instant, const SeasonInstants& instants) {
  const __time64_t time = instant;
  // Past the runtime's calendar the fields stay zero: Sunday, midnight.
  struct tm utc {};
  _gmtime64_s(&utc, &time);
  return capturesAt(mode, utc.tm_wday, utc.tm_hour, seasonOffsetOf(instants));
}

}  // namespace kestav
