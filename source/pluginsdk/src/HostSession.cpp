// The host-side state behind the SDK wrappers.
#include "pluginsdk/HostSession.h"

#include "pluginsdk/ConsoleNumber.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <exception>
#include <iterator>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>

namespace kestav::sdk {
namespace {

// Clamps to the variable's bounds, then to what a float can hold, so that the
// conversion to float is always defined.
double clampToBounds(const ConsoleVariable& variable, double value) {
  if (variable.hasMin) value = std::max(value, static_cast<double>(variable.min));
  if (variable.hasMax) value = std::min(value, static_cast<double>(variable.max));
  constexpr double kFloatMax = std::numeric_limits<float>::max();
  return std::clamp(value, -kFloatMax, kFloatMax);
}

// How the console writes a stored number: the shortest text that reads back
// as the same float.
std::string numberText(float value) {
  char text[32];
  const auto written = std::to_chars(std::begin(text), std::end(text), value);
  return std::string(text, written.ptr);
}

struct ChangeCallback {
  PluginId owner;
  const ConsoleVariable* variable;
  std::function<void(std::string, CVarWrapper)> callback;
};

struct Hook {
  std::uint64_t id;
  PluginId owner;
  std::string eventName;
  std::function<void(std::string)> callback;
};

struct Timeout {
  PluginId owner;
  GameWrapper* wrapper;
  std::function<void(GameWrapper*)> action;
};

// Handed over to the game thread: an action (Execute), or a console line
// (executeCommand from another thread) when there is no action.
struct Queued {
  std::uint64_t sequence = 0;
  PluginId owner = 0;
  GameWrapper* wrapper = nullptr;
  std::function<void(GameWrapper*)> action;
  std::string line;
  bool log = false;
};

struct Drawable {
  std::uint64_t id;
  PluginId owner;
  std::function<void(CanvasWrapper)> draw;
};

// Deadline in microseconds first, then the order in which timeouts were set.
using TimeoutKey = std::pair<std::int64_t, std::uint64_t>;

// Whole microseconds, so that waits add up exactly: ten waits of 0.1 s are
// one second. A span too long to count is "never".
constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();
std::int64_t toMicros(double seconds) {
  if (!(seconds > 0.0)) return 0;
  if (seconds >= 9.0e12) return kNever;  // about 285,000 years
  return std::llround(seconds * 1.0e6);
}

}  // namespace

struct HostSession::State {
  HostObserver* observer = nullptr;
  std::vector<std::string> faults;
  PluginId lastPluginId = 0;

  std::deque<ConsoleVariable> variables;  // registration order, stable addresses
  std::map<std::string, ConsoleVariable*, std::less<>> variablesByName;
  // Places of variables an unloaded plug-in took away, reached by nothing,
  // for the next ones registered: the first place first, so that a plug-in
  // loaded again lists its variables in the order it registers them.
  std::set<std::size_t> freeVariables;

  ConsoleVariable* find(std::string_view name) const {
    const auto found = variablesByName.find(name);
    return found == variablesByName.end() ? nullptr : found->second;
  }

  // One per variable and plug-in that reached it, made when first asked.
  std::deque<VariableAccess> accesses;
  std::map<std::pair<const ConsoleVariable*, PluginId>, VariableAccess*> accessesByKey;
  // Accesses of unloaded plug-ins, reached by nothing, for the next ones.
  std::vector<VariableAccess*> freeAccesses;
  std::vector<ChangeCallback> changeCallbacks;

  std::vector<Hook> hooks;
  std::uint64_t lastHookId = 0;

  // Registration order; a replaced command keeps its place.
  std::deque<ConsoleCommand> commands;

  std::int64_t nowMicros = 0;
  std::map<TimeoutKey, Timeout> timeouts;
  std::uint64_t lastTimeoutSequence = 0;

  const std::thread::id gameThread = std::this_thread::get_id();
  // What any thread hands over to the game thread, and the plug-ins that
  // may no longer hand anything over: guarded by queueLock, the one part of
  // the session that other threads reach.
  mutable std::mutex queueLock;
  std::deque<Queued> queued;
  std::uint64_t lastQueuedSequence = 0;
  std::set<PluginId> unloaded;

