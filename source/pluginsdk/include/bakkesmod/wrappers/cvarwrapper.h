// A value handle to one console variable of the host.
#pragma once

#include <functional>
#include <string>

#include "bakkesmod/plugin/bakkesmodsdk.h"
#include "pluginsdk/Forward.h"

class BAKKESMOD_PLUGIN_IMPORT CVarWrapper {
 public:
  // `access` is borrowed from the host session: one variable as one plug-in
  // reaches it. Null for a name that is not registered, whose value reads as
  // 0 and empty text, and which ignores every change.
  explicit CVarWrapper(const kestav::sdk::VariableAccess* access) noexcept : access_(access) {}
  // Out of line, as the platform's own: a module destroys every wrapper it
  // gets through a call into the SDK library, which must export it.
  ~CVarWrapper();  // NOLINT(performance-trivially-destructible)

  // The current value as a 32-bit float (0 for text that is no number).
  float getFloatValue();
  // The current value as text: a text variable's as it was set, a number's
  // as the console writes it.
  std::string getStringValue();

  // Sets the value as the console would: a number is clamped to the bounds,
  // and text that is no number leaves a number variable as it was. Every
  // change runs the variable's change callbacks.
  void setValue(std::string value);
  void setValue(int value);
  void setValue(float value);

  // Runs `changeFunc` (copied) with the value before, as text, and the
  // variable, each time the value is set, until the plug-in that added it is
  // unloaded.
  void addOnValueChanged(std::function<void(std::string, CVarWrapper)> changeFunc);

 private:
  const kestav::sdk::VariableAccess* access_;
};
