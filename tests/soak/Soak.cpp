// Soak: load the real module, end a match with a capture pending, unload,
// many times over. Leaks show up under LeakSanitizer or valgrind; growth of
// resident memory after the first hundred cycles fails the run.
//   kestav_soak [CYCLES] [--no-memory-check]
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "KestavAutoScreenshot.h"
#include "PluginLoader.h"
#include "pluginsdk/HostSession.h"
#include "win32/Controls.h"

namespace {

// Resident memory in KiB, from /proc.
long residentKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

// Slack for allocator and page-level noise; a leak of even one small object a
// cycle grows well past it over ten thousand cycles.
constexpr long kAllowedGrowthKiB = 512;

}  // namespace

int main(int argc, char** argv) {
  const long cycles = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 10000;
  const bool memoryCheck = !(argc > 2 && std::string(argv[2]) == "--no-memory-check");

  kestav::sdk::HostSession session;
  long keys = 0;
  kestav::win32::setKeySink([&keys](const kestav::win32::KeyEvent&) { ++keys; });
  kestav::win32::setClockMillis(1813631400000);  // Tuesday 2027-06-22 02:30 UTC

  long residentAfterWarmUp = 0;
  for (long cycle = 1; cycle <= cycles; ++cycle) {
    kestav::host::LoadedPlugin plugin(KESTAV_MODULE_PATH, session);
    session.setVariableRaw("autoscreenshot_enabled", 1.0F);
    session.runEvent(kMatchWinnerEvent);
    session.advance(1.0);
    const kestav::sdk::HostSession::Dropped dropped = plugin.unload();
    if (dropped.timeouts != 1) {
      std::fprintf(stderr, "cycle %ld: expected one pending capture at unload, found %zu\n", cycle,
                   dropped.timeouts);
      return 1;
    }
    if (cycle == 100) residentAfterWarmUp = residentKiB();
  }
  session.advance(60.0);
  const long residentAtEnd = residentKiB();
  std::printf("cycles: %ld\nkeys sent: %ld\nresident after 100 cycles: %ld KiB\n", cycles, keys,
              residentAfterWarmUp);
  std::printf("resident at the end: %ld KiB\n", residentAtEnd);
  if (keys != 0) {
    std::fprintf(stderr, "keys went out for captures dropped at unload\n");
    return 1;
  }
  if (memoryCheck && cycles > 100 && residentAtEnd - residentAfterWarmUp > kAllowedGrowthKiB) {
    std::fprintf(stderr, "resident memory grew by %ld KiB\n", residentAtEnd - residentAfterWarmUp);
    return 1;
  }
  return 0;
}
