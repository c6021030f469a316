// The screenshot hot-keys, sent as synthetic key events, each press held as
// long as screenshot_hold says.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "ConsoleValue.h"
#include "KestavAutoScreenshot.h"
#include "KeySequence.h"
#include "Platform.h"
#include "ScreenshotButtons.h"
#include "Settings.h"

namespace kestav {
namespace {

static_assert(kPress == 0 && kRelease == KEYEVENTF_KEYUP, "keybd_event's flags");

// The G key of the current layout. A layout without one gives 0xFF, which is
// sent as it is.
BYTE layoutKeyForG() { return static_cast<BYTE>(VkKeyScanW(L'G') & 0xFF); }

// The hold in seconds, within the variable's bounds; a value that is not a
// number holds nothing.
float holdSeconds(float milliseconds) {
  if (!(milliseconds > 0.0F)) return 0.0F;
  return std::min(milliseconds, kHold.max) / 1000.0F;
}

const ScreenshotButton& buttonFor(std::int32_t value) {
  for (const ScreenshotButton& button : kButtons) {
    if (button.value == value) return button;
  }
  return kButtons[0];
}

}  // namespace

const KeySequence& keySequenceFor(std::int32_t button) { return buttonFor(button).keys; }

const char* keySequenceWords(std::int32_t button) { return buttonFor(button).words; }

}  // namespace kestav

void KestavAutoScreenshot::sendScreenshotKeys() { sendSequence(0); }

void KestavAutoScreenshot::sendSequence(std::uint32_t watch) {
  // A sequence asked for while another is still held waits for it: pressing
  // a key that is already down is no new press for a tool that polls, and the
  // first chord's releases would end the second one's holds.
  if (sequenceRunning_) {
    sequencesWaiting_.push_back(watch);
    return;
  }
  const float button = cvarManager->getCvar(kestav::kButton.name).getFloatValue();
  screenshotButton = kestav::truncateToInt32(button);
  const kestav::KeySequence& keys = kestav::keySequenceFor(screenshotButton);
  const float hold = kestav::holdSeconds(cvarManager->getCvar(kestav::kHold.name).getFloatValue());
  // The watch begins before the first key, so that a tool that saves at
  // once is not missed; the folder itself is watched already.
  const std::uint32_t check = watch != 0 ? watch : startSavedCheck(keys, hold);
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  keysTime_ = static_cast<std::uint64_t>(now.dwHighDateTime) << 32 | now.dwLowDateTime;
  sequenceRunning_ = true;
  // The plug-in's own picture is of the frame the keys go out on: asked for
  // now, whatever the tool does with them.
  wantOwnPicture();
  sendKeySteps(keys, 0, hold, check);
}

void KestavAutoScreenshot::sendKeySteps(const kestav::KeySequence& keys, std::size_t first,
                                        float holdSeconds, std::uint32_t check) {
  for (std::size_t index = first; index < keys.count; ++index) {
    const kestav::KeyStep& step = keys.steps[index];
    sendKeyStep(step);
    const bool releaseNext = step.flags == kestav::kPress && index + 1 < keys.count &&
                             keys.steps[index + 1].flags == kestav::kRelease;
    if (holdSeconds > 0.0F && releaseNext) {
      // The sequences live as long as the module; the action holds only this
      // object's address, like every action of this plug-in.
      gameWrapper->SetTimeout(
          [this, &keys, index, holdSeconds, check](GameWrapper* /*game*/) {
            sendKeySteps(keys, index + 1, holdSeconds, check);
          },
          holdSeconds);
      return;
    }
  }
  keysSent(check);
  sequenceDone(holdSeconds);
}

void KestavAutoScreenshot::sequenceDone(float holdSeconds) {
  if (holdSeconds > 0.0F) {
    // Keys up and down again at one instant are one long press to a tool
    // that polls: the next sequence waits at least the hold, and at least
    // two of a 25 ms poll's looks.
    constexpr float kLeastPauseSeconds = 0.05F;
    gameWrapper->SetTimeout(
        [this](GameWrapper* /*game*/) {
          sequenceRunning_ = false;
          if (sequencesWaiting_.empty()) return;
          const std::uint32_t next = sequencesWaiting_.front();
          sequencesWaiting_.pop_front();
          sendSequence(next);
        },
        std::max(holdSeconds, kLeastPauseSeconds));
    return;
  }
  sequenceRunning_ = false;
  if (sequencesWaiting_.empty()) return;
  const std::uint32_t next = sequencesWaiting_.front();
  sequencesWaiting_.pop_front();
  sendSequence(next);
}

void KestavAutoScreenshot::sendKeyStep(const kestav::KeyStep& step) {
  const BYTE named =
      step.virtualKey == kestav::kLayoutG ? kestav::layoutKeyForG() : step.virtualKey;
  if (step.flags == kestav::kPress) {
    keybd_event(named, step.scanCode, step.flags, 0);
    heldKeys_.push_back({step.virtualKey, named, step.scanCode});
    return;
  }
  const auto held = std::find_if(heldKeys_.rbegin(), heldKeys_.rend(), [&](const HeldKey& key) {
    return key.stepKey == step.virtualKey;
  });
  if (held == heldKeys_.rend()) {
    keybd_event(named, step.scanCode, step.flags, 0);
    return;
  }
  keybd_event(held->virtualKey, step.scanCode, step.flags, 0);
  heldKeys_.erase(std::next(held).base());
}

void KestavAutoScreenshot::releaseHeldKeys() {
  while (!heldKeys_.empty()) {
    const HeldKey key = heldKeys_.back();
    heldKeys_.pop_back();
    keybd_event(key.virtualKey, key.scanCode, kestav::kRelease, 0);
  }
}
