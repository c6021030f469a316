// Benchmarks of the plug-in's work inside the game's frame: the match-end
// handler against the bare library calls it must make, the key sequences,
// and loading the plug-in. Each handler benchmark also reports the median and
// 99th percentile of single calls and the allocations per call.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "BenchFixture.h"
#include "CaptureCalendar.h"
#include "FolderWorker.h"
#include "SavedCheck.h"
#include "WatchDesk.h"

namespace {

std::atomic<std::int64_t> allocations{0};

}  // namespace

void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t /*size*/) noexcept { std::free(memory); }

namespace {

using kestav::bench::BareCalls;
using kestav::bench::LoadedModule;
using Clock = std::chrono::steady_clock;

// Times each call on its own as well, for the median and the tail;
// `between` runs before each call, outside the single call's timing (the
// benchmark's own time per call includes it).
template <typename Call, typename Between = void (*)()>
void measure(
    benchmark::State& state, Call&& call, Between&& between = [] {}) {
  std::vector<double> nanoseconds;
  nanoseconds.reserve(1 << 20);
  const std::int64_t allocationsBefore = allocations.load();
  std::int64_t calls = 0;
  for (auto _ : state) {
    between();
    const auto start = Clock::now();
    call();
    const auto stop = Clock::now();
    if (nanoseconds.size() < nanoseconds.capacity()) {
      nanoseconds.push_back(std::chrono::duration<double, std::nano>(stop - start).count());
    }
    ++calls;
  }
  const std::int64_t allocated = allocations.load() - allocationsBefore;
  std::sort(nanoseconds.begin(), nanoseconds.end());
  const auto at = [&](double share) {
    return nanoseconds[static_cast<std::size_t>(share *
                                                static_cast<double>(nanoseconds.size() - 1))];
  };
  state.counters["median_us"] = at(0.5) / 1000.0;
  state.counters["p99_us"] = at(0.99) / 1000.0;
  state.counters["allocs_per_call"] =
      static_cast<double>(allocated) / static_cast<double>(std::max<std::int64_t>(calls, 1));
}

void matchEndWithoutCapture(benchmark::State& state) {
  LoadedModule module;
  module.setMode(5.0F);
  measure(state, [&] { module.matchEnd(); });
}
BENCHMARK(matchEndWithoutCapture);

void matchEndWithCapture(benchmark::State& state) {
  LoadedModule module;
  module.setMode(1.0F);
  std::int64_t pending = 0;
  measure(state, [&] {
    module.matchEnd();
    if (++pending == 4096) {
      // Outside the handler: keep the host's queue short.
      state.PauseTiming();
      module.drainCaptures();
      pending = 0;
      state.ResumeTiming();
    }
  });
}
BENCHMARK(matchEndWithCapture);

void bareLibraryCalls(benchmark::State& state) {
  BareCalls calls;
  kestav::win32::setClockMillis(kestav::bench::kInWindowMillis);
  measure(state, [&] { calls.run(); });
  benchmark::DoNotOptimize(calls.sink());
}
BENCHMARK(bareLibraryCalls);

// The key sender on an object in this process: 3 sends one key, 2 the chord.
void sendScreenshotKeys(benchmark::State& state) {
  kestav::sdk::HostSession session;
  KestavAutoScreenshot plugin;
  const kestav::sdk::PluginId id = session.newPluginId();
  plugin.cvarManager = session.makeCvarManager(id);
  plugin.gameWrapper = session.makeGameWrapper(id);
  plugin.onLoad();
  session.setVariableRaw("screenshot_button", static_cast<float>(state.range(0)));
  std::int64_t keys = 0;
  kestav::win32::setKeySink([&keys](const kestav::win32::KeyEvent&) { ++keys; });
  measure(state, [&] { plugin.sendScreenshotKeys(); });
  kestav::win32::setKeySink({});
  plugin.onUnload();
  state.counters["keys_per_call"] =
      static_cast<double>(keys) / static_cast<double>(state.iterations());
}
BENCHMARK(sendScreenshotKeys)->Arg(3)->Arg(2);

// A screenshot tool's folder of 10,000 pictures and a tree of subfolders (20
// of 50 pictures, each with one of 10), made once.
const std::filesystem::path& folderOfPictures() {
  static const std::filesystem::path folder = [] {
    std::filesystem::path made = std::filesystem::temp_directory_path() / "kestav-bench-pictures";
    std::filesystem::remove_all(made);
    std::filesystem::create_directories(made);
    for (int picture = 0; picture < 10000; ++picture) {
      std::ofstream(made / ("screenshot-" + std::to_string(picture) + ".png")) << "picture";
    }
    for (int sub = 0; sub < 20; ++sub) {
      const std::filesystem::path game = made / ("game-" + std::to_string(sub));
      std::filesystem::create_directories(game / "clips");
      for (int picture = 0; picture < 50; ++picture) {
        std::ofstream(game / ("shot-" + std::to_string(picture) + ".png")) << "picture";
      }
      for (int picture = 0; picture < 10; ++picture) {
        std::ofstream(game / "clips" / ("clip-" + std::to_string(picture) + ".png")) << "picture";
      }
    }
    return made;
  }();
  return folder;
}

// What a look costs the plug-in's own thread: the changes the system has
// reported, in a folder of 10,000 pictures and a tree of subfolders.
void savedCheckLook(benchmark::State& state) {
  kestav::SavedCheck check(folderOfPictures().string());
  if (check.problem()) state.SkipWithError(check.problem()->said.c_str());
  measure(state, [&] { check.look(); });
}
BENCHMARK(savedCheckLook);

// What a look costs the game's thread while another program makes 1-byte
// writes back to back in the watched folder: it takes the answers given and
// hands the next look to the plug-in's own thread, which does the file
// work, as the plug-in's timer does every half second.
void gameThreadLookWhileAWriterWrites(benchmark::State& state) {
  const std::filesystem::path& folder = folderOfPictures();
  kestav::WatchDesk desk;
  kestav::FolderWorker<kestav::WatchAnswer> worker([&] {
    for (kestav::WatchAnswer& answer : desk.look()) worker.answer(std::move(answer));
  });
  // Another program: a process of its own, as a recorder or a sync client
  // is, so that its work is not this process's.
  const pid_t writer = ::fork();
  if (writer == 0) {
    for (;;) {
      std::ofstream(folder / "tiny-writes.mkv", std::ios::binary | std::ios::app) << 'x';
    }
  }
  const auto startWatch = [&] {
    kestav::WatchRequest request;
    request.number = 1;
    request.folder = folder.string();
    request.hotKey = "F12";
    desk.start(request);
    desk.keysOut(1, 0);
  };
  worker.post([&] { desk.setFolder(folder.string()); });
  worker.post(startWatch);
  // As in the game, the plug-in's thread has done the last look when the
  // timer comes. An answer taken is told, and a new watch begun, outside
  // the timing: telling is the answer's work, not the look's.
  std::vector<kestav::WatchAnswer> taken;
  measure(
      state,
      [&] {
        taken = worker.takeAnswers();
        worker.ask();
      },
      [&] {
        worker.waitUntilIdle();
        if (!taken.empty()) {
          benchmark::DoNotOptimize(taken.front().said.size());
          taken.clear();
          worker.post(startWatch);
          worker.waitUntilIdle();
        }
        // Then a moment's own work, as a game's thread is busy with its
        // frame when the timer comes, not waking from a wait.
        const auto until = Clock::now() + std::chrono::microseconds(200);
        while (Clock::now() < until) {
        }
      });
  ::kill(writer, SIGKILL);
  ::waitpid(writer, nullptr, 0);
  worker.stop();
  std::filesystem::remove(folder / "tiny-writes.mkv");
}
// Each call waits (untimed) for the plug-in's thread to have done the look
// before, as half a second between looks lets it: a thousand calls.
BENCHMARK(gameThreadLookWhileAWriterWrites)->Iterations(1000);

// Its start, once a capture, before the keys: the folder's checks and the
// request for its changes, then their cancellation.
void savedCheckStartAndStop(benchmark::State& state) {
  const std::string folder = folderOfPictures().string();
  measure(state, [&] {
    const kestav::SavedCheck check(folder);
    benchmark::DoNotOptimize(check.problem());
  });
}
BENCHMARK(savedCheckStartAndStop);

void loadAndOnLoad(benchmark::State& state) {
  kestav::host::Harness harness(KESTAV_MODULE_PATH);
  for (auto _ : state) {
    if (!harness.load().ok()) state.SkipWithError("the module did not load");
    state.PauseTiming();
    if (!harness.unload().ok()) state.SkipWithError("the module did not unload");
    state.ResumeTiming();
  }
}
BENCHMARK(loadAndOnLoad);

// The capture calendar: a match end at every hour of a year, through the
// real module.
void captureCalendarYear(benchmark::State& state) {
  for (auto _ : state) {
    const kestav::host::ResultOf<kestav::host::CaptureCalendar> calendar =
        kestav::host::computeCaptureCalendar(KESTAV_MODULE_PATH, 2027, 2.0F, "UTC");
    if (!calendar.ok()) {
      state.SkipWithError("the calendar could not be computed");
      break;
    }
    benchmark::DoNotOptimize(calendar.value().days.data());
  }
}
BENCHMARK(captureCalendarYear)->Unit(benchmark::kMillisecond);

// Prints, after the usual table, the handler's time as a multiple of the
// bare calls' and as a share of a 240 Hz frame.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // Single runs, or the median of repetitions.
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
      const std::string name = run.run_name.str();
      times_[name] = run.GetAdjustedRealTime();
      const auto p99 = run.counters.find("p99_us");
      if (p99 != run.counters.end()) p99_[name] = p99->second;
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    const double floor = times_["bareLibraryCalls"];
    constexpr double kFrameMicroseconds = 1e6 / 240.0;
    for (const char* name : {"matchEndWithoutCapture", "matchEndWithCapture"}) {
      if (floor <= 0.0 || times_.count(name) == 0) continue;
      std::printf("%-24s %.2f x the bare calls; p99 %.2f us = %.3f %% of a 240 Hz frame\n", name,
                  times_[name] / floor, p99_[name], 100.0 * p99_[name] / kFrameMicroseconds);
    }
  }

 private:
  std::map<std::string, double> times_;
  std::map<std::string, double> p99_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
