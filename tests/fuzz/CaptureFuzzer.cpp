// Fuzzes the real module through the stand-in host: any clock instant and
// zone, any bit pattern in the three settings, and any sequence of match
// ends, waits, setting changes, clock jumps, unloads and reloads. Aborts when
// a capture decision differs from the calendar oracle, a key run is not 2 or
// 10 events with extra information 0, or a key goes out with no capture due.
#include <dlfcn.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "CaptureOracle.h"
#include "ConsoleValue.h"
#include "Harness.h"
#include "Settings.h"

namespace {

constexpr const char* kZones[] = {
    "UTC", "America/New_York", "Europe/Kyiv", "Australia/Sydney", "Asia/Kolkata", "Europe/London"};
constexpr const char* kVariables[] = {kestav::kCaptureMode.name, kestav::kDelay.name,
                                      kestav::kButton.name};
// 1971-01-01 to 2099-12-31, the range the runtime's calendar serves well.
constexpr std::int64_t kFirstSecond = 31536000;
constexpr std::int64_t kLastSecond = 4102444799;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  [[nodiscard]] bool empty() const { return used_ >= size_; }
  template <typename T>
  T take() {
    T value{};
    std::uint8_t bytes[sizeof(T)] = {};
    for (std::uint8_t& byte : bytes) byte = used_ < size_ ? data_[used_++] : 0;
    std::memcpy(&value, bytes, sizeof(T));
    return value;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t used_ = 0;
};

class Harness : public kestav::host::HarnessObserver {
 public:
  Harness() {
    // libFuzzer keeps the module's coverage counters for the whole run, so
    // the module must stay mapped when the host unloads the plug-in: it is
    // loaded in place, where this keeps it.
    if (dlopen(KESTAV_MODULE_PATH, RTLD_NOW | RTLD_NODELETE) == nullptr) fail(dlerror());
    harness_.loadFrom(kestav::host::LoadFrom::file);
    harness_.attach(*this);
  }

  void run(Input& input) {
    const auto span = static_cast<std::uint64_t>(kLastSecond - kFirstSecond);
    setClock(kFirstSecond + static_cast<std::int64_t>(input.take<std::uint64_t>() % span));
    check(harness_.setZone(kZones[input.take<std::uint8_t>() % std::size(kZones)]));
    check(harness_.setKeyboard(input.take<std::uint8_t>() % 2 == 0 ? "us" : "none"));
    load();
    for (const char* name : kVariables) session().setVariableRaw(name, input.take<float>());

    while (!input.empty()) {
      switch (input.take<std::uint8_t>() % 6) {
        case 0:
          matchEnd();
          break;
        case 1:
          check(harness_.wait(input.take<std::uint8_t>()));
          break;
        case 2:
          session().setVariableRaw(kVariables[input.take<std::uint8_t>() % 3], input.take<float>());
          break;
        case 3:
          if (harness_.plugin() != nullptr) {
            check(harness_.unload());
          } else {
            load();
          }
          break;
        case 4: {
          const std::int64_t jump = input.take<std::uint32_t>() % (40LL * 86400);
          setClock(std::min(kLastSecond, clockSeconds() + jump));
          break;
        }
        default: {
          // Text as a user types it, through the console's parsing.
          const std::size_t length = input.take<std::uint8_t>() % 16;
          std::string text;
          for (std::size_t index = 0; index < length; ++index) text += input.take<char>();
          session().setVariable(kVariables[input.take<std::uint8_t>() % 3], text);
          break;
        }
      }
    }
    if (harness_.plugin() != nullptr) check(harness_.unload());
    if (session().pendingTimeouts() != 0) fail("a timeout outlived its plug-in");
  }

 private:
  static void check(const kestav::host::Result& result) {
    if (!result.ok()) fail(result.reason().c_str());
  }
  kestav::sdk::HostSession& session() { return harness_.session(); }
  void load() { check(harness_.load(KESTAV_MODULE_PATH)); }

  void matchEnd() {
    const std::size_t timeoutsBefore = timeouts_;
    consoleLines_ = 0;
    const bool loaded = harness_.plugin() != nullptr;
    const std::size_t ran = harness_.matchEnd();
    if (!loaded) {
      if (ran != 0 || consoleLines_ != 0) fail("an unloaded plug-in still heard the match end");
      return;
    }
    if (consoleLines_ != 3) fail("a match end did not log three lines");
    const float mode = session().findVariable(kVariables[0])->value;
    const bool expected = kestav::test::oracleCaptures(mode, clockSeconds());
    if (timeouts_ - timeoutsBefore != (expected ? 1U : 0U)) fail("capture decision differs");
    if (expected) {
      const float delay = session().findVariable(kVariables[1])->value;
      // A delay with no 32-bit whole part waits the default 15 seconds.
      const auto whole = kestav::wholePart(delay).value_or(15);
      if (lastDelay_ != static_cast<float>(whole)) fail("scheduled delay differs");
    }
  }

  void setClock(std::int64_t epochSeconds) { check(harness_.setClock(epochSeconds * 1000)); }
  [[nodiscard]] std::int64_t clockSeconds() const { return harness_.nowMillis() / 1000; }

  void consoleLine(const std::string& /*text*/) override { ++consoleLines_; }
  void timeoutSet(float delaySeconds) override {
    ++timeouts_;
    lastDelay_ = delaySeconds;
  }
  void timeoutStarting() override { inAction_ = true; }
  void timeoutRan() override {
    if (keysThisAction_ != 2 && keysThisAction_ != 10) fail("a key run was not 2 or 10 events");
    keysThisAction_ = 0;
    inAction_ = false;
  }
  void keyEvent(const kestav::host::KeyEvent& event) override {
    if (!inAction_) fail("a key went out with no capture running");
    if (event.extraInfo != 0) fail("a key event carries extra information");
    ++keysThisAction_;
  }

  kestav::host::Harness harness_{KESTAV_MODULE_PATH};
  std::size_t timeouts_ = 0;
  std::size_t consoleLines_ = 0;
  float lastDelay_ = 0.0F;
  bool inAction_ = false;
  int keysThisAction_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Harness harness;
  Input input(data, size);
  harness.run(input);
  return 0;
}
