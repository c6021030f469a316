// The screenshot hot-keys, sent as synthetic key events.
#include "ConsoleValue.h"
#include "KestavAutoScreenshot.h"
#include "Platform.h"
#include "Settings.h"

namespace {

constexpr DWORD kPress = 0;
constexpr DWORD kRelease = KEYEVENTF_KEYUP;

// A single key, with its own virtual-key code in the scan byte.
void tapKey(BYTE key) {
  keybd_event(key, key, kPress, 0);
  keybd_event(key, key, kRelease, 0);
}

// The G key of the current layout. A layout without one gives 0xFF, which is
// sent as it is.
BYTE layoutKeyForG() { return static_cast<BYTE>(VkKeyScanW(L'G') & 0xFF); }

// Windows+G opens the Game Bar; Windows+Alt+Print Screen then captures.
void sendGameBarChord() {
  keybd_event(VK_LWIN, VK_LWIN, kPress, 0);
  keybd_event(layoutKeyForG(), 0, kPress, 0);
  keybd_event(layoutKeyForG(), 0, kRelease, 0);
  keybd_event(VK_LWIN, VK_LWIN, kRelease, 0);
  keybd_event(VK_LWIN, VK_LWIN, kPress, 0);
  keybd_event(VK_MENU, 0, kPress, 0);
  keybd_event(VK_SNAPSHOT, 0, kPress, 0);
  keybd_event(VK_SNAPSHOT, 0, kRelease, 0);
  keybd_event(VK_MENU, 0, kRelease, 0);
  keybd_event(VK_LWIN, VK_LWIN, kRelease, 0);
}

}  // namespace

void KestavAutoScreenshot::sendScreenshotKeys() {
  const float button = cvarManager->getCvar(kestav::kButton.name).getFloatValue();
  screenshotButton = kestav::truncateToInt32(button);
  switch (screenshotButton) {
    case 3:
      tapKey(VK_SNAPSHOT);
      break;
    case 2:
      sendGameBarChord();
      break;
    case 1:
      tapKey(VK_F9);
      break;
    default:
      tapKey(VK_F12);
      break;
  }
}
