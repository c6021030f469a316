// A plug-in's own window over the game, opened and closed with the console
// commands `togglemenu NAME`, `openmenu NAME` and `closemenu NAME` (NAME is
// GetMenuName()). A plug-in offers one by deriving from this class beside
// BakkesModPlugin.
#pragma once

#include <stdint.h>

#include <string>

namespace BakkesMod::Plugin {

// Its members' order is the platform's: the platform calls them through the
// plug-in's virtual table, which holds no destructor: the platform's class
// declares none.
class PluginWindow {
 public:
  // Draws the window with ImGui, every frame while it is open. Runs on the
  // render thread, inside the platform's ImGui frame: game functions go
  // through gameWrapper->Execute.
  virtual void Render() = 0;
  // The window's name in the menu commands.
  virtual std::string GetMenuName() = 0;
  // The window's title.
  virtual std::string GetMenuTitle() = 0;
  // Called by the platform with its ImGui context (an ImGuiContext*), which
  // the plug-in makes current.
  virtual void SetImGuiContext(uintptr_t ctx) = 0;
  // Whether the game gets no keyboard or mouse input while the window is
  // open.
  virtual bool ShouldBlockInput() = 0;
  // Whether the window is interactive, not only shown over the game.
  virtual bool IsActiveOverlay() = 0;
  // The window has just been opened, and closed.
  virtual void OnOpen() = 0;
  virtual void OnClose() = 0;
};

}  // namespace BakkesMod::Plugin
