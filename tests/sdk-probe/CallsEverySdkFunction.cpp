// Calls every function of the fixture SDK's import library once, through
// the fixture's headers, so that the module imports each under the name
// those headers give it.
#include <cstdint>
#include <string>
#include <vector>

#include "bakkesmod/plugin/PluginSettingsWindow.h"
#include "bakkesmod/plugin/bakkesmodplugin.h"
#include "bakkesmod/plugin/pluginwindow.h"

// Each wrapper arrives by reference from the caller and is exercised in turn: console variables
// first, then the game, then the canvas. Arguments are placeholders, and callbacks have empty
// bodies. The export gives the function an unmangled name and keeps it, with the imports it refers
// to, in the module although nothing here calls it. A minimal plug-in class and its registration
// follow.
extern "C" __declspec(dllexport) void callEverySdkFunction(CVarManagerWrapper& cvars,
                                                           GameWrapper& game,
                                                           CanvasWrapper& canvas) {
  // The cast to void discards a result on purpose, so that no unused-result warning arises.
  static_cast<void>(cvars.registerCvar("probe", "0"));
  CVarWrapper variable = cvars.getCvar("probe");
  static_cast<void>(variable.getFloatValue());
  static_cast<void>(variable.getStringValue());
  // The argument's type selects the overload: string, int, then float. The F suffix below matters,
  // since a plain 1.0 is a double and converts equally well to int or float, which is ambiguous.
  variable.setValue(std::string("1"));
  variable.setValue(1);
  variable.setValue(1.0F);
  variable.addOnValueChanged([](std::string, CVarWrapper) {});
  cvars.log(std::string("probe"));
  cvars.log(std::wstring(L"probe"));
  cvars.registerNotifier(
      "probe", [](std::vector<std::string>) {}, "", PERMISSION_ALL);
  static_cast<void>(cvars.removeNotifier("probe"));
  cvars.executeCommand("probe");

  game.HookEvent("probe", [](std::string) {});
  game.UnhookEvent("probe");
  game.SetTimeout([](GameWrapper*) {}, 1.0F);
  game.Toast("probe", "probe");
  game.Execute([](GameWrapper*) {});
  game.RegisterDrawable([](CanvasWrapper) {});
  game.UnregisterDrawables();
  static_cast<void>(game.GetScreenSize());
  static_cast<void>(game.IsInGame());
  static_cast<void>(game.GetDataFolderW());

  canvas.SetPosition({0, 0});
  canvas.SetColor(0, 0, 0, 0);
  canvas.DrawString("probe", 1.0F, 1.0F);
  static_cast<void>(canvas.GetSize());
}

// The page's and the window's classes, as a plug-in derives from them.
class Page final : public BakkesMod::Plugin::BakkesModPlugin,
                   public BakkesMod::Plugin::PluginSettingsWindow,
                   public BakkesMod::Plugin::PluginWindow {
 public:
  // With override, a base signature that no longer matches stops the build instead of silently
  // adding a new function.
  void RenderSettings() override {}
  std::string GetPluginName() override { return "probe"; }
  void SetImGuiContext(uintptr_t) override {}
  void Render() override {}
  std::string GetMenuName() override { return "probe"; }
  std::string GetMenuTitle() override { return "probe"; }
  bool ShouldBlockInput() override { return false; }
  bool IsActiveOverlay() override { return false; }
  void OnOpen() override {}
  void OnClose() override {}
};

// Must follow the class, since the macro is given Page by name.
BAKKESMOD_PLUGIN(Page, "Probe", "1.0", 0);
