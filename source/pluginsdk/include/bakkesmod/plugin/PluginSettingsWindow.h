// A plug-in's page in the platform's settings window (F2, Plugins tab). A
// plug-in offers one by deriving from this class beside BakkesModPlugin; the
// platform finds it by a cast from the BakkesModPlugin it loaded.
#pragma once

#include <stdint.h>

#include <string>

namespace BakkesMod::Plugin {

// Its members' order is the platform's: the platform calls them through the
// plug-in's virtual table.
class PluginSettingsWindow {
 public:
  virtual ~PluginSettingsWindow() = default;
  // Draws the page with ImGui, every frame while the page is shown. Runs on
  // the render thread, inside the platform's ImGui frame: game functions go
  // through gameWrapper->Execute, which runs them on the game thread.
  virtual void RenderSettings() = 0;
  // The page's name in the Plugins tab.
  virtual std::string GetPluginName() = 0;
  // Called by the platform, never by the plug-in, with its ImGui context (an
  // ImGuiContext*), which the plug-in makes current: ImGui::SetCurrentContext.
  virtual void SetImGuiContext(uintptr_t ctx) = 0;
};

}  // namespace BakkesMod::Plugin
