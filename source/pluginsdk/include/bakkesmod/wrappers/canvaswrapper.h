// The game's canvas, as a plug-in's drawable draws on it during one frame.
#pragma once

#include <string>

#include "bakkesmod/plugin/bakkesmodsdk.h"
#include "bakkesmod/wrappers/wrapperstructs.h"
#include "pluginsdk/Forward.h"

// A value handle: copies draw on the same canvas.
class BAKKESMOD_PLUGIN_IMPORT CanvasWrapper {
 public:
  // `canvas` is borrowed from the host session: the game's one canvas,
  // which starts each frame anew, so that a copy kept past its frame draws
  // on none of it.
  explicit CanvasWrapper(kestav::sdk::Canvas* canvas) noexcept : canvas_(canvas) {}

  // Where the next string goes: its top left corner, in pixels from the
  // screen's.
  void SetPosition(Vector2 pos);
  // The colour of what is drawn next, each channel from 0 to 255 (a char, as
  // the platform has it: where char is signed, 255 is -1).
  void SetColor(char Red, char Green, char Blue, char Alpha);
  // Draws `text` (copied) at the position, in the colour, scaled by
  // `xScale` and `yScale`. The position stays where it was.
  void DrawString(std::string text, float xScale, float yScale);
  // The canvas's size, the whole screen's.
  Vector2 GetSize();

 private:
  kestav::sdk::Canvas* canvas_;
};
