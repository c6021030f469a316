// Fixture: one console variable, with the MSVC library's _NODISCARD, and a
// destructor out of line as the platform's.
#pragma once
#include <functional>
#include <string>

#include "bakkesmodsdk.h"

class BAKKESMOD_PLUGIN_IMPORT CVarWrapper {
 public:
  ~CVarWrapper();
  _NODISCARD float getFloatValue();
  _NODISCARD std::string getStringValue();
  void setValue(std::string value);
  void setValue(int value);
  void setValue(float value);
  void addOnValueChanged(std::function<void(std::string, CVarWrapper)> changeFunc);

 private:
  void* impl;
};
