// A plug-in whose onLoad throws something that is not a std::exception.
#include "bakkesmod/plugin/bakkesmodplugin.h"

class ThrowsNumber final : public BakkesMod::Plugin::BakkesModPlugin {
 public:
  void onLoad() override { throw 42; }
};

BAKKESMOD_PLUGIN(ThrowsNumber, "Throws a number", "1.0", 0);
