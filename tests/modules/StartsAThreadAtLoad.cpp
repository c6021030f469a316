// A plug-in whose module starts a thread while it is loaded, from a static
// initialiser, before the host ever calls it, and never ends it: counted
// like one its onLoad started.
#include <thread>

#include "bakkesmod/plugin/bakkesmodplugin.h"

#if defined(_WIN32)
#include <windows.h>
// Windows' own sleep: the STL's needs a newer runtime DLL than Wine's.
void rest() { Sleep(5); }
#else
#include <chrono>
void rest() { std::this_thread::sleep_for(std::chrono::milliseconds(5)); }
#endif

namespace {

// Runs when the library is mapped, before getPlugin.
const bool started = [] {
  std::thread([] {
    while (true) rest();
  }).detach();
  return true;
}();

}  // namespace

class StartsAThreadAtLoad final : public BakkesMod::Plugin::BakkesModPlugin {
 public:
  void onLoad() override {}
};

BAKKESMOD_PLUGIN(StartsAThreadAtLoad, "Starts a thread at load", "1.0", 0);
