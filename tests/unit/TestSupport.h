// Test helpers for builds with the Win32 stand-in: the virtual clock and
// zone, a key recorder, and the two ways of running the plug-in (in this
// process, or the real module through the real loader).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CaptureCalendar.h"
#include "Harness.h"
#include "KestavAutoScreenshot.h"
#include "ModuleSupport.h"
#include "pluginsdk/HostSession.h"
#include "win32/Controls.h"

namespace kestav::test {

// The capture calendar of `year`, computed through the real module; a test
// failure, and an empty calendar, when it cannot be.
inline host::CaptureCalendar calendarFor(const std::filesystem::path& module, int year, float mode,
                                         const std::string& zone) {
  host::ResultOf<host::CaptureCalendar> computed =
      host::computeCaptureCalendar(module, year, mode, zone);
  if (!computed.ok()) {
    ADD_FAILURE() << computed.reason();
    return {};
  }
  return std::move(computed).value();
}

// Milliseconds since 1970 of a UTC instant, computed with <chrono>.
inline std::int64_t utcMillis(int year, unsigned month, unsigned day, int hour = 0, int minute = 0,
                              int second = 0) {
  using namespace std::chrono;
  const sys_days date{std::chrono::year{year} / std::chrono::month{month} / std::chrono::day{day}};
  const auto instant = date + hours{hour} + minutes{minute} + seconds{second};
  return duration_cast<milliseconds>(instant.time_since_epoch()).count();
}

// Sets the zone of the runtime's local-time normalisation for one scope.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const std::string& zone) {
    if (const char* previous = std::getenv("TZ")) previous_ = previous;
    win32::setTimeZone(zone);
  }
  ~ScopedTimeZone() {
    if (previous_) {
      win32::setTimeZone(*previous_);
    } else {
      win32::clearTimeZone();
    }
  }
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  std::optional<std::string> previous_;
};

// Collects every key event the plug-in sends, in the US layout.
class KeyRecorder {
 public:
  KeyRecorder() {
    win32::setKeyboardLayout(win32::KeyboardLayout::us);
    win32::setKeySink([this](const win32::KeyEvent& event) { events.push_back(event); });
  }
  ~KeyRecorder() { win32::setKeySink({}); }
  KeyRecorder(const KeyRecorder&) = delete;
  KeyRecorder& operator=(const KeyRecorder&) = delete;

  std::vector<win32::KeyEvent> events;
};

// A plug-in object made in this process from the module's own code, with
// the SDK handles a host would give it.
class InProcessPluginTest : public ::testing::Test {
 protected:
  InProcessPluginTest() {
    session.setObserver(&observer);
    const sdk::PluginId id = session.newPluginId();
    plugin.cvarManager = session.makeCvarManager(id);
    plugin.gameWrapper = session.makeGameWrapper(id);
    plugin.onLoad();
  }
  ~InProcessPluginTest() override { plugin.onUnload(); }

  void setButton(float value) { session.setVariableRaw("screenshot_button", value); }

  sdk::HostSession session;
  RecordingObserver observer;
  KeyRecorder keys;
  KestavAutoScreenshot plugin;
};

// The real module, loaded by a host runtime whose clock drives the virtual
// UTC clock, as kestav-host does.
class LoadedPluginTest : public ::testing::Test, public host::HarnessObserver {
 protected:
  LoadedPluginTest() : session(harness.session()) {
    win32::setKeyboardLayout(win32::KeyboardLayout::us);
    harness.attach(*this);
    const host::Result loaded = harness.load(KESTAV_MODULE_PATH);
    if (!loaded.ok()) ADD_FAILURE() << loaded.reason();
  }
  ~LoadedPluginTest() override {
    // A test may have unloaded it already.
    if (harness.plugin() != nullptr) {
      EXPECT_TRUE(harness.unload().ok());
    }
    harness.detach(*this);
  }

  [[nodiscard]] KestavAutoScreenshot& object() {
    return static_cast<KestavAutoScreenshot&>(*harness.plugin()->object());
  }
  void setClock(std::int64_t epochMillis) { EXPECT_TRUE(harness.setClock(epochMillis).ok()); }
  void set(const char* name, float value) { session.setVariableRaw(name, value); }
  void matchEnd() { harness.matchEnd(); }
  void wait(double seconds) { EXPECT_TRUE(harness.wait(seconds).ok()); }

  void consoleLine(const std::string& text) override { consoleLines.push_back(text); }
  void timeoutSet(float delaySeconds) override { timeouts.push_back(delaySeconds); }
  void keyEvent(const host::KeyEvent& event) override { keys.events.push_back(event); }

  host::Harness harness{KESTAV_MODULE_PATH};
  sdk::HostSession& session;
  struct {
    std::vector<host::KeyEvent> events;
  } keys;
  std::vector<std::string> consoleLines;
  std::vector<float> timeouts;
};

}  // namespace kestav::test
