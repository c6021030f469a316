// Fixture: a plug-in's own window over the game.
#pragma once
#include <stdint.h>

#include <string>

namespace BakkesMod {
namespace Plugin {
class PluginWindow {
 public:
  virtual void Render() = 0;
  virtual std::string GetMenuName() = 0;
  virtual std::string GetMenuTitle() = 0;
  virtual void SetImGuiContext(uintptr_t ctx) = 0;
  virtual bool ShouldBlockInput() = 0;
  virtual bool IsActiveOverlay() = 0;
  virtual void OnOpen() = 0;
  virtual void OnClose() = 0;
};
}  // namespace Plugin
}  // namespace BakkesMod
