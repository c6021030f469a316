// The stand-in host's one owner of the session, the plug-in, the clock, the
// zone, the keyboard and the key watch.
#include "Harness.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <exception>
#include <utility>

#include "SeasonRule.h"
#include "TextConversions.h"
#include "pluginsdk/GameEvents.h"
#include "pluginsdk/PlatformVariables.h"

namespace kestav::host {
namespace {

// The calendar range the runtime library's time functions accept.
constexpr std::int64_t kEarliestClockMillis = 0;
constexpr std::int64_t kLatestClockMillis = kestav::kLastRuntimeInstant * 1000;

// The machine's clock, read as seconds (a count in nanoseconds ends in
// 2262), held inside the range the clock accepts, as `clock` holds a set
// one.
std::int64_t realNowMillis() {
  const auto seconds = static_cast<std::int64_t>(std::time(nullptr));
  return std::clamp(seconds, kEarliestClockMillis / 1000, kLatestClockMillis / 1000) * 1000;
}

// The machine's steady clock, for real time: it never jumps as the
// calendar clock may.
std::int64_t machineMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The session's clock in whole milliseconds, rounded down as clocks are.
std::int64_t sessionMillis(std::int64_t nowMicros) { return nowMicros / 1000; }

}  // namespace

Harness::Harness(std::filesystem::path defaultModule)
    : defaultModule_(std::move(defaultModule)), clockBaseMillis_(realNowMillis()) {
  session_.setObserver(this);
  // The platform's own variables are there before any plug-in loads.
  session_.makeCvarManager(sdk::kPlatform)
      ->registerCvar(sdk::kNotificationsVariable, "0", "Enable notifications", true, true, 0.0F,
                     true, 1.0F, true);
  if (hasVirtualClock()) setUtcClockMillis(clockBaseMillis_);
  watchKeys([this](const KeyEvent& event) { keyEvent(event); });
  session_.setDataFolder(defaultDataFolder().wstring());
}

void Harness::setDataFolder(const std::filesystem::path& folder) {
  session_.setDataFolder(folder.wstring());
}

Harness::~Harness() {
  // The plug-in (which unloads itself) goes before the session its wrappers
  // point into.
  plugin_.reset();
  watchKeys({});
  session_.setObserver(nullptr);
  if (zoneBefore_) {
    if (*zoneBefore_) {
      setTimeZone(**zoneBefore_);
    } else {
      clearTimeZone();
    }
  }
}

void Harness::attach(HarnessObserver& observer) { observers_.push_back(&observer); }

void Harness::detach(HarnessObserver& observer) { std::erase(observers_, &observer); }

Result Harness::load(const std::filesystem::path& path) {
  if (plugin_) return Result::failed("a plug-in is already loaded; 'plugin unload' first");
  // The window's render thread is the platform's, not the plug-in's: it
  // runs before the plug-in comes, and stays after it goes.
  if (!settingsWindow_) settingsWindow_ = std::make_unique<SettingsWindow>();
  auto plugin = std::make_unique<LoadedPlugin>(session_);
  Result loaded = plugin->load(path.empty() ? defaultModule_ : path, loadFrom_);
  if (loaded.ok()) {
    plugin_ = std::move(plugin);
    if (settingsWindow_) settingsWindow_->show(plugin_->object());
  }
  return loaded;
}

SettingsWindow& Harness::settingsWindow() {
  if (!settingsWindow_) {
    settingsWindow_ = std::make_unique<SettingsWindow>();
    if (plugin_) settingsWindow_->show(plugin_->object());
  }
  return *settingsWindow_;
}

Result Harness::savePagePicture(const std::filesystem::path& path) {
  const ThreadIds before = runningThreads();
  Result saved = settingsWindow().savePicture(path);
  if (plugin_) plugin_->hostThreadsSince(before);
  return saved;
}

Result Harness::unload(sdk::HostSession::Dropped* dropped) {
  if (!plugin_) return Result::failed("no plug-in is loaded");
  // The window lets go of the page before the plug-in goes.
  if (settingsWindow_) settingsWindow_->show(nullptr);
  const LoadedPlugin::Unloaded result = plugin_->unload();
  // The keys the plug-in released on its way out are told before its
  // unload is, on Windows too.
  collectKeys();
  const std::string name = plugin_->module().name();
  plugin_.reset();
  if (dropped != nullptr) *dropped = result.dropped;
  if (!result.faults.ok()) {
    return Result::failed(name + ": " + result.faults.reason() + " (unloaded all the same)");
  }
  return {};
}

std::size_t Harness::event(const std::string& name) { return session_.runEvent(name); }

std::size_t Harness::matchEnd() { return event(sdk::kMatchWinnerSetEvent); }

std::size_t Harness::tick() { return session_.runQueued(); }

Result Harness::wait(double seconds) {
  if (!std::isfinite(seconds) || seconds < 0.0 || seconds > kLongestWaitSeconds) {
    return Result::failed("a wait lasts from 0 seconds to ten years");
  }
  if (hasVirtualClock() && nowMillis() + std::llround(seconds * 1000.0) > kLatestClockMillis) {
    return Result::failed("the wait would run the clock past " + formatUtc(kLatestClockMillis));
  }
  if (!realTime_) {
    session_.advance(seconds);
    return {};
  }
  // Each due timeout in turn, at its moment on the machine's clock since
  // real time began: what commands and actions take (the host's own work,
  // a console line printed) does not make later timeouts late, as the
  // game's timer is not.
  keepUp();
  const std::int64_t endMicros = session_.nowMicros() + std::llround(seconds * 1.0e6);
  while (true) {
    const std::int64_t next = session_.nextDeadlineMicros();
    const std::int64_t until = next >= 0 && next <= endMicros ? next : endMicros;
    const std::int64_t dueOnMachine = machineAnchorMicros_ + (until - sessionAnchorMicros_);
    pauseFor(dueOnMachine - machineMicros());
    // Late by what the machine took: the timeouts run now, as the game's do,
    // so that a key held from here is held its whole length.
    const std::int64_t late = std::max<std::int64_t>(0, machineMicros() - dueOnMachine);
    session_.catchUp(static_cast<double>(until + late - session_.nowMicros()) / 1.0e6);
    if (until == endMicros) break;
  }
  return {};
}

Result Harness::setRealTime(bool realTime) {
  if (realTime && !realTimeAllowed_) return Result::failed("real time is off in this run");
  if (realTime && !realTime_) {
    machineAnchorMicros_ = machineMicros();
    sessionAnchorMicros_ = session_.nowMicros();
  }
  realTime_ = realTime;
  return {};
}

void Harness::keepUp() {
  if (!realTime_) return;
  const std::int64_t due = sessionAnchorMicros_ + (machineMicros() - machineAnchorMicros_);
  if (due > session_.nowMicros()) {
    session_.catchUp(static_cast<double>(due - session_.nowMicros()) / 1.0e6);
  }
}

Result Harness::setScreenshotTool(std::optional<ScreenshotTool> tool) {
  if (tool) {
    if (Result ready = tool->ready(); !ready.ok()) return ready;
  }
  screenshotTool_ = std::move(tool);
  return {};
}

void Harness::keyEvent(const KeyEvent& event) {
  for (HarnessObserver* observer : observers_) observer->keyEvent(event);
  if (!screenshotTool_) return;
  std::filesystem::path saved;
  if (const std::optional<Result> result = screenshotTool_->hear(event, saved)) {
    for (HarnessObserver* observer : observers_) observer->screenshotSaved(saved, *result);
  }
}

std::int64_t Harness::nowMillis() const {
  if (hasVirtualClock()) return utcClockMillis();
  // The module reads the system clock, which runs on its own; the stamps
  // count the waits from the host's start instead.
  return clockBaseMillis_ + sessionMillis(session_.nowMicros());
}

Result Harness::setClock(std::int64_t epochMillis) {
  if (!hasVirtualClock()) {
    return Result::failed("the clock cannot be set here: the module reads the system clock");
  }
  if (epochMillis < kEarliestClockMillis || epochMillis > kLatestClockMillis) {
    return Result::failed("the clock runs from " + formatUtc(kEarliestClockMillis) + " to " +
                          formatUtc(kLatestClockMillis));
  }
  clockBaseMillis_ = epochMillis - sessionMillis(session_.nowMicros());
  setUtcClockMillis(epochMillis);
  return {};
}

Result Harness::setZone(const std::string& zone) {
  if (Result usable = checkTimeZone(zone); !usable.ok()) return usable;
  if (!zoneBefore_) zoneBefore_ = currentTimeZone();
  setTimeZone(zone);
  return {};
}

Result Harness::setKeyboard(std::string_view layout) {
  if (layout == "us") return setKeyboardLayout(KeyboardLayout::us);
  if (layout == "none") return setKeyboardLayout(KeyboardLayout::none);
  return Result::failed("unknown keyboard layout " + quoted(layout) + " (us or none)");
}

void Harness::consoleLine(sdk::PluginId /*owner*/, const std::string& text) {
  for (HarnessObserver* observer : observers_) observer->consoleLine(text);
}

void Harness::variableRegistered(const sdk::ConsoleVariable& variable) {
  for (HarnessObserver* observer : observers_) observer->variableRegistered(variable);
}

void Harness::timeoutSet(sdk::PluginId /*owner*/, float delaySeconds) {
  // Keys sent before it come first, on Windows too, where they reach the
  // hook's thread on their own time.
  collectKeys();
  for (HarnessObserver* observer : observers_) observer->timeoutSet(delaySeconds);
}

void Harness::toastShown(sdk::PluginId /*owner*/, const sdk::Toast& toast) {
  collectKeys();
  const sdk::ConsoleVariable* notifications = session_.findVariable(sdk::kNotificationsVariable);
  const bool shown = notifications != nullptr && notifications->value != 0.0F;
  for (HarnessObserver* observer : observers_) observer->toastShown(toast, shown);
}

void Harness::timeoutStarting(sdk::PluginId /*owner*/) {
  for (HarnessObserver* observer : observers_) observer->timeoutStarting();
}

void Harness::timeoutRan(sdk::PluginId /*owner*/) {
  // On Windows the keys reach the hook's thread on their own time: hand
  // them over before anything else is reported.
  collectKeys();
  for (HarnessObserver* observer : observers_) observer->timeoutRan();
}

std::optional<std::string> Harness::consoleLineRequested(sdk::PluginId /*owner*/,
                                                         const std::string& line, bool log) {
  if (!lineRunner_) return "there is no console to run it";
  collectKeys();
  const Result ran = lineRunner_(line, log);
  if (ran.ok()) return std::nullopt;
  return ran.reason();
}

void Harness::clockMoved(std::int64_t nowMicros) {
  if (hasVirtualClock()) setUtcClockMillis(clockBaseMillis_ + sessionMillis(nowMicros));
}

}  // namespace kestav::host
