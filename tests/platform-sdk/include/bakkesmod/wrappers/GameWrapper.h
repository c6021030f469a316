// Fixture: game access. Its SDK header lies in the including file's folder
// only (plugin/), which MSVC searches and g++ does not.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "bakkesmodsdk.h"
#include "canvaswrapper.h"
#include "wrapperstructs.h"

class BAKKESMOD_PLUGIN_IMPORT GameWrapper {
 public:
  void HookEvent(std::string eventName, std::function<void(std::string eventName)> callback);
  void UnhookEvent(std::string eventName);
  void SetTimeout(std::function<void(GameWrapper*)> theLambda, float time);
  void Toast(std::string title, std::string text, std::string texture = "default",
             float timeout = 3.5f, uint8_t toastType = 0, float width = 290.f, float height = 60.f);
  void Execute(std::function<void(GameWrapper*)> theLambda);
  void RegisterDrawable(std::function<void(CanvasWrapper)> callback);
  void UnregisterDrawables();
  Vector2 GetScreenSize();
  bool IsInGame();
  std::wstring GetDataFolderW();

 private:
  void* impl;
};
