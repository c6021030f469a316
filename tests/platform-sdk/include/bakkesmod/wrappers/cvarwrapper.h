// Fixture: one console variable, with the MSVC library's _NODISCARD.
#pragma once
#include "bakkesmodsdk.h"

class BAKKESMOD_PLUGIN_IMPORT CVarWrapper {
 public:
  _NODISCARD float getFloatValue();

 private:
  void* impl;
};
