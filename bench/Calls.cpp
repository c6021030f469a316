// Makes a given number of calls of one kind, for callgrind to count: the
// difference between two counts is the cost of the extra calls alone.
//   kestav_calls capture|nocapture|bare COUNT
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "BenchFixture.h"

namespace {

int run(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: kestav_calls capture|nocapture|bare COUNT\n");
    return 2;
  }
  const std::string kind = argv[1];
  const long count = std::strtol(argv[2], nullptr, 10);
  if (kind == "bare") {
    kestav::bench::BareCalls calls;
    kestav::win32::setClockMillis(kestav::bench::kInWindowMillis);
    for (long call = 0; call < count; ++call) calls.run();
    return calls.sink() == -1 ? 1 : 0;
  }
  kestav::bench::LoadedModule module;
  module.setMode(kind == "capture" ? 1.0F : 5.0F);
  for (long call = 0; call < count; ++call) module.matchEnd();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "kestav_calls: %s\n", error.what());
    return 1;
  }
}
