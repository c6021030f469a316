// The harness a plug-in runs in, the stand-in host's one owner of it all:
// the SDK session, the loaded plug-in and its library, the clock the module
// reads, its time zone and keyboard layout, and the watch on the keys it
// sends. The console, the calendar, the tests, the fuzzer, the soak and the
// benchmarks all drive a plug-in through a Harness.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "HostPlatform.h"
#include "PluginLoader.h"
#include "Result.h"
#include "ScreenshotTool.h"
#include "SettingsWindow.h"
#include "pluginsdk/HostSession.h"

namespace kestav::host {

// What a runtime reports. Every call happens inside the runtime operation
// that caused it; several observers may listen, in the order attached.
class HarnessObserver {
 public:
  virtual ~HarnessObserver() = default;
  // A line the plug-in wrote to the console.
  virtual void consoleLine(const std::string& /*text*/) {}
  virtual void variableRegistered(const sdk::ConsoleVariable& /*variable*/) {}
  virtual void timeoutSet(float /*delaySeconds*/) {}
  // A timeout's action is about to run, and has just returned.
  virtual void timeoutStarting() {}
  virtual void timeoutRan() {}
  // A key event the plug-in sent.
  virtual void keyEvent(const KeyEvent& /*event*/) {}
  // A notice the plug-in showed over the game; `shown` is whether the
  // platform shows it, which it does only while the player has switched
  // notifications on.
  virtual void toastShown(const sdk::Toast& /*toast*/, bool /*shown*/) {}
  // The stand-in screenshot tool saved a picture at `path`, or could not.
  virtual void screenshotSaved(const std::filesystem::path& /*path*/, const Result& /*saved*/) {}
};

// A failed operation leaves the runtime as it was, but for an unload, which
// always finishes.
class Harness final : private sdk::HostObserver {
 public:
  // The longest single wait: ten years of seconds.
  static constexpr double kLongestWaitSeconds = 10.0 * 366 * 86400;

  // `plugin load` without a path loads `defaultModule`. Starts watching keys
  // and, where the host owns the clock, sets it to the real time.
  explicit Harness(std::filesystem::path defaultModule = defaultModulePath());
  // The module `plugin load` loads without a path.
  [[nodiscard]] const std::filesystem::path& defaultModule() const noexcept {
    return defaultModule_;
  }
  // Unloads the plug-in, stops watching keys, and gives the process back the
  // time zone it had.
  ~Harness() override;
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  // Borrowed until detached; an observer must detach before it goes away.
  void attach(HarnessObserver& observer);
  void detach(HarnessObserver& observer);

  // Loads the module at `path` (empty: the default one), creates the plug-in,
  // fills its handles and calls onLoad.
  Result load(const std::filesystem::path& path = {});
  // The folder the plug-in's GetDataFolderW answers (by default the
  // platform's, defaultDataFolder()).
  void setDataFolder(const std::filesystem::path& folder);
  // Where every later load reads the module from (a private copy unless
  // told otherwise).
  void loadFrom(LoadFrom from) noexcept { loadFrom_ = from; }
  // onUnload, drop its hooks and pending timeouts, destroy it, unload the
  // library. Says what was dropped. The unload always finishes; when the
  // plug-in threw on its way out, the failure says what.
  Result unload(sdk::HostSession::Dropped* dropped = nullptr);
  // The loaded plug-in, or null. Borrowed until unload.
  [[nodiscard]] LoadedPlugin* plugin() noexcept { return plugin_.get(); }

  // Runs the game function `name` and returns how many callbacks ran.
  std::size_t event(const std::string& name);
  // A match has a winner.
  std::size_t matchEnd();
  // The game thread's tick: runs what the plug-in handed over with Execute,
  // from any thread, since the last tick. Returns how many ran.
  std::size_t tick();
  // What runs the console lines a plug-in asks for with executeCommand (the
  // console), or none, so that such a line fails. What it refers to is
  // borrowed until it is replaced.
  using LineRunner = std::function<Result(std::string_view line, bool log)>;
  void runLinesWith(LineRunner runner) { lineRunner_ = std::move(runner); }

