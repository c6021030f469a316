// Numbers as the console reads them from text, and what storing one as a
// float does to its meaning.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "pluginsdk/Export.h"

namespace kestav::sdk {

// A decimal number as its text writes it.
struct ConsoleNumber {
  // The nearest double; a number too large for a double is the largest of
  // its sign, so that it is clamped like any other out-of-range value.
  double value = 0.0;
  // Whether the text's exact value is a whole number, and the decimal digits
  // of its whole part (no sign, no leading zeros; "0" when there are none).
  // From the text itself: 3.99999999999999999999 has the whole part 3 and a
  // fraction, though the nearest double is 4.
  bool whole = true;
  std::string wholeDigits = "0";
  bool negative = false;
};

// The number the whole of `text` writes ("15", "-2.5", "1e-400"), or nothing
// when it writes none ("abc", "nan", "inf", "5s", "").
PLUGINSDK_API std::optional<ConsoleNumber> readConsoleNumber(std::string_view text);

// Whether `stored` means something else than `number`: another whole part
// (which plug-ins truncate to), or a whole number where the text had a
// fraction or the other way round (which a mode compared with == tells
// apart).
PLUGINSDK_API bool meaningDiffers(const ConsoleNumber& number, float stored);

}  // namespace kestav::sdk
