// Fuzzes the stand-in host's console with the real module loaded: any bytes
// as a script, read as the host reads files, through the console's parsing
// of every command, the loader's file checks, the zone checks and the clock.
// Aborts on a crash or sanitizer report (libFuzzer's own checks), on a
// session that no longer has the plug-in after the script reloads it, or on
// a console that stops reading before the end of its input.
#include <dlfcn.h>
#include <stdio.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>

#include "Console.h"
#include "Harness.h"
#include "TextFiles.h"

namespace {

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

// Counts the lines the console was asked to run, and hands them on.
class CountingLines final : public kestav::host::LineReader {
 public:
  explicit CountingLines(kestav::host::LineReader& lines) : lines_(lines) {}
  bool next(std::string& line) override {
    const bool more = lines_.next(line);
    if (more) ++count;
    return more;
  }
  [[nodiscard]] kestav::host::Result status() const override { return lines_.status(); }
  std::size_t count = 0;

 private:
  kestav::host::LineReader& lines_;
};

class Harness {
 public:
  Harness() {
    // libFuzzer keeps the module's coverage counters for the whole run, so
    // the module must stay mapped when the host unloads the plug-in: it is
    // loaded in place, where this keeps it.
    if (dlopen(KESTAV_MODULE_PATH, RTLD_NOW | RTLD_NODELETE) == nullptr) fail(dlerror());
    harness_.loadFrom(kestav::host::LoadFrom::file);
    // An input that asked for real time would sleep through its waits.
    harness_.allowRealTime(false);
  }

  void run(const std::uint8_t* data, std::size_t size) {
    // Every input starts from a loaded plug-in at a fixed instant.
    if (harness_.plugin() == nullptr && !harness_.load().ok()) fail("the module did not load");
    if (!harness_.setClock(1813631400000).ok()) fail("the clock could not be set");

    if (size == 0) return;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    std::FILE* file = fmemopen(bytes.data(), bytes.size(), "rb");
    if (file == nullptr) fail("fmemopen failed");
    kestav::host::FileLines fileLines(file);
    CountingLines lines(fileLines);
    console_.run(lines, "fuzz", false);
    std::fclose(file);

    // The whole input was read.
    std::size_t ends = 0;
    for (const char c : bytes) ends += c == '\n' ? 1 : 0;
    if (fileLines.status().ok() && lines.count < ends) fail("the console stopped reading early");
    if (harness_.plugin() == nullptr && !harness_.load().ok()) fail("the module no longer loads");
  }

 private:
  kestav::host::Harness harness_{KESTAV_MODULE_PATH};
  // The transcript goes nowhere: a stream without a buffer drops it.
  std::ostream nowhere_{nullptr};
  kestav::host::Console console_{harness_, nowhere_, nowhere_};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Harness harness;
  harness.run(data, size);
  return 0;
}
