// Fixture: game access. Its SDK header lies in the including file's folder
// only (plugin/), which MSVC searches and g++ does not.
#pragma once
#include <functional>
#include <string>

#include "bakkesmodsdk.h"
#include "wrapperstructs.h"

class BAKKESMOD_PLUGIN_IMPORT GameWrapper {
 public:
  void HookEvent(std::string eventName, std::function<void(std::string eventName)> callback);
  void UnhookEvent(std::string eventName);
  void SetTimeout(std::function<void(GameWrapper*)> theLambda, float time);

 private:
  void* impl;
};
