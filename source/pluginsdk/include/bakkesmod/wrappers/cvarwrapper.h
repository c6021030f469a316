// A value handle to one console variable of the host.
#pragma once

#include "bakkesmod/plugin/bakkesmodsdk.h"
#include "pluginsdk/Forward.h"

class BAKKESMOD_PLUGIN_IMPORT CVarWrapper {
 public:
  // `variable` is borrowed from the host session; null for a name that is not
  // registered, whose value reads as 0.
  explicit CVarWrapper(const kestav::sdk::ConsoleVariable* variable) noexcept
      : variable_(variable) {}
  // Out of line, as the platform's own: a module destroys every wrapper it
  // gets through a call into the SDK library, which must export it.
  ~CVarWrapper();  // NOLINT(performance-trivially-destructible)

  // The current value as a 32-bit float.
  float getFloatValue();

  [[nodiscard]] bool isNull() const noexcept { return variable_ == nullptr; }

 private:
  const kestav::sdk::ConsoleVariable* variable_;
};
