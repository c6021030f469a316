// The stand-in host's one owner of the session, the plug-in, the clock, the
// zone, the keyboard and the key watch.
#include "Runtime.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <exception>
#include <utility>

#include "TextFormat.h"
#include "pluginsdk/GameEvents.h"

namespace kestav::host {
namespace {

// The calendar range the runtime library's time functions accept.
constexpr std::int64_t kEarliestClockMillis = 0;
constexpr std::int64_t kLatestClockMillis = 32535215999000;  // 3000-12-31 23:59:59

// The machine's clock, read as seconds (a count in nanoseconds ends in
// 2262), held inside the range the clock accepts, as `clock` holds a set
// one.
std::int64_t realNowMillis() {
  const auto seconds = static_cast<std::int64_t>(std::time(nullptr));
  return std::clamp(seconds, kEarliestClockMillis / 1000, kLatestClockMillis / 1000) * 1000;
}

// The session's clock in whole milliseconds, rounded down as clocks are.
std::int64_t sessionMillis(std::int64_t nowMicros) { return nowMicros / 1000; }

}  // namespace

Runtime::Runtime(std::filesystem::path defaultModule)
    : defaultModule_(std::move(defaultModule)), clockBaseMillis_(realNowMillis()) {
  session_.setObserver(this);
  if (hasVirtualClock()) setUtcClockMillis(clockBaseMillis_);
  watchKeys([this](const KeyEvent& event) { keyEvent(event); });
}

Runtime::~Runtime() {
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

void Runtime::attach(RuntimeObserver& observer) { observers_.push_back(&observer); }

void Runtime::detach(RuntimeObserver& observer) { std::erase(observers_, &observer); }

Result Runtime::load(const std::filesystem::path& path) {
  if (plugin_) return Result::failed("a plug-in is already loaded; 'plugin unload' first");
  auto plugin = std::make_unique<LoadedPlugin>(session_);
  Result loaded = plugin->load(path.empty() ? defaultModule_ : path, loadFrom_);
  if (loaded.ok()) plugin_ = std::move(plugin);
  return loaded;
}

Result Runtime::unload(sdk::HostSession::Dropped* dropped) {
  if (!plugin_) return Result::failed("no plug-in is loaded");
  const LoadedPlugin::Unloaded result = plugin_->unload();
  const std::string name = plugin_->module().name();
  plugin_.reset();
  if (dropped != nullptr) *dropped = result.dropped;
  if (!result.faults.ok()) {
    return Result::failed(name + ": " + result.faults.reason() + " (unloaded all the same)");
  }
  return {};
}

std::size_t Runtime::event(const std::string& name) { return session_.runEvent(name); }

std::size_t Runtime::matchEnd() { return event(sdk::kMatchWinnerSetEvent); }

Result Runtime::wait(double seconds) {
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
  // Each due timeout in turn, at its moment on the machine's clock. The
  // time an action takes is the game's frame, not the session's: the
  // clocks are matched again after each, so that a delay set inside an
  // action (a key held down) lasts its whole length from then on.
  const std::int64_t endMicros = session_.nowMicros() + std::llround(seconds * 1.0e6);
  while (true) {
    const std::int64_t next = session_.nextDeadlineMicros();
    const std::int64_t until = next >= 0 && next <= endMicros ? next : endMicros;
    pauseFor(until - session_.nowMicros());
    session_.advance(static_cast<double>(until - session_.nowMicros()) / 1.0e6);
    if (until == endMicros) break;
  }
  return {};
}

Result Runtime::setScreenshotTool(std::optional<ScreenshotTool> tool) {
  if (tool) {
    if (Result ready = tool->ready(); !ready.ok()) return ready;
  }
  screenshotTool_ = std::move(tool);
  return {};
}

void Runtime::keyEvent(const KeyEvent& event) {
  for (RuntimeObserver* observer : observers_) observer->keyEvent(event);
  if (!screenshotTool_) return;
  std::filesystem::path saved;
  if (const std::optional<Result> result = screenshotTool_->hear(event, saved)) {
    for (RuntimeObserver* observer : observers_) observer->screenshotSaved(saved, *result);
  }
}

std::int64_t Runtime::nowMillis() const {
  if (hasVirtualClock()) return utcClockMillis();
  // The module reads the system clock, which runs on its own; the stamps
  // count the waits from the host's start instead.
  return clockBaseMillis_ + sessionMillis(session_.nowMicros());
}

Result Runtime::setClock(std::int64_t epochMillis) {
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

Result Runtime::setZone(const std::string& zone) {
  if (!hasVirtualClock()) {
    return Result::failed("the time zone cannot be changed here: set TZ before starting the host");
  }
  if (std::optional<std::string> problem = timeZoneProblem(zone)) {
    return Result::failed(*problem);
  }
  if (!zoneBefore_) zoneBefore_ = currentTimeZone();
  setTimeZone(zone);
  return {};
}

Result Runtime::setKeyboard(std::string_view layout) {
  if (layout != "us" && layout != "none")
    return Result::failed("unknown keyboard layout " + quoted(layout) + " (us or none)");
  if (!setKeyboardLayout(layout)) {
    return Result::failed("the keyboard layout cannot be changed here: it is the system's");
  }
  return {};
}

void Runtime::consoleLine(sdk::PluginId /*owner*/, const std::string& text) {
  for (RuntimeObserver* observer : observers_) observer->consoleLine(text);
}

void Runtime::variableRegistered(const sdk::ConsoleVariable& variable) {
  for (RuntimeObserver* observer : observers_) observer->variableRegistered(variable);
}

void Runtime::timeoutSet(sdk::PluginId /*owner*/, float delaySeconds) {
  // Keys sent before it come first, on Windows too, where they reach the
  // hook's thread on their own time.
  collectKeys();
  for (RuntimeObserver* observer : observers_) observer->timeoutSet(delaySeconds);
}

void Runtime::toastShown(sdk::PluginId /*owner*/, const sdk::Toast& toast) {
  collectKeys();
  for (RuntimeObserver* observer : observers_) observer->toastShown(toast);
}

void Runtime::timeoutStarting(sdk::PluginId /*owner*/) {
  for (RuntimeObserver* observer : observers_) observer->timeoutStarting();
}

void Runtime::timeoutRan(sdk::PluginId /*owner*/) {
  // On Windows the keys reach the hook's thread on their own time: hand
  // them over before anything else is reported.
  collectKeys();
  for (RuntimeObserver* observer : observers_) observer->timeoutRan();
}

void Runtime::clockMoved(std::int64_t nowMicros) {
  if (hasVirtualClock()) setUtcClockMillis(clockBaseMillis_ + sessionMillis(nowMicros));
}

}  // namespace kestav::host
