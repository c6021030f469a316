// Fixture: the game's canvas, a value handle.
#pragma once
#include <string>

#include "bakkesmodsdk.h"
#include "wrapperstructs.h"

class BAKKESMOD_PLUGIN_IMPORT CanvasWrapper {
 public:
  void SetPosition(Vector2 pos);
  void SetColor(char Red, char Green, char Blue, char Alpha);
  void DrawString(std::string text, float xScale, float yScale);
  Vector2 GetSize();

 private:
  void* impl;
};
