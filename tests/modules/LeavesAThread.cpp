// A plug-in whose onLoad starts a thread that it never ends: its code would
// run on after the module is unmapped.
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

class LeavesAThread final : public BakkesMod::Plugin::BakkesModPlugin {
 public:
  void onLoad() override {
    std::thread([] {
      while (true) rest();
    }).detach();
  }
};

BAKKESMOD_PLUGIN(LeavesAThread, "Leaves a thread", "1.0", 0);
