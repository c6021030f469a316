// What a capture mode is: the row of the plug-in's table that a value of the
// capture mode's variable picks, and what it captures.
#pragma once

#include <cstdint>

namespace kestav {

struct CaptureMode {
  // The value that picks this row.
  float value;
  // Whether every value up to `upTo` that no row names picks it too.
  bool coversBelow;
  float upTo;
  // Whether it captures at any hour, or only within the capture window.
  bool anyHour;
  // The weekdays it captures on: bit 0 Sunday to bit 6 Saturday.
  std::uint8_t weekdays;
};

}  // namespace kestav
