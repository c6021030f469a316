// The plug-in's console commands: a test screenshot, for finding out whether
// the screenshot tool hears the keys, and when the next capture will be.
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ConsoleValue.h"
#include "KestavAutoScreenshot.h"
#include "KeySequence.h"
#include "PageBoard.h"
#include "Platform.h"
#include "Settings.h"
#include "rule/CalendarText.h"
#include "rule/CaptureRule.h"
#include "rule/CommandWords.h"
#include "rule/SeasonRule.h"

namespace {

constexpr __time64_t kHourSeconds = 3600;
constexpr __time64_t kMinuteSeconds = 60;
// Every weekday, and the next one's window too.
constexpr int kLookAheadHours = 8 * 24;

// The words after the command's name.
std::vector<std::string> argumentsOf(const std::vector<std::string>& words) {
  if (words.empty()) return {};
  return {words.begin() + 1, words.end()};
}

// Whether a match that ends in the hour starting at `hourStart` is captured,
// by the rule the match end applies. The middle of the hour stands for it,
// as in the host's calendar.
bool capturesDuring(float mode, __time64_t hourStart) {
  return kestav::capturesMatchEndAt(mode, hourStart + kHourSeconds / 2);
}

// Whether `mode` captures at no weekday and hour of either season.
bool neverCaptures(float mode) {
  constexpr int kWeekdays = 7;
  constexpr int kHours = 24;
  for (int weekday = 0; weekday < kWeekdays; ++weekday) {
    for (int hour = 0; hour < kHours; ++hour) {
      if (kestav::capturesAt(mode, weekday, hour, 0) ||
          kestav::capturesAt(mode, weekday, hour, 1)) {
        return false;
      }
    }
  }
  return true;
}

// "Tue 2027-06-15".
std::string dayText(const struct tm& time) {
  char text[32];
  std::snprintf(text, sizeof text, "%s %04d-%02d-%02d", kestav::weekdayName(time.tm_wday),
                time.tm_year + 1900, time.tm_mon + 1, time.tm_mday);
  return text;
}

// "02:00-02:59".
std::string hoursText(const struct tm& first, const struct tm& last) {
  return kestav::windowText(first.tm_hour, first.tm_min, last.tm_hour, last.tm_min);
}

// "3 h 12 min", to the next whole minute.
std::string durationText(__time64_t seconds) {
  const __time64_t minutes = (seconds + kMinuteSeconds - 1) / kMinuteSeconds;
  constexpr __time64_t kMinutesPerDay = 1440;  // 24 hours
  const __time64_t days = minutes / kMinutesPerDay;
  const __time64_t hours = minutes / 60 % 24;
  std::string text;
  if (days > 0) text += std::to_string(days) + " d";
  if (hours > 0) text += (text.empty() ? "" : " ") + std::to_string(hours) + " h";
  if (minutes % 60 > 0 || text.empty()) {
    text += (text.empty() ? "" : " ") + std::to_string(minutes % 60) + " min";
  }
  return text;
}

// "Tue 2027-06-15 02:00-02:59 UTC, 04:00-04:59 local time", the local date
// named only where it is another.
std::string windowText(__time64_t start) {
  const __time64_t last = start + kHourSeconds - kMinuteSeconds;
  struct tm utcStart {};
  struct tm utcLast {};
  struct tm localStart {};
  struct tm localLast {};
  _gmtime64_s(&utcStart, &start);
  _gmtime64_s(&utcLast, &last);
  _localtime64_s(&localStart, &start);
  _localtime64_s(&localLast, &last);
  std::string text = dayText(utcStart) + " " + hoursText(utcStart, utcLast) + " UTC, ";
  const std::string localDay = dayText(localStart);
  if (localDay != dayText(utcStart)) text += localDay + " ";
  return text + hoursText(localStart, localLast) + " local time";
}

}  // namespace

// The words arrive by value, as the SDK passes them.
void KestavAutoScreenshot::onTestCommand(
    std::vector<std::string> words) {  // NOLINT(performance-unnecessary-value-param)
  const std::optional<double> seconds = kestav::testWaitSeconds(argumentsOf(words));
  if (!seconds) {
    cvarManager->log(std::string("usage: ") + kestav::kTestCommand +
                     " [SECONDS], SECONDS from 0 to " +
                     kestav::formatNumber(kestav::kLongestTestSeconds) + " (default " +
                     kestav::formatNumber(kestav::kDefaultTestSeconds) + ")");
    return;
  }
  const std::int32_t button =
      kestav::truncateToInt32(cvarManager->getCvar(kestav::kButton.name).getFloatValue());
  cvarManager->log("Test screenshot in " + kestav::formatNumber(*seconds) +
                   " s: " + kestav::keySequenceWords(button));
  // As a capture's, the action holds only this object's address, and reads
  // the button when the keys go out.
  gameWrapper->SetTimeout([this](GameWrapper* /*game*/) { sendScreenshotKeys(); },
                          static_cast<float>(*seconds));
}

void KestavAutoScreenshot::onNextCommand(
    std::vector<std::string> words) {  // NOLINT(performance-unnecessary-value-param)
  if (!kestav::nextTakes(argumentsOf(words))) {
    cvarManager->log(std::string("usage: ") + kestav::kNextCommand);
    return;
  }
  const float mode = cvarManager->getCvar(kestav::kCaptureMode.name).getFloatValue();
  const __time64_t now = _time64(nullptr);
  const __time64_t firstHour = now - now % kHourSeconds;
  std::optional<__time64_t> window;
  int capturingHours = 0;
  int hoursSeen = 0;
  for (int hour = 0; hour <= kLookAheadHours; ++hour) {
    const __time64_t start = firstHour + hour * kHourSeconds;
    // The look-ahead ends with the runtime's calendar.
    if (start > kestav::kLastRuntimeInstant - kHourSeconds + 1) break;
    ++hoursSeen;
    if (!capturesDuring(mode, start)) continue;
    ++capturingHours;
    if (!window) window = start;
  }

  const std::string setting = std::string(kestav::kCaptureMode.name) + " " +
                              kestav::formatNumber(static_cast<double>(mode));
  std::string said;
  if (capturingHours == hoursSeen && hoursSeen > 0) {
    said = "Every match end is captured (" + setting + ")";
  } else if (!window && neverCaptures(mode)) {
    said = "No match end is captured: " + setting + " captures none (" +
           kestav::kCaptureModesInWords + ", in the capture hour)";
  } else if (!window) {
    said =
        "No capture window before 3000-12-31 23:59 UTC, the end of the calendar the "
        "Windows runtime serves (" +
        setting + ")";
  } else if (*window <= now) {
    said = "Capture window open now: " + windowText(*window) + ", closes in " +
           durationText(*window + kHourSeconds - now);
  } else {
    said =
        "Next capture window: " + windowText(*window) + ", opens in " + durationText(*window - now);
  }
  cvarManager->log(said);
  page_->change([&said](kestav::PageView& view) { view.nextCapture = said; });
}
