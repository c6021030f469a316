// The key sequences that screenshot_button selects.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "TestSupport.h"

namespace kestav::test {
namespace {

using win32::KeyEvent;

// The key-up bit in a key event's flags; an event without it is a press.
constexpr std::uint32_t kUp = 0x2;
// The stored value expected for a button setting that does not fit 32 bits or is not a number. It
// is what the x86 float conversion yields there, where a plain C++ cast would be undefined.
constexpr std::int32_t kLowest = std::numeric_limits<std::int32_t>::min();

const std::vector<KeyEvent> kPrintScreen = {{0x2C, 0x2C, 0, 0}, {0x2C, 0x2C, kUp, 0}};
const std::vector<KeyEvent> kF9 = {{0x78, 0x78, 0, 0}, {0x78, 0x78, kUp, 0}};
const std::vector<KeyEvent> kF12 = {{0x7B, 0x7B, 0, 0}, {0x7B, 0x7B, kUp, 0}};

// Windows+G, then Windows+Alt+Print Screen. Only the Windows key carries a scan code. G is a
// parameter because its code is looked up in the keyboard layout, and the lookup can fail.
std::vector<KeyEvent> gameBarChord(std::uint8_t g) {
  return {{0x5B, 0x5B, 0, 0}, {g, 0, 0, 0},        {g, 0, kUp, 0},  {0x5B, 0x5B, kUp, 0},
          {0x5B, 0x5B, 0, 0}, {0x12, 0, 0, 0},     {0x2C, 0, 0, 0}, {0x2C, 0, kUp, 0},
          {0x12, 0, kUp, 0},  {0x5B, 0x5B, kUp, 0}};
}

// Turns events into text, so that two sequences compare as strings and a mismatch shows each
// field. F9's press reads "(120,120,0,0) ".
std::string describe(const std::vector<KeyEvent>& events) {
  std::string text;
  for (const KeyEvent& event : events) {
    text += "(" + std::to_string(event.virtualKey) + "," + std::to_string(event.scanCode) + "," +
            std::to_string(event.flags) + "," + std::to_string(event.extraInfo) + ") ";
  }
  return text;
}

struct ButtonCase {
  float value;
  std::int32_t code;
  std::vector<KeyEvent> keys;
};

class ScreenshotKeysTest : public InProcessPluginTest {};

TEST_F(ScreenshotKeysTest, ButtonValueSelectsTheSequenceAndIsStoredTruncated) {
  const float kNaN = std::numeric_limits<float>::quiet_NaN();
  const float kInfinity = std::numeric_limits<float>::infinity();
  // Truncation goes toward zero, so -0.5 is stored as 0 and -7.9 as -7, not -8. Only 1, 2 and 3
  // select a sequence of their own; each other stored value, negative or out of range, falls back
  // to F12.
  const ButtonCase kCases[] = {
      {3.0F, 3, kPrintScreen},
      {3.9F, 3, kPrintScreen},
      {2.0F, 2, gameBarChord(0x47)},
      {2.7F, 2, gameBarChord(0x47)},
      {1.0F, 1, kF9},
      {1.99F, 1, kF9},
      {0.0F, 0, kF12},
      {0.5F, 0, kF12},
      {-0.5F, 0, kF12},
      {-1.0F, -1, kF12},
      {-7.9F, -7, kF12},
      {4.0F, 4, kF12},
      {1e10F, kLowest, kF12},
      {-1e10F, kLowest, kF12},
      {kNaN, kLowest, kF12},
      {kInfinity, kLowest, kF12},
      {-kInfinity, kLowest, kF12},
  };
  for (const ButtonCase& c : kCases) {
    SCOPED_TRACE(testing::Message() << "button " << c.value);
    keys.events.clear();
    // A value no case expects, so that a code left over from the case before cannot pass for a
    // fresh one.
    plugin.screenshotButton = 12345;
    setButton(c.value);
    plugin.sendScreenshotKeys();
    EXPECT_EQ(plugin.screenshotButton, c.code);
    EXPECT_EQ(describe(keys.events), describe(c.keys));
  }
}

TEST_F(ScreenshotKeysTest, LayoutWithoutGSendsTheLookupFailureByteForBothGEvents) {
  win32::setKeyboardLayout(win32::KeyboardLayout::none);
  setButton(2.0F);
  plugin.sendScreenshotKeys();
  // The layout is set through a free function, not on the plug-in, so it is put back before the
  // check for whatever runs next.
  win32::setKeyboardLayout(win32::KeyboardLayout::us);
  EXPECT_EQ(describe(keys.events), describe(gameBarChord(0xFF)));
}

}  // namespace
}  // namespace kestav::test
