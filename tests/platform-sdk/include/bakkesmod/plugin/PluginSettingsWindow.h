// Fixture: a plug-in's page in the platform's settings window.
#pragma once
#include <stdint.h>

#include <string>

namespace BakkesMod {
namespace Plugin {
class PluginSettingsWindow {
 public:
  virtual ~PluginSettingsWindow() = default;
  virtual void RenderSettings() = 0;
  virtual std::string GetPluginName() = 0;
  virtual void SetImGuiContext(uintptr_t ctx) = 0;
};
}  // namespace Plugin
}  // namespace BakkesMod
