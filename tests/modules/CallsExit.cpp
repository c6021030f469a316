// A plug-in whose console command ends the process, as a plug-in that calls
// exit() ends the game.
#include <cstdlib>
#include <string>
#include <vector>

#include "bakkesmod/plugin/bakkesmodplugin.h"

class CallsExit final : public BakkesMod::Plugin::BakkesModPlugin {
 public:
  void onLoad() override {
    cvarManager->registerNotifier(
        "fixture_command", [](const std::vector<std::string>&) { std::exit(0); }, "",
        PERMISSION_ALL);
  }
};

BAKKESMOD_PLUGIN(CallsExit, "Calls exit", "1.0", 0);
