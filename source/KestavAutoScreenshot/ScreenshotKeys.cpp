// The screenshot hot-keys, sent as synthetic key events, each press held as
// long as screenshot_hold says.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "ConsoleValue.h"
#include "KestavAutoScreenshot.h"
#include "KeySequence.h"
#include "Platform.h"
#include "Settings.h"

namespace kestav {
namespace {

constexpr DWORD kPress = 0;
constexpr DWORD kRelease = KEYEVENTF_KEYUP;
// Stands for the G key of the current layout, looked up for each event.
constexpr BYTE kLayoutG = 0;

// A single key, with its own virtual-key code in the scan byte.
constexpr KeyStep kPrintScreenSteps[] = {{VK_SNAPSHOT, VK_SNAPSHOT, kPress},
                                         {VK_SNAPSHOT, VK_SNAPSHOT, kRelease}};
constexpr KeyStep kF9Steps[] = {{VK_F9, VK_F9, kPress}, {VK_F9, VK_F9, kRelease}};
constexpr KeyStep kF12Steps[] = {{VK_F12, VK_F12, kPress}, {VK_F12, VK_F12, kRelease}};
// Windows+G opens the Game Bar; Windows+Alt+Print Screen then captures.
constexpr KeyStep kGameBarSteps[] = {{VK_LWIN, VK_LWIN, kPress}, {kLayoutG, 0, kPress},
                                     {kLayoutG, 0, kRelease},    {VK_LWIN, VK_LWIN, kRelease},
                                     {VK_LWIN, VK_LWIN, kPress}, {VK_MENU, 0, kPress},
                                     {VK_SNAPSHOT, 0, kPress},   {VK_SNAPSHOT, 0, kRelease},
                                     {VK_MENU, 0, kRelease},     {VK_LWIN, VK_LWIN, kRelease}};

struct ButtonKeys {
  std::int32_t button;
  KeySequence keys;
};
// Any other button code sends F12.
constexpr ButtonKeys kButtonKeys[] = {
    {3, {kPrintScreenSteps, std::size(kPrintScreenSteps), "Print Screen"}},
    {2, {kGameBarSteps, std::size(kGameBarSteps), "Windows+Alt+Print Screen"}},
    {1, {kF9Steps, std::size(kF9Steps), "F9"}},
};
constexpr KeySequence kF12 = {kF12Steps, std::size(kF12Steps), "F12"};

// The G key of the current layout. A layout without one gives 0xFF, which is
// sent as it is.
BYTE layoutKeyForG() { return static_cast<BYTE>(VkKeyScanW(L'G') & 0xFF); }

// The hold in seconds, within the variable's bounds; a value that is not a
// number holds nothing.
float holdSeconds(float milliseconds) {
  if (!(milliseconds > 0.0F)) return 0.0F;
  return std::min(milliseconds, kHold.max) / 1000.0F;
}

}  // namespace

const KeySequence& keySequenceFor(std::int32_t button) {
  for (const ButtonKeys& row : kButtonKeys) {
    if (row.button == button) return row.keys;
  }
  return kF12;
}

}  // namespace kestav

void KestavAutoScreenshot::sendScreenshotKeys() {
  const float button = cvarManager->getCvar(kestav::kButton.name).getFloatValue();
  screenshotButton = kestav::truncateToInt32(button);
  const kestav::KeySequence& keys = kestav::keySequenceFor(screenshotButton);
  const float hold = kestav::holdSeconds(cvarManager->getCvar(kestav::kHold.name).getFloatValue());
  // The watch begins before the first key, so that a tool that saves at
  // once is not missed.
  const std::uint32_t check = startSavedCheck(keys);
  sendKeySteps(keys, 0, hold, check);
}

void KestavAutoScreenshot::sendKeySteps(const kestav::KeySequence& keys, std::size_t first,
                                        float holdSeconds, std::uint32_t check) {
  for (std::size_t index = first; index < keys.count; ++index) {
    const kestav::KeyStep& step = keys.steps[index];
    const BYTE key =
        step.virtualKey == kestav::kLayoutG ? kestav::layoutKeyForG() : step.virtualKey;
    sendKeyEvent(key, step.scanCode, step.flags);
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
}

void KestavAutoScreenshot::sendKeyEvent(std::uint8_t virtualKey, std::uint8_t scanCode,
                                        std::uint32_t flags) {
  keybd_event(virtualKey, scanCode, flags, 0);
  if (flags == kestav::kPress) {
    heldKeys_.push_back({virtualKey, scanCode});
    return;
  }
  const auto held = std::find_if(heldKeys_.rbegin(), heldKeys_.rend(),
                                 [&](const HeldKey& key) { return key.virtualKey == virtualKey; });
  if (held != heldKeys_.rend()) heldKeys_.erase(std::next(held).base());
}

void KestavAutoScreenshot::releaseHeldKeys() {
  while (!heldKeys_.empty()) {
    const HeldKey key = heldKeys_.back();
    sendKeyEvent(key.virtualKey, key.scanCode, kestav::kRelease);
  }
}
