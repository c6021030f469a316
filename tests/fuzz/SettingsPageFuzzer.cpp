// Fuzzes the settings-page reader with the real module's console variables
// and commands registered: any bytes as a page, read as the host reads a
// file. Aborts on a crash or sanitizer report, on a problem whose line number
// lies outside the input, on problems out of line order, or on more problems
// kept than the reader keeps.
#include <dlfcn.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "Harness.h"
#include "SettingsPage.h"
#include "TextFiles.h"

namespace {

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

// How many lines `bytes` has, counted apart from the reader: LF, CRLF and a
// lone CR each end one, and a last line may lack its end.
std::size_t lineCount(const std::string& bytes) {
  std::size_t lines = 0;
  std::size_t length = 0;
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    if (bytes[at] == '\n' || bytes[at] == '\r') {
      ++lines;
      length = 0;
      if (bytes[at] == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n') ++at;
    } else {
      ++length;
    }
  }
  return lines + (length > 0 ? 1 : 0);
}

class Harness {
 public:
  Harness() {
    // libFuzzer keeps the module's coverage counters for the whole run, so
    // the module must stay mapped: it is loaded in place, where this keeps it.
    if (dlopen(KESTAV_MODULE_PATH, RTLD_NOW | RTLD_NODELETE) == nullptr) fail(dlerror());
    harness_.loadFrom(kestav::host::LoadFrom::file);
    if (!harness_.load().ok()) fail("the module did not load");
  }

  void run(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::istringstream in(bytes);
    // Small limits, so that inputs of a fuzzer's size reach them.
    kestav::host::StreamLines lines(in, {std::uint64_t{1} << 16, 256});
    const kestav::host::SettingsPage page =
        kestav::host::readSettingsPage(lines, harness_.session());
    const auto lastLine = static_cast<int>(std::max<std::size_t>(lineCount(bytes), 1));
    int previous = 0;
    for (const kestav::host::SettingsProblem& problem : page.problems) {
      if (problem.line < 1 || problem.line > lastLine) fail("a problem's line is not in the page");
      if (problem.line < previous) fail("problems out of line order");
      previous = problem.line;
    }
    if (page.problems.size() > kestav::host::SettingsPage::kProblemsKept) {
      fail("more problems kept than the reader keeps");
    }
    if (page.problemCount < page.problems.size()) fail("problems kept but not counted");
    if (lines.status().ok() && page.problemCount == 0 && page.controls.empty()) {
      fail("a page without controls passed");
    }
  }

 private:
  kestav::host::Harness harness_{KESTAV_MODULE_PATH};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Harness harness;
  harness.run(data, size);
  return 0;
}
