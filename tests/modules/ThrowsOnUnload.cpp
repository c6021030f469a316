// A plug-in that hooks an event and sets a timeout, and whose onUnload
// throws.
#include <stdexcept>
#include <string>

#include "bakkesmod/plugin/bakkesmodplugin.h"

class ThrowsOnUnload final : public BakkesMod::Plugin::BakkesModPlugin {
 public:
  void onLoad() override {
    gameWrapper->HookEvent("Function Fixture.Hooked", [](const std::string&) {});
    gameWrapper->SetTimeout([](GameWrapper*) {}, 60.0F);
  }
  void onUnload() override { throw std::runtime_error("cannot save the settings"); }
};

BAKKESMOD_PLUGIN(ThrowsOnUnload, "Throws on unload", "1.0", 0);
