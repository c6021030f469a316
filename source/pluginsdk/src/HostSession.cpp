// The host-side state behind the SDK wrappers.
#include "pluginsdk/HostSession.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <deque>
#include <limits>
#include <map>
#include <optional>
#include <utility>

namespace kestav::sdk {
namespace {

// A finite number from the whole of `text`, or nothing.
std::optional<double> parseFinite(std::string_view text) {
  double parsed = 0.0;
  const char* const end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, parsed);
  if (error != std::errc() || stop != end || !std::isfinite(parsed)) {
    return std::nullopt;
  }
  return parsed;
}

// Clamps to the variable's bounds, then to what a float can hold, so that the
// conversion to float is always defined.
double clampToBounds(const ConsoleVariable& variable, double value) {
  if (variable.hasMin) value = std::max(value, static_cast<double>(variable.min));
  if (variable.hasMax) value = std::min(value, static_cast<double>(variable.max));
  constexpr double kFloatMax = std::numeric_limits<float>::max();
  return std::clamp(value, -kFloatMax, kFloatMax);
}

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

// Deadline first, then the order in which timeouts were set.
using TimeoutKey = std::pair<double, std::uint64_t>;

}  // namespace

struct HostSession::State {
  HostObserver* observer = nullptr;
  PluginId lastPluginId = 0;

  std::deque<ConsoleVariable> variables;  // registration order, stable addresses
  std::map<std::string, ConsoleVariable*, std::less<>> variablesByName;

  ConsoleVariable* find(std::string_view name) const {
    const auto found = variablesByName.find(name);
    return found == variablesByName.end() ? nullptr : found->second;
  }

  std::vector<Hook> hooks;
  std::uint64_t lastHookId = 0;

  double nowSeconds = 0.0;
  std::map<TimeoutKey, Timeout> timeouts;
  std::uint64_t lastTimeoutSequence = 0;
};

HostSession::HostSession() : state_(std::make_unique<State>()) {}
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
  for (const ConsoleVariable& variable : state_->variables) all.push_back(&variable);
  return all;
}

SetResult HostSession::setVariable(std::string_view name, std::string_view text) {
  ConsoleVariable* variable = state_->find(name);
  if (variable == nullptr) return {SetOutcome::unknown, 0.0F};
  const std::optional<double> parsed = parseFinite(text);
  if (!parsed) return {SetOutcome::notANumber, variable->value};
  const double clamped = clampToBounds(*variable, *parsed);
  variable->value = static_cast<float>(clamped);
  const bool moved = clamped != *parsed;
  return {moved ? SetOutcome::clamped : SetOutcome::set, variable->value};
}

bool HostSession::setVariableRaw(std::string_view name, float value) {
  ConsoleVariable* variable = state_->find(name);
  if (variable == nullptr) return false;
  variable->value = value;
  return true;
}

CVarWrapper HostSession::registerVariable(ConsoleVariable variable) {
  if (const ConsoleVariable* existing = state_->find(variable.name)) {
    // A plug-in loaded again finds its settings as the user left them.
    if (state_->observer != nullptr) state_->observer->variableRegistered(*existing);
    return CVarWrapper(existing);
  }
  variable.value =
      static_cast<float>(clampToBounds(variable, parseFinite(variable.defaultText).value_or(0.0)));
  ConsoleVariable& stored = state_->variables.emplace_back(std::move(variable));
  state_->variablesByName.emplace(stored.name, &stored);
  if (state_->observer != nullptr) state_->observer->variableRegistered(stored);
  return CVarWrapper(&stored);
}

void HostSession::log(PluginId owner, const std::string& text) {
  if (state_->observer != nullptr) state_->observer->consoleLine(owner, text);
}

void HostSession::hook(PluginId owner, std::string eventName,
                       std::function<void(std::string)> callback) {
  state_->hooks.push_back(
      Hook{++state_->lastHookId, owner, std::move(eventName), std::move(callback)});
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
    callback(name);
    ++ran;
  }
  return ran;
}

std::size_t HostSession::hookCount(std::string_view name) const {
  return static_cast<std::size_t>(
      std::count_if(state_->hooks.begin(), state_->hooks.end(),
                    [name](const Hook& hook) { return hook.eventName == name; }));
}

double HostSession::nowSeconds() const noexcept { return state_->nowSeconds; }

std::size_t HostSession::pendingTimeouts() const noexcept { return state_->timeouts.size(); }

void HostSession::schedule(PluginId owner, GameWrapper* wrapper,
                           std::function<void(GameWrapper*)> action, float delaySeconds) {
  // Comparisons with NaN are false, so NaN joins the negative delays at 0.
  const double delay = delaySeconds > 0.0F ? static_cast<double>(delaySeconds) : 0.0;
  const TimeoutKey key{state_->nowSeconds + delay, ++state_->lastTimeoutSequence};
  state_->timeouts.emplace(key, Timeout{owner, wrapper, std::move(action)});
  if (state_->observer != nullptr) state_->observer->timeoutSet(owner, delaySeconds);
}

std::size_t HostSession::advance(double seconds) {
  const double target = state_->nowSeconds + (seconds > 0.0 ? seconds : 0.0);
  std::size_t ran = 0;
  while (!state_->timeouts.empty() && state_->timeouts.begin()->first.first <= target) {
    auto node = state_->timeouts.extract(state_->timeouts.begin());
    if (node.key().first > state_->nowSeconds) {
      state_->nowSeconds = node.key().first;
      if (state_->observer != nullptr) state_->observer->clockMoved(state_->nowSeconds);
    }
    Timeout& timeout = node.mapped();
    if (state_->observer != nullptr) state_->observer->timeoutStarting(timeout.owner);
    timeout.action(timeout.wrapper);
    ++ran;
    if (state_->observer != nullptr) state_->observer->timeoutRan(timeout.owner);
  }
  if (target > state_->nowSeconds) {
    state_->nowSeconds = target;
    if (state_->observer != nullptr) state_->observer->clockMoved(state_->nowSeconds);
  }
  return ran;
}

HostSession::Dropped HostSession::dropPlugin(PluginId owner) {
  Dropped dropped;
  dropped.hooks =
      std::erase_if(state_->hooks, [owner](const Hook& hook) { return hook.owner == owner; });
  dropped.timeouts = std::erase_if(
      state_->timeouts, [owner](const auto& entry) { return entry.second.owner == owner; });
  return dropped;
}

}  // namespace kestav::sdk