  std::vector<Drawable> drawables;
  std::uint64_t lastDrawableId = 0;
  Canvas canvas;
  std::atomic<bool> inGame{true};
  // Set by the game's thread before plug-ins load; read by them.
  mutable std::mutex dataFolderLock;
  std::wstring dataFolder;
};

HostSession::HostSession() : state_(std::make_unique<State>()) {}

template <typename Call>
void HostSession::guarded(const std::string& what, Call&& call) {
  try {
    call();
  } catch (const std::exception& error) {
    // Copied at once: the text may live in the plug-in's module.
    state_->faults.push_back(what + " threw: " + error.what());
  } catch (...) {
    state_->faults.push_back(what + " threw something that is no std::exception");
  }
}

std::vector<std::string> HostSession::takeFaults() {
  std::vector<std::string> faults;
  faults.swap(state_->faults);
  return faults;
}
HostSession::~HostSession() = default;

void HostSession::setObserver(HostObserver* observer) noexcept { state_->observer = observer; }

PluginId HostSession::newPluginId() noexcept { return ++state_->lastPluginId; }

std::shared_ptr<CVarManagerWrapper> HostSession::makeCvarManager(PluginId owner) {
  return std::make_shared<CVarManagerWrapper>(*this, owner);
}

std::shared_ptr<GameWrapper> HostSession::makeGameWrapper(PluginId owner) {
  return std::make_shared<GameWrapper>(*this, owner);
}

const ConsoleVariable* HostSession::findVariable(std::string_view name) const {
  return state_->find(name);
}

std::vector<const ConsoleVariable*> HostSession::variables() const {
  std::vector<const ConsoleVariable*> all;
  all.reserve(state_->variables.size());
  for (const ConsoleVariable& variable : state_->variables) {
    // Without those an unloaded plug-in took away; a record used again
    // takes the place of the one before.
    if (state_->find(variable.name) == &variable) all.push_back(&variable);
  }
  return all;
}

namespace {

// Stores `value` clamped to the variable's bounds; zero without a sign: -0
// and 0 mean the same to everyone. Returns what was stored before, as text.
std::string storeNumber(ConsoleVariable& variable, double value) {
  std::string before = variable.text;
  const double clamped = clampToBounds(variable, value);
  variable.value = clamped == 0.0 ? 0.0F : static_cast<float>(clamped);
  variable.text = numberText(variable.value);
  return before;
}

std::string storeText(ConsoleVariable& variable, std::string_view text) {
  std::string before = std::move(variable.text);
  variable.text = std::string(text);
  const std::optional<ConsoleNumber> number = readConsoleNumber(text);
  variable.value = number ? static_cast<float>(clampToBounds(variable, number->value)) : 0.0F;
  return before;
}

}  // namespace

SetResult HostSession::setVariable(std::string_view name, std::string_view text) {
  ConsoleVariable* variable = state_->find(name);
  if (variable == nullptr) return {SetOutcome::unknown, 0.0F};
  if (variable->holdsText) {
    const std::string before = storeText(*variable, text);
    valueChanged(*variable, before);
    return {SetOutcome::set, variable->value};
  }
  const std::optional<ConsoleNumber> parsed = readConsoleNumber(text);
  if (!parsed) return {SetOutcome::notANumber, variable->value};
  const std::string before = storeNumber(*variable, parsed->value);
  valueChanged(*variable, before);
  if (clampToBounds(*variable, parsed->value) != parsed->value) {
    return {SetOutcome::clamped, variable->value};
  }
  if (meaningDiffers(*parsed, variable->value)) return {SetOutcome::rounded, variable->value};
  return {SetOutcome::set, variable->value};
}

void HostSession::setVariableFrom(const VariableAccess& access, std::string_view text) {
  if (access.variable->holdsText) {
    const std::string before = storeText(*access.variable, text);
    valueChanged(*access.variable, before);
    return;
  }
  const std::optional<ConsoleNumber> parsed = readConsoleNumber(text);
  if (parsed) setVariableTo(access, parsed->value);
}

void HostSession::setVariableTo(const VariableAccess& access, double value) {
  if (access.variable->holdsText) {
    const std::string before = storeText(*access.variable, numberText(static_cast<float>(value)));
    valueChanged(*access.variable, before);
    return;
  }
  if (std::isnan(value)) return;
  const std::string before = storeNumber(*access.variable, value);
  valueChanged(*access.variable, before);
}

void HostSession::valueChanged(const ConsoleVariable& variable, const std::string& before) {
  // A callback may add callbacks or change the value again: run the ones
  // there were when the change happened, each with its own plug-in's view.
  std::vector<ChangeCallback> due;
  for (const ChangeCallback& entry : state_->changeCallbacks) {
    if (entry.variable == &variable) due.push_back(entry);
  }
  for (const ChangeCallback& entry : due) {
    guarded("a change callback of " + variable.name,
            [&] { entry.callback(before, accessVariable(entry.owner, variable.name)); });
  }
}

CVarWrapper HostSession::accessVariable(PluginId owner, std::string_view name) {
  ConsoleVariable* variable = state_->find(name);
  if (variable == nullptr) return CVarWrapper(nullptr);
  const auto key = std::make_pair(static_cast<const ConsoleVariable*>(variable), owner);
  const auto found = state_->accessesByKey.find(key);
  if (found != state_->accessesByKey.end()) return CVarWrapper(found->second);
  VariableAccess* access = nullptr;
  if (state_->freeAccesses.empty()) {
    access = &state_->accesses.emplace_back();
  } else {
    access = state_->freeAccesses.back();
    state_->freeAccesses.pop_back();
  }
  *access = VariableAccess{this, variable, owner};
  state_->accessesByKey.emplace(key, access);
  return CVarWrapper(access);
}

void HostSession::addChangeCallback(const VariableAccess& access,
                                    std::function<void(std::string, CVarWrapper)> callback) {
  state_->changeCallbacks.push_back(
      ChangeCallback{access.owner, access.variable, std::move(callback)});
}

void HostSession::toast(PluginId owner, const Toast& toast) {
  if (state_->observer != nullptr) state_->observer->toastShown(owner, toast);
}

bool HostSession::setVariableRaw(std::string_view name, float value) {
  ConsoleVariable* variable = state_->find(name);
  if (variable == nullptr) return false;
  variable->value = value;
  variable->text = numberText(value);
  return true;
}

CVarWrapper HostSession::registerVariable(PluginId owner, ConsoleVariable variable) {
  if (const ConsoleVariable* existing = state_->find(variable.name)) {
    // A plug-in loaded again finds its settings as the user left them.
    if (state_->observer != nullptr) state_->observer->variableRegistered(*existing);
    return accessVariable(owner, existing->name);
  }
  const std::optional<ConsoleNumber> number = readConsoleNumber(variable.defaultText);
  variable.owner = owner;
  variable.holdsText = !number;
  if (variable.holdsText) {
    variable.text = variable.defaultText;
  } else {
    variable.value = static_cast<float>(clampToBounds(variable, number->value));
    variable.text = numberText(variable.value);
  }
  ConsoleVariable* slot = nullptr;
  if (!state_->freeVariables.empty()) {
    slot = &state_->variables[*state_->freeVariables.begin()];
    state_->freeVariables.erase(state_->freeVariables.begin());
    *slot = std::move(variable);
  } else {
    slot = &state_->variables.emplace_back(std::move(variable));
  }
  ConsoleVariable& stored = *slot;
  state_->variablesByName.emplace(stored.name, &stored);
  if (state_->observer != nullptr) state_->observer->variableRegistered(stored);
  return accessVariable(owner, stored.name);
}

void HostSession::log(PluginId owner, const std::string& text) {
  if (state_->observer != nullptr) state_->observer->consoleLine(owner, text);
}

void HostSession::hook(PluginId owner, std::string eventName,
                       std::function<void(std::string)> callback) {
  const Hook& hook = state_->hooks.emplace_back(
      Hook{++state_->lastHookId, owner, std::move(eventName), std::move(callback)});
  if (state_->observer != nullptr) state_->observer->eventHooked(owner, hook.eventName);
}

void HostSession::unhook(PluginId owner, std::string_view eventName) {
  std::erase_if(state_->hooks, [&](const Hook& hook) {
    return hook.owner == owner && hook.eventName == eventName;
  });
}

std::size_t HostSession::runEvent(const std::string& name) {
  // A callback may hook or unhook, so walk a list of identities and call a
  // copy of each callback that is still hooked when its turn comes.
  std::vector<std::uint64_t> due;
  for (const Hook& hook : state_->hooks) {
    if (hook.eventName == name) due.push_back(hook.id);
  }
  std::size_t ran = 0;
  for (const std::uint64_t id : due) {
    const auto found = std::find_if(state_->hooks.begin(), state_->hooks.end(),
                                    [id](const Hook& hook) { return hook.id == id; });
    if (found == state_->hooks.end()) continue;
    const std::function<void(std::string)> callback = found->callback;
    guarded("a callback of the game function " + name, [&] { callback(name); });
    ++ran;
  }
  return ran;
}

std::size_t HostSession::hookCount(std::string_view name) const {
  return static_cast<std::size_t>(
      std::count_if(state_->hooks.begin(), state_->hooks.end(),
                    [name](const Hook& hook) { return hook.eventName == name; }));
}

double HostSession::nowSeconds() const noexcept {
  return static_cast<double>(state_->nowMicros) / 1.0e6;
}

std::int64_t HostSession::nowMicros() const noexcept { return state_->nowMicros; }

std::size_t HostSession::pendingTimeouts() const noexcept { return state_->timeouts.size(); }

std::int64_t HostSession::nextDeadlineMicros() const noexcept {
  return state_->timeouts.empty() ? -1 : state_->timeouts.begin()->first.first;
}

void HostSession::schedule(PluginId owner, GameWrapper* wrapper,
                           std::function<void(GameWrapper*)> action, float delaySeconds) {
  // Comparisons with NaN are false, so NaN joins the negative delays at 0.
  const std::int64_t delay = toMicros(static_cast<double>(delaySeconds));
  const std::int64_t deadline =
      delay > kNever - state_->nowMicros ? kNever : state_->nowMicros + delay;
  const TimeoutKey key{deadline, ++state_->lastTimeoutSequence};
  state_->timeouts.emplace(key, Timeout{owner, wrapper, std::move(action)});
  if (state_->observer != nullptr) state_->observer->timeoutSet(owner, delaySeconds);
}

std::size_t HostSession::advance(double seconds) {
  const std::int64_t span = toMicros(seconds);
  // The clock stops short of "never", so a never-due timeout stays pending.
  const std::int64_t target =
      span >= kNever - 1 - state_->nowMicros ? kNever - 1 : state_->nowMicros + span;
  // The game ticks as its clock runs: what was handed over before the clock
  // moves runs first, and what a timeout hands over right after it.
  runQueued();
  std::size_t ran = 0;
  std::size_t ranAtThisInstant = 0;
  while (!state_->timeouts.empty() && state_->timeouts.begin()->first.first <= target) {
    auto node = state_->timeouts.extract(state_->timeouts.begin());
    if (node.key().first > state_->nowMicros) {
      state_->nowMicros = node.key().first;
      ranAtThisInstant = 0;
      if (state_->observer != nullptr) state_->observer->clockMoved(state_->nowMicros);
    }
    if (++ranAtThisInstant > kMostTimeoutsAtOneInstant) {
      const std::int64_t instant = state_->nowMicros;
      const std::size_t dropped = 1 + std::erase_if(state_->timeouts, [instant](const auto& entry) {
                                    return entry.first.first <= instant;
                                  });
      state_->faults.push_back("more than " + std::to_string(kMostTimeoutsAtOneInstant) +
                               " timeouts fell due at one instant (a timeout that sets another "
                               "with no delay, again and again); " +
                               std::to_string(dropped) + " more due then were dropped");
      continue;
    }
    Timeout& timeout = node.mapped();
    if (state_->observer != nullptr) state_->observer->timeoutStarting(timeout.owner);
    guarded("a timeout of the plug-in", [&] { timeout.action(timeout.wrapper); });
    ++ran;
    if (state_->observer != nullptr) state_->observer->timeoutRan(timeout.owner);
    runQueued();
  }
  if (target > state_->nowMicros) {
    state_->nowMicros = target;
    if (state_->observer != nullptr) state_->observer->clockMoved(state_->nowMicros);
  }
  return ran;
}

std::size_t HostSession::catchUp(double seconds) {
  const std::int64_t span = toMicros(seconds);
  const std::int64_t target =
      span >= kNever - 1 - state_->nowMicros ? kNever - 1 : state_->nowMicros + span;
  if (target > state_->nowMicros) {
    state_->nowMicros = target;
    if (state_->observer != nullptr) state_->observer->clockMoved(state_->nowMicros);
  }
  // What is due now runs now, including what those set with no delay.
  return advance(0.0);
}

void HostSession::registerCommand(ConsoleCommand command) {
  for (ConsoleCommand& existing : state_->commands) {
    if (existing.name == command.name) {
      existing = std::move(command);
      return;
    }
  }
  state_->commands.push_back(std::move(command));
}

bool HostSession::removeCommand(PluginId owner, std::string_view name) {
  return std::erase_if(state_->commands, [&](const ConsoleCommand& command) {
           return command.owner == owner && command.name == name;
         }) > 0;
}

const ConsoleCommand* HostSession::findCommand(std::string_view name) const {
  const auto found =
      std::find_if(state_->commands.begin(), state_->commands.end(),
                   [name](const ConsoleCommand& command) { return command.name == name; });
  return found == state_->commands.end() ? nullptr : &*found;
}

std::vector<const ConsoleCommand*> HostSession::commands() const {
  std::vector<const ConsoleCommand*> all;
  all.reserve(state_->commands.size());
  for (const ConsoleCommand& command : state_->commands) all.push_back(&command);
  return all;
}

bool HostSession::runCommand(const std::vector<std::string>& words) {
  if (words.empty()) return false;
  const ConsoleCommand* command = findCommand(words.front());
  if (command == nullptr) return false;
  // A copy: the command may remove itself while it runs.
  const std::function<void(std::vector<std::string>)> notifier = command->notifier;
  guarded("the plug-in's console command " + words.front(), [&] { notifier(words); });
  return true;
}

bool HostSession::onGameThread() const noexcept {
  return std::this_thread::get_id() == state_->gameThread;
}

void HostSession::handOver(PluginId owner, GameWrapper* wrapper,
                           std::function<void(GameWrapper*)> action) {
  const std::lock_guard<std::mutex> lock(state_->queueLock);
  // An unloaded plug-in's action is never kept: it would run, or at least
  // be destroyed, after its module is gone.
  if (state_->unloaded.count(owner) != 0) return;
  state_->queued.push_back(
      Queued{++state_->lastQueuedSequence, owner, wrapper, std::move(action), {}, false});
}

void HostSession::executeCommand(PluginId owner, std::string line, bool log) {
  if (onGameThread()) {
    runConsoleLine(owner, line, log);
    return;
  }
  // Nowhere but on the game thread does the console run.
  const std::lock_guard<std::mutex> lock(state_->queueLock);
  if (state_->unloaded.count(owner) != 0) return;
  state_->queued.push_back(
      Queued{++state_->lastQueuedSequence, owner, nullptr, {}, std::move(line), log});
}

void HostSession::runConsoleLine(PluginId owner, const std::string& line, bool log) {
  const std::optional<std::string> failed =
      state_->observer != nullptr ? state_->observer->consoleLineRequested(owner, line, log)
                                  : std::optional<std::string>("there is no console to run it");
  if (failed) state_->faults.push_back("executeCommand(\"" + line + "\") failed: " + *failed);
}

std::size_t HostSession::runQueued() {
  std::uint64_t last = 0;
  {
    const std::lock_guard<std::mutex> lock(state_->queueLock);
    last = state_->lastQueuedSequence;
  }
  // One at a time from the queue itself, not from a copy: should what runs
  // on the way drop a plug-in, the rest of that plug-in's goes with it,
  // unrun, before its module could.
  std::size_t ran = 0;
  while (true) {
    Queued next;
    {
      const std::lock_guard<std::mutex> lock(state_->queueLock);
      if (state_->queued.empty() || state_->queued.front().sequence > last) break;
      next = std::move(state_->queued.front());
      state_->queued.pop_front();
    }
    if (next.action) {
      guarded("an action the plug-in handed to Execute", [&] { next.action(next.wrapper); });
    } else {
      runConsoleLine(next.owner, next.line, next.log);
    }
    ++ran;
  }
  return ran;
}

std::size_t HostSession::queuedActions() const {
  const std::lock_guard<std::mutex> lock(state_->queueLock);
  return state_->queued.size();
}

void HostSession::addDrawable(PluginId owner, std::function<void(CanvasWrapper)> drawable) {
  state_->drawables.push_back(Drawable{++state_->lastDrawableId, owner, std::move(drawable)});
}

void HostSession::removeDrawables(PluginId owner) {
  std::erase_if(state_->drawables,
                [owner](const Drawable& drawable) { return drawable.owner == owner; });
}

std::size_t HostSession::drawableCount() const noexcept { return state_->drawables.size(); }

HostSession::Frame HostSession::drawCanvas() {
  Canvas& canvas = state_->canvas;
  canvas = Canvas{};
  // A drawable may register or unregister drawables: walk a list of
  // identities, and call a copy of each that is still there at its turn.
  std::vector<std::uint64_t> due;
  due.reserve(state_->drawables.size());
  for (const Drawable& drawable : state_->drawables) due.push_back(drawable.id);
  for (const std::uint64_t id : due) {
    const auto found = std::find_if(state_->drawables.begin(), state_->drawables.end(),
                                    [id](const Drawable& drawable) { return drawable.id == id; });
    if (found == state_->drawables.end()) continue;
    const Drawable drawable = *found;
    canvas.drawing = drawable.owner;
    guarded("a drawable of the plug-in", [&] { drawable.draw(CanvasWrapper(&canvas)); });
  }
  Frame frame;
  frame.drawables = due.size();
  frame.drawn = std::move(canvas.drawn);
  canvas.drawn.clear();
  return frame;
}

void HostSession::setInGame(bool inGame) noexcept { state_->inGame = inGame; }

bool HostSession::inGame() const noexcept { return state_->inGame; }

void HostSession::setDataFolder(std::wstring folder) {
  const std::lock_guard<std::mutex> lock(state_->dataFolderLock);
  state_->dataFolder = std::move(folder);
}

std::wstring HostSession::dataFolder() const {
  const std::lock_guard<std::mutex> lock(state_->dataFolderLock);
  return state_->dataFolder;
}

HostSession::Dropped HostSession::dropPlugin(PluginId owner) {
  Dropped dropped;
  // Taken out under the lock, destroyed after it: a plug-in's action may
  // hand something over as it is destroyed.
  std::deque<Queued> unrun;
  {
    const std::lock_guard<std::mutex> lock(state_->queueLock);
    state_->unloaded.insert(owner);
    for (auto entry = state_->queued.begin(); entry != state_->queued.end();) {
      if (entry->owner != owner) {
        ++entry;
        continue;
      }
      unrun.push_back(std::move(*entry));
      entry = state_->queued.erase(entry);
    }
  }
  dropped.actions = unrun.size();
  unrun.clear();
  dropped.drawables = std::erase_if(
      state_->drawables, [owner](const Drawable& drawable) { return drawable.owner == owner; });
  dropped.commands = std::erase_if(
      state_->commands, [owner](const ConsoleCommand& command) { return command.owner == owner; });
  dropped.hooks =
      std::erase_if(state_->hooks, [owner](const Hook& hook) { return hook.owner == owner; });
  dropped.timeouts = std::erase_if(
      state_->timeouts, [owner](const auto& entry) { return entry.second.owner == owner; });
  // A wrapper that leads nowhere any more reads nothing and changes nothing
  // from now on; its record waits for the next one.
  const auto dropAccesses = [this](const auto& gone) {
    for (auto entry = state_->accessesByKey.begin(); entry != state_->accessesByKey.end();) {
      if (!gone(entry->first)) {
        ++entry;
        continue;
      }
      entry->second->variable = nullptr;
      state_->freeAccesses.push_back(entry->second);
      entry = state_->accessesByKey.erase(entry);
    }
  };
  // The plug-in's own wrappers (its deleteMe may still run).
  dropAccesses([owner](const auto& key) { return key.second == owner; });
  dropped.changeCallbacks =
      std::erase_if(state_->changeCallbacks,
                    [owner](const ChangeCallback& entry) { return entry.owner == owner; });
  // Its variables leave the console; their records stay where they are, out
  // of reach, so that no other address moves. Whoever still holds one
  // through a wrapper reads nothing from now on.
  for (auto entry = state_->variablesByName.begin(); entry != state_->variablesByName.end();) {
    const ConsoleVariable* variable = entry->second;
    if (variable->owner != owner) {
      ++entry;
      continue;
    }
    dropAccesses([variable](const auto& key) { return key.first == variable; });
    std::erase_if(state_->changeCallbacks, [variable](const ChangeCallback& callback) {
      return callback.variable == variable;
    });
    for (std::size_t place = 0; place < state_->variables.size(); ++place) {
      if (&state_->variables[place] == variable) state_->freeVariables.insert(place);
    }
    entry = state_->variablesByName.erase(entry);
    ++dropped.variables;
  }
  return dropped;
}

}  // namespace kestav::sdk
