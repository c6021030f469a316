// A plug-in that ends its own thread at unload, as it should, but the
// thread takes a tenth of a second to finish: given that moment, it goes
// with its module, and nothing is said.
#include <atomic>
#include <thread>

#include "bakkesmod/plugin/bakkesmodplugin.h"

#if defined(_WIN32)
#include <windows.h>
// Windows' own sleep: the STL's needs a newer runtime DLL than Wine's.
void rest(unsigned milliseconds) { Sleep(milliseconds); }
#else
#include <chrono>
void rest(unsigned milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
#endif

namespace {
std::atomic<bool> stopping{false};
}  // namespace

class EndsItsThreadSlowly final : public BakkesMod::Plugin::BakkesModPlugin {
 public:
  void onLoad() override {
    std::thread([] {
      while (!stopping) rest(5);
      rest(100);
    }).detach();
  }
  void onUnload() override { stopping = true; }
};

BAKKESMOD_PLUGIN(EndsItsThreadSlowly, "Ends its thread slowly", "1.0", 0);
