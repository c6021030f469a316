// Fixture: one console variable, with the MSVC library's _NODISCARD, and a
// destructor out of line as the platform's.
#pragma once
#include "bakkesmodsdk.h"

class BAKKESMOD_PLUGIN_IMPORT CVarWrapper {
 public:
  ~CVarWrapper();
  _NODISCARD float getFloatValue();

 private:
  void* impl;
};
