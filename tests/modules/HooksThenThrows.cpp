// A plug-in whose onLoad sets things up in the host and then throws: a hook,
// a timeout and a command that must not outlive it.
#include <stdexcept>
#include <string>
#include <vector>

#include "bakkesmod/plugin/bakkesmodplugin.h"

class HooksThenThrows final : public BakkesMod::Plugin::BakkesModPlugin {
 public:
  void onLoad() override {
    gameWrapper->HookEvent("Function Fixture.Hooked", [this](const std::string&) { ++calls; });
    gameWrapper->SetTimeout([this](GameWrapper*) { ++calls; }, 1.0F);
    cvarManager->registerNotifier(
        "fixture_command", [this](const std::vector<std::string>&) { ++calls; }, "",
        PERMISSION_ALL);
    throw std::runtime_error("the settings file is missing");
  }
  int calls = 0;
};

BAKKESMOD_PLUGIN(HooksThenThrows, "Hooks then throws", "1.0", 0);
