// A plug-in whose console command starts a timeout that sets itself again
// with no delay, for ever: the game runs each on a later frame; a host must
// not hang on them.
#include <string>
#include <vector>

#include "bakkesmod/plugin/bakkesmodplugin.h"

class SetsTimeoutsWithoutEnd final : public BakkesMod::Plugin::BakkesModPlugin {
 public:
  void onLoad() override {
    cvarManager->registerNotifier(
        "fixture_command", [this](const std::vector<std::string>&) { again(); }, "",
        PERMISSION_ALL);
  }

 private:
  void again() {
    gameWrapper->SetTimeout([this](GameWrapper*) { again(); }, 0.0F);
  }
};

BAKKESMOD_PLUGIN(SetsTimeoutsWithoutEnd, "Sets timeouts without end", "1.0", 0);
