// Soak: load the real module, end a match with a capture pending, unload,
// many times over. Leaks show up under LeakSanitizer or valgrind; growth of
// resident memory after the first hundred cycles fails the run.
//   kestav_soak [CYCLES] [--no-memory-check]
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "Harness.h"
#include "Settings.h"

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

struct KeyCounter : kestav::host::HarnessObserver {
  void keyEvent(const kestav::host::KeyEvent& /*event*/) override { ++count; }
  long count = 0;
};

}  // namespace

int main(int argc, char** argv) {
  const long cycles = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 10000;
  const bool memoryCheck = !(argc > 2 && std::string(argv[2]) == "--no-memory-check");

  KeyCounter keys;
  kestav::host::Harness harness(KESTAV_MODULE_PATH);
  harness.attach(keys);
  if (!harness.setClock(1813631400000).ok()) return 1;  // Tuesday 2027-06-22 02:30 UTC

  long residentAfterWarmUp = 0;
  for (long cycle = 1; cycle <= cycles; ++cycle) {
    if (const kestav::host::Result loaded = harness.load(); !loaded.ok()) {
      std::fprintf(stderr, "cycle %ld: %s\n", cycle, loaded.reason().c_str());
      return 1;
    }
    harness.session().setVariableRaw(kestav::kCaptureMode.name, 1.0F);
    harness.matchEnd();
    kestav::sdk::HostSession::Dropped dropped;
    if (!harness.wait(1.0).ok() || !harness.unload(&dropped).ok() || dropped.timeouts != 1) {
      std::fprintf(stderr, "cycle %ld: expected one pending capture at unload, found %zu\n", cycle,
                   dropped.timeouts);
      return 1;
    }
    if (cycle == 100) residentAfterWarmUp = residentKiB();
  }
  if (!harness.wait(60.0).ok()) return 1;
  harness.detach(keys);
  const long residentAtEnd = residentKiB();
  std::printf("cycles: %ld\nkeys sent: %ld\nresident after 100 cycles: %ld KiB\n", cycles,
              keys.count, residentAfterWarmUp);
  std::printf("resident at the end: %ld KiB\n", residentAtEnd);
  if (keys.count != 0) {
    std::fprintf(stderr, "keys went out for captures dropped at unload\n");
    return 1;
  }
  if (memoryCheck && cycles > 100 && residentAtEnd - residentAfterWarmUp > kAllowedGrowthKiB) {
    std::fprintf(stderr, "resident memory grew by %ld KiB\n", residentAtEnd - residentAfterWarmUp);
    return 1;
  }
  return 0;
}