  // Lets `seconds` pass (0 to ten years), running the timeouts that fall due.
  // In real time, each timeout runs when its moment has come on the
  // machine's clock too, so that other programs see what happens in between
  // (a key held down, a file saved).
  Result wait(double seconds);
  // Fails, changing nothing, when real time is asked for where it is not
  // allowed.
  Result setRealTime(bool realTime);
  // In real time, the session's clock catches up with the machine's,
  // running the timeouts that fell due meanwhile (the time commands and
  // actions took); otherwise nothing.
  void keepUp();
  [[nodiscard]] bool realTime() const noexcept { return realTime_; }
  // Whether `setRealTime(true)` may be asked: not where time must never
  // pass on the machine's clock (a fuzzer, whose inputs would sleep).
  void allowRealTime(bool allowed) noexcept { realTimeAllowed_ = allowed; }

  // A stand-in screenshot tool that hears every key the plug-in sends, or
  // none (nothing).
  Result setScreenshotTool(std::optional<ScreenshotTool> tool);
  // The UTC clock the module reads, in milliseconds since 1970.
  [[nodiscard]] std::int64_t nowMillis() const;
  // Sets the virtual clock; refused where the module reads the system clock.
  Result setClock(std::int64_t epochMillis);
  // The zone that the runtime library's local-time normalisation follows.
  Result setZone(const std::string& zone);
  // "us", or "none" (no key for G).
  Result setKeyboard(std::string_view layout);

  // The platform's settings window, with the loaded plug-in's page: made,
  // with its render thread, when first asked for.
  [[nodiscard]] SettingsWindow& settingsWindow();
  // One frame of the page drawn into a PNG at `path`. The threads drawing
  // it starts (natively, Mesa's) are the host's, not the plug-in's.
  [[nodiscard]] Result savePagePicture(const std::filesystem::path& path);

  [[nodiscard]] sdk::HostSession& session() noexcept { return session_; }
  [[nodiscard]] const sdk::HostSession& session() const noexcept { return session_; }

 private:
  void consoleLine(sdk::PluginId owner, const std::string& text) override;
  void variableRegistered(const sdk::ConsoleVariable& variable) override;
  void timeoutSet(sdk::PluginId owner, float delaySeconds) override;
  void toastShown(sdk::PluginId owner, const sdk::Toast& toast) override;
  void keyEvent(const KeyEvent& event);
  void timeoutStarting(sdk::PluginId owner) override;
  void timeoutRan(sdk::PluginId owner) override;
  void clockMoved(std::int64_t nowMicros) override;
  std::optional<std::string> consoleLineRequested(sdk::PluginId owner, const std::string& line,
                                                  bool log) override;

  std::filesystem::path defaultModule_;
  sdk::HostSession session_;
  std::unique_ptr<LoadedPlugin> plugin_;
  std::unique_ptr<SettingsWindow> settingsWindow_;
  LoadFrom loadFrom_ = LoadFrom::privateCopy;
  bool realTime_ = false;
  // Since real time began: the machine's steady clock and the session's
  // clock at that moment, in microseconds.
  std::int64_t machineAnchorMicros_ = 0;
  std::int64_t sessionAnchorMicros_ = 0;
  bool realTimeAllowed_ = true;
  std::optional<ScreenshotTool> screenshotTool_;
  std::vector<HarnessObserver*> observers_;
  LineRunner lineRunner_;
  // The UTC clock is this base plus the session's clock.
  std::int64_t clockBaseMillis_ = 0;
  // The process's zone before the first setZone, to give back at the end.
  std::optional<std::optional<std::string>> zoneBefore_;
};

}  // namespace kestav::host
