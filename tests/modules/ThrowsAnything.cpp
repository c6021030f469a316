// A plug-in that throws what is no std::exception from its event callback
// and its console command, and a std::exception from a timeout, then keeps a
// later timeout that must still run.
#include <stdexcept>
#include <string>
#include <vector>

#include "bakkesmod/plugin/bakkesmodplugin.h"

class ThrowsAnything final : public BakkesMod::Plugin::BakkesModPlugin {
 public:
  void onLoad() override {
    gameWrapper->HookEvent("Function Fixture.Hooked", [](const std::string&) { throw 7; });
    cvarManager->registerNotifier(
        "fixture_command", [](const std::vector<std::string>&) { throw 8; }, "", PERMISSION_ALL);
    gameWrapper->SetTimeout([](GameWrapper*) { throw std::runtime_error("the timer broke"); },
                            1.0F);
    gameWrapper->SetTimeout([this](GameWrapper*) { cvarManager->log("the later timeout ran"); },
                            1.5F);
  }
};

BAKKESMOD_PLUGIN(ThrowsAnything, "Throws anything", "1.0", 0);
