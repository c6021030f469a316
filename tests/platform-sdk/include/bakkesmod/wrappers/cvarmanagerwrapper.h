// Fixture: console variables and the console, with __pragma in the class body.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "cvarwrapper.h"
#include "wrapperstructs.h"

// clang-format off
class BAKKESMOD_PLUGIN_IMPORT CVarManagerWrapper {
  // The push is closed by the pop at the end of the class, so the warning state of the including
  // file comes back unchanged.
  __pragma(warning(push))
  __pragma(warning(disable : 4251))
 public:
  CVarWrapper registerCvar(std::string cvar, std::string defaultValue, std::string desc = "",
                           bool searchAble = true, bool hasMin = false, float min = 0,
                           bool hasMax = false, float max = 0, bool saveToCfg = true);
  CVarWrapper getCvar(std::string cvar);
  void log(std::string text);
  void log(std::wstring text);
  // The callback reads its arguments from the second word on: for "fixture_hand_over 3",
  // PageAndCanvas takes the count 3 from words[1], and checks the size first because the argument
  // may be absent.
  void registerNotifier(std::string cvar, std::function<void(std::vector<std::string>)> notifier,
                        std::string description, unsigned char permissions);
  bool removeNotifier(std::string cvar);
  void executeCommand(std::string command, bool log = true);

 private:
  void* impl;
  __pragma(warning(pop))
};
// clang-format on
