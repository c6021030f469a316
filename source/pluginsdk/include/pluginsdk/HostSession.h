// The host's side of the SDK: console variables, event hooks, timeouts on the
// host's clock, the console, the game thread's queue and the game's canvas,
// which the wrappers given to plug-ins act on.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bakkesmod/wrappers/GameWrapper.h"
#include "bakkesmod/wrappers/cvarmanagerwrapper.h"
#include "pluginsdk/Export.h"

namespace kestav::sdk {

// The platform itself, as the owner of its own console variables: no plug-in
// has this identity, and nothing of it is ever dropped.
inline constexpr PluginId kPlatform = 0;

// The stand-in's screen, as GetScreenSize and a canvas's GetSize give it.
inline constexpr Vector2 kScreenSize{1920, 1080};

struct ConsoleVariable {
  std::string name;
  std::string defaultText;
  std::string description;
  bool searchable = false;
  bool hasMin = false;
  float min = 0.0F;
  bool hasMax = false;
  float max = 0.0F;
  bool saveToConfig = false;
  // A variable whose default text is no number holds text: the console
  // stores what it is given, as written.
  bool holdsText = false;
  float value = 0.0F;
  // The value as text: as set for a text variable, as the console writes
  // the number otherwise.
  std::string text;
  // The plug-in that registered it: the platform removes a plug-in's
  // variables when it is unloaded.
  PluginId owner = 0;
};

// One console variable as one plug-in reaches it through its wrappers: what
// a CVarWrapper points to. Lives as long as the session.
struct VariableAccess {
  HostSession* session = nullptr;
  ConsoleVariable* variable = nullptr;
  PluginId owner = 0;
};

// A notice shown over the game, with every argument the platform takes.
struct Toast {
  std::string title;
  std::string text;
  std::string texture;
  float timeoutSeconds = 0.0F;
  // The platform's ToastType: 0 info, 1 OK, 2 warning, 3 error.
  std::uint8_t type = 0;
  float width = 0.0F;
  float height = 0.0F;
};

enum class SetOutcome {
  set,         // stored as given
  clamped,     // stored, moved to the nearer bound
  rounded,     // stored as the nearest float, which means something else
  notANumber,  // refused: not a finite number; the value is unchanged
  unknown,     // no variable of that name
};

// A console command that a plug-in registered.
struct ConsoleCommand {
  PluginId owner = 0;
  std::string name;
  std::string description;
  unsigned char permissions = 0;
  std::function<void(std::vector<std::string>)> notifier;
};

// One string a drawable drew, with the canvas's position and colour then.
struct DrawnString {
  PluginId owner = 0;
  std::string text;
  Vector2 position{0, 0};
  // Red, green, blue and alpha, each from 0 to 255.
  std::array<std::uint8_t, 4> colour{};
  float xScale = 0.0F;
  float yScale = 0.0F;
};

// The game's one canvas: what every CanvasWrapper points to. Lives as long
// as the session, and starts each frame anew.
struct Canvas {
  // The plug-in whose drawable is drawing.
  PluginId drawing = 0;
  // Each frame starts at the top left corner, in opaque white.
  Vector2 position{0, 0};
  std::array<std::uint8_t, 4> colour{255, 255, 255, 255};
  std::vector<DrawnString> drawn;
};

struct SetResult {
  SetOutcome outcome;
  float value;  // the value the variable holds afterwards
};

// What the session reports to whoever drives it. Every call happens inside
// the session call that caused it.
class HostObserver {
 public:
  virtual ~HostObserver() = default;
  virtual void consoleLine(PluginId /*owner*/, const std::string& /*text*/) {}
  virtual void variableRegistered(const ConsoleVariable& /*variable*/) {}
  // A plug-in subscribed to a game function.
  virtual void eventHooked(PluginId /*owner*/, const std::string& /*eventName*/) {}
  virtual void timeoutSet(PluginId /*owner*/, float /*delaySeconds*/) {}
  // A plug-in showed a notice over the game.
  virtual void toastShown(PluginId /*owner*/, const Toast& /*toast*/) {}
  // A timeout's action is about to run.
  virtual void timeoutStarting(PluginId /*owner*/) {}
  // A timeout's action has just returned.
  virtual void timeoutRan(PluginId /*owner*/) {}
  // The session's clock has moved to `nowMicros`.
  virtual void clockMoved(std::int64_t /*nowMicros*/) {}
  // A plug-in asked, through executeCommand, for `line` to run as if typed
  // into the console (and, with `log`, shown first); on the game thread.
  // What went wrong, or nothing. Only a console can run it.
  virtual std::optional<std::string> consoleLineRequested(PluginId /*owner*/,
                                                          const std::string& /*line*/,
                                                          bool /*log*/) {
    return "there is no console to run it";
  }
};

// The session as whoever drives it sees it (the host, tests, fuzzers): its
// variables, events, clock and commands, and the wrappers it hands a plug-in.
class PLUGINSDK_API HostSession {
 public:
  HostSession();
  ~HostSession();
  HostSession(const HostSession&) = delete;
  HostSession& operator=(const HostSession&) = delete;

