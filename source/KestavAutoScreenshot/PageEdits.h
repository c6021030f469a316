// What the settings page holds between frames while the player edits: the
// render thread's alone, never seen by the game's thread.
#pragma once

#include <cstdint>

#include "KestavAutoScreenshot.h"

namespace kestav {
// A slider being dragged, or typed into, shows its own value until let go.
struct PageSlider {
  int shown = 0;
  bool active = false;
};
}  // namespace kestav

// What the page holds between frames while the player edits: the render
// thread's alone.
struct KestavAutoScreenshot::PageEdits {
  kestav::PageSlider delay;
  kestav::PageSlider hold;
  // The folder box's text, applied only on Enter; until then the box keeps
  // what is typed, and after Enter what was applied, until the game's
  // thread has taken it.
  char folder[1024] = {};
  bool folderActive = false;
  bool folderSent = false;
  std::uint64_t folderSentAt = 0;
};
