// The match end: the three time lines every match end logs, and the capture
// decision, which schedules the screenshot keys after the delay.
#include <string>
#include <utility>

#include "ConsoleValue.h"
#include "KestavAutoScreenshot.h"
#include "Platform.h"
#include "Settings.h"
#include "rule/CaptureRule.h"
#include "rule/SeasonRule.h"

// The event name arrives by value, as the host passes it, and is not used.
void KestavAutoScreenshot::onMatchWinnerSet(
    std::string /*eventName*/) {  // NOLINT(performance-unnecessary-value-param)
  const __time64_t now = _time64(nullptr);
  const kestav::SeasonInstants instants = kestav::seasonInstantsAt(now);
  logSeasonInstants(instants);

  const float mode = cvarManager->getCvar(kestav::kCaptureMode.name).getFloatValue();
  if (!kestav::capturesMatchEndAt(mode, now, instants)) return;

  const float delay = cvarManager->getCvar(kestav::kDelay.name).getFloatValue();
  // A delay that is not a number or has no 32-bit whole part waits the
  // default: a capture a little late beats none, or one decades away.
  screenshotDelay = kestav::wholePart(delay).value_or(kestav::kDelay.defaultValue);
  // Like the event callback, the action holds only this object's address.
  gameWrapper->SetTimeout([this](GameWrapper* /*game*/) { sendScreenshotKeys(); },
                          static_cast<float>(screenshotDelay));
}

std::int32_t KestavAutoScreenshot::seasonHourOffset() {
  const kestav::SeasonInstants instants = kestav::seasonInstantsAt(_time64(nullptr));
  logSeasonInstants(instants);
  return kestav::seasonOffsetOf(instants);
}

void KestavAutoScreenshot::logSeasonInstants(const kestav::SeasonInstants& instants) {
  for (const auto& [prefix, text] : {std::pair{kestav::kCurrentLinePrefix, &instants.current},
                                     std::pair{kestav::kMarchLinePrefix, &instants.march},
                                     std::pair{kestav::kNovemberLinePrefix, &instants.november}}) {
    std::string line = prefix;
    line += kestav::instantText(*text).data();
    cvarManager->log(std::move(line));
  }
}