  // Borrowed until replaced; null for none.
  void setObserver(HostObserver* observer) noexcept;

  // A fresh identity for a plug-in, and the wrappers it is handed. The
  // wrappers borrow the session and must not outlive it.
  PluginId newPluginId() noexcept;
  std::shared_ptr<CVarManagerWrapper> makeCvarManager(PluginId owner);
  std::shared_ptr<GameWrapper> makeGameWrapper(PluginId owner);

  // Console variables, in registration order. Pointers stay valid for the
  // session's lifetime; values change through setVariable.
  [[nodiscard]] const ConsoleVariable* findVariable(std::string_view name) const;
  [[nodiscard]] std::vector<const ConsoleVariable*> variables() const;
  // Sets a value from user text, clamped to the variable's bounds; text that
  // is not a finite number is refused. A number too large for a double is
  // clamped like any other. A text variable takes the text as it is. Every
  // change runs the variable's change callbacks.
  SetResult setVariable(std::string_view name, std::string_view text);
  // Sets a value as given, bypassing bounds and checks (for tests and
  // fuzzing, which must reach values the console refuses).
  bool setVariableRaw(std::string_view name, float value);

  // Runs every callback hooked to the game function `name`, in the order they
  // were hooked, and returns how many ran.
  std::size_t runEvent(const std::string& name);
  [[nodiscard]] std::size_t hookCount(std::string_view name) const;

  // The session's clock since the session began. It counts whole
  // microseconds, so that waits add up exactly.
  [[nodiscard]] double nowSeconds() const noexcept;
  [[nodiscard]] std::int64_t nowMicros() const noexcept;
  [[nodiscard]] std::size_t pendingTimeouts() const noexcept;
  // When the earliest pending timeout falls due, on the session's clock; -1
  // when none is pending.
  [[nodiscard]] std::int64_t nextDeadlineMicros() const noexcept;
  // Moves the clock forward by `seconds`, to the nearest microsecond, running
  // the timeouts that fall due on the way, earliest first, ties in the order
  // they were set. Returns how many ran.
  std::size_t advance(double seconds);
  // Moves the clock on by `seconds` first, then runs every timeout due by
  // then, as a game that runs late does: each runs at that instant, so a
  // delay it sets counts from then. Returns how many ran.
  std::size_t catchUp(double seconds);

  // The plug-ins' console commands, in registration order. Pointers stay
  // valid until the command is removed or replaced.
  [[nodiscard]] const ConsoleCommand* findCommand(std::string_view name) const;
  [[nodiscard]] std::vector<const ConsoleCommand*> commands() const;
  // Runs the command named by the first of `words` with all of them, and
  // returns false when no plug-in registered it.
  bool runCommand(const std::vector<std::string>& words);

  // The game thread: the one that made the session. Commands, events,
  // timeouts, queued actions and the canvas run on it; every call of the
  // session but the wrappers' Execute and executeCommand comes from it.
  [[nodiscard]] bool onGameThread() const noexcept;
  // The game thread's tick: runs what plug-ins handed over with Execute (and
  // executeCommand, from other threads) before this call, in the order
  // handed over; what those hand over waits for the next tick. Returns how
  // many ran. advance() ticks too, first and after each timeout.
  std::size_t runQueued();
  // How many actions and console lines wait for the next tick.
  [[nodiscard]] std::size_t queuedActions() const;

