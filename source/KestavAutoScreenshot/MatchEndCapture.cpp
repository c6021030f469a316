// The plug-in object's life in the host: its settings, its subscription to
// the match-winner event, and the capture decision at each match end.
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "ConsoleValue.h"
#include "KestavAutoScreenshot.h"
#include "Platform.h"
#include "SavedCheck.h"
#include "Settings.h"
#include "rule/CaptureRule.h"
#include "rule/SeasonRule.h"

void KestavAutoScreenshot::onLoad() {
  for (const kestav::Setting& setting :
       {kestav::kCaptureMode, kestav::kDelay, kestav::kButton, kestav::kHold}) {
    cvarManager->registerCvar(setting.name, setting.defaultText, setting.description, true, true,
                              0.0F, true, setting.max, true);
  }
  // A folder is text, with no bounds. The change callback holds only this
  // object's address: the platform drops it with the plug-in's variables.
  cvarManager
      ->registerCvar(kestav::kFolder.name, kestav::kFolder.defaultText, kestav::kFolder.description,
                     true, false, 0.0F, false, 0.0F, true)
      .addOnValueChanged([this](const std::string& /*before*/, const CVarWrapper& /*folder*/) {
        onFolderChanged();
      });
  // Like the event callback below, the commands hold only this object's
  // address: the host drops them when the plug-in is unloaded.
  cvarManager->registerNotifier(
      kestav::kTestCommand,
      [this](std::vector<std::string> words) { onTestCommand(std::move(words)); },
      "take a test screenshot: the key sequence after SECONDS (default " +
          kestav::formatNumber(kestav::kDefaultTestSeconds) + "), whatever the mode",
      PERMISSION_ALL);
  cvarManager->registerNotifier(
      kestav::kNextCommand,
      [this](std::vector<std::string> words) { onNextCommand(std::move(words)); },
      "say when the next match end will be captured", PERMISSION_ALL);
  // The callback holds only this object's address: the host drops it when
  // the plug-in is unloaded, before the object can go away.
  gameWrapper->HookEvent(kMatchWinnerEvent,
                         [this](std::string eventName) { onMatchWinnerSet(std::move(eventName)); });
}

void KestavAutoScreenshot::onUnload() {
  gameWrapper->UnhookEvent(kMatchWinnerEvent);
  cvarManager->removeNotifier(kestav::kTestCommand);
  cvarManager->removeNotifier(kestav::kNextCommand);
  // The host drops the pending key-ups and polls: no key stays down, and no
  // watch stays open.
  releaseHeldKeys();
  savedCheck_.reset();
}

// The event name arrives by value, as the host passes it, and is not used.
void KestavAutoScreenshot::onMatchWinnerSet(
    std::string /*eventName*/) {  // NOLINT(performance-unnecessary-value-param)
  const __time64_t now = _time64(nullptr);
  const kestav::SeasonInstants instants = kestav::seasonInstantsAt(now);
  logSeasonInstants(instants);

  const float mode = cvarManager->getCvar(kestav::kCaptureMode.name).getFloatValue();
  if (!kestav::capturesMatchEndAt(mode, now, instants)) return;

  const float delay = cvarManager->getCvar(kestav::kDelay.name).getFloatValue();
  screenshotDelay = kestav::wholePart(delay).value_or(kestav::kFallbackDelaySeconds);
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
    line += text->data();
    cvarManager->log(std::move(line));
  }
}
