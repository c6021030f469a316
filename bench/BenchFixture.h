// What the benchmarks share: the real module loaded into a session, an
// in-process plug-in object, and the bare library calls a match end needs.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>
#include <stdexcept>
#include <string>

#include "Harness.h"
#include "KestavAutoScreenshot.h"
#include "Settings.h"
#include "pluginsdk/HostSession.h"
#include "win32/Controls.h"
#include "win32/Win32.h"

namespace kestav::bench {

// Tuesday 2027-06-22 02:30 UTC: inside the summer capture window.
inline constexpr std::int64_t kInWindowMillis = 1813631400000;

// The real module, loaded by a host runtime, with key events counted.
class LoadedModule : public host::HarnessObserver {
 public:
  LoadedModule() {
    harness.attach(*this);
    if (!harness.setZone("UTC").ok() || !harness.setClock(kInWindowMillis).ok() ||
        !harness.load().ok()) {
      throw std::runtime_error("the benchmark's host could not start");
    }
  }
  ~LoadedModule() override {
    // The module's own unload throws nothing; its result has nothing to say.
    static_cast<void>(harness.unload());
    harness.detach(*this);
  }
  LoadedModule(const LoadedModule&) = delete;
  LoadedModule& operator=(const LoadedModule&) = delete;

  // 1 captures every match end, 5 none.
  void setMode(float mode) { harness.session().setVariableRaw(kestav::kCaptureMode.name, mode); }
  void matchEnd() { harness.event(eventName_); }
  // Runs the pending captures, which keeps the timeout queue short.
  void drainCaptures() {
    if (!harness.wait(3600.0).ok()) throw std::runtime_error("the benchmark's clock ran out");
  }

  void keyEvent(const host::KeyEvent& /*event*/) override { ++keys; }

  host::Harness harness{KESTAV_MODULE_PATH};
  std::int64_t keys = 0;

 private:
  // Made once, as the game has its function names at hand.
  const std::string eventName_ = kMatchWinnerEvent;
};

// What the handler cannot avoid: four clock readings and UTC conversions,
// four normalisations, three formattings and three console lines.
class BareCalls {
 public:
  BareCalls() : console_(session_.makeCvarManager(session_.newPluginId())) {}

  void run() {
    const __time64_t now = _time64(nullptr);
    struct tm utc {};
    _gmtime64_s(&utc, &now);
    sink_ += utc.tm_hour;
    for (std::size_t anchor = 0; anchor < 2; ++anchor) {
      struct tm instant {};
      const __time64_t again = _time64(nullptr);
      _gmtime64_s(&instant, &again);
      instant.tm_mon = anchor == 0 ? 2 : 10;
      instant.tm_mday = anchor == 0 ? 8 : 1;
      _mktime64(&instant);
      instant.tm_mday += 7 - instant.tm_wday;
      _mktime64(&instant);
      std::strftime(texts_[anchor].data(), texts_[anchor].size(), "%F %R %w", &instant);
    }
    struct tm current {};
    const __time64_t last = _time64(nullptr);
    _gmtime64_s(&current, &last);
    std::strftime(texts_[2].data(), texts_[2].size(), "%F %R %w", &current);
    console_->log(std::string("Current time: ") + texts_[2].data());
    console_->log(std::string("March time: ") + texts_[0].data());
    console_->log(std::string("November time: ") + texts_[1].data());
  }

  [[nodiscard]] int sink() const { return sink_; }

 private:
  sdk::HostSession session_;
  std::shared_ptr<CVarManagerWrapper> console_;
  std::array<std::array<char, 80>, 3> texts_{};
  int sink_ = 0;
};

}  // namespace kestav::bench