  // One frame of the game's canvas: what every drawable drew, and how many
  // drawables there were.
  struct Frame {
    std::size_t drawables = 0;
    std::vector<DrawnString> drawn;
  };
  // Draws one frame: each drawable in the order registered, on one canvas
  // that starts the frame at the top left corner in opaque white.
  Frame drawCanvas();
  [[nodiscard]] std::size_t drawableCount() const noexcept;

  // What IsInGame answers: true until told otherwise.
  void setInGame(bool inGame) noexcept;
  [[nodiscard]] bool inGame() const noexcept;

  // The folder GetDataFolderW answers, where plug-ins keep their files (the
  // platform's is %APPDATA%\bakkesmod\bakkesmod\data); copied. Empty until
  // set.
  void setDataFolder(std::wstring folder);
  [[nodiscard]] std::wstring dataFolder() const;

  // What the plug-ins' code threw from a callback, a timeout, a command, a
  // change callback, a queued action or a drawable since the last call, and
  // what went wrong with a console line a plug-in ran, one sentence each,
  // and forgetting them. The session catches everything a plug-in throws
  // there and goes on, as the game does.
  std::vector<std::string> takeFaults();

  // The most timeouts that run at one instant of one advance: a timeout
  // that sets another with no delay, again and again, would hold the clock
  // for ever. Past it the rest due at that instant are dropped, and said.
  static constexpr std::size_t kMostTimeoutsAtOneInstant = 1000;

  struct Dropped {
    std::size_t hooks = 0;
    std::size_t timeouts = 0;
    std::size_t commands = 0;
    std::size_t changeCallbacks = 0;
    std::size_t variables = 0;
    // Handed over with Execute or executeCommand, not yet run.
    std::size_t actions = 0;
    std::size_t drawables = 0;
  };
  // Forgets every hook, pending timeout, console command, change callback,
  // queued action and drawable of a plug-in, so that none of its code runs
  // after it is unloaded, and refuses what it hands over from then on;
  // removes the console variables it registered, as the platform does: a
  // plug-in loaded again registers them anew, with their defaults.
  Dropped dropPlugin(PluginId owner);

 private:
  // The session's other face: what a plug-in's calls through the wrappers
  // it was handed do. Only those wrappers reach it; whoever drives the
  // session uses the face above.
  friend class ::CVarWrapper;
  friend class ::CVarManagerWrapper;
  friend class ::GameWrapper;
  CVarWrapper registerVariable(PluginId owner, ConsoleVariable variable);
  CVarWrapper accessVariable(PluginId owner, std::string_view name);
  void setVariableFrom(const VariableAccess& access, std::string_view text);
  void setVariableTo(const VariableAccess& access, double value);
  void addChangeCallback(const VariableAccess& access,
                         std::function<void(std::string, CVarWrapper)> callback);
  void toast(PluginId owner, const Toast& toast);
  void log(PluginId owner, const std::string& text);
  void hook(PluginId owner, std::string eventName, std::function<void(std::string)> callback);
  void unhook(PluginId owner, std::string_view eventName);
  void schedule(PluginId owner, GameWrapper* wrapper, std::function<void(GameWrapper*)> action,
                float delaySeconds);
  void registerCommand(ConsoleCommand command);
  bool removeCommand(PluginId owner, std::string_view name);
  // From any thread.
  void handOver(PluginId owner, GameWrapper* wrapper, std::function<void(GameWrapper*)> action);
  void executeCommand(PluginId owner, std::string line, bool log);
  void addDrawable(PluginId owner, std::function<void(CanvasWrapper)> drawable);
  void removeDrawables(PluginId owner);
  // Runs a plug-in's console line on the game thread, keeping what went
  // wrong as a fault.
  void runConsoleLine(PluginId owner, const std::string& line, bool log);

  // Calls plug-in code, keeping what it throws as a fault that names `what`.
  template <typename Call>
  void guarded(const std::string& what, Call&& call);

  // Runs the change callbacks of `variable`, whose text was `before`.
  void valueChanged(const ConsoleVariable& variable, const std::string& before);

  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace kestav::sdk
