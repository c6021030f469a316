// The wrappers that plug-ins call, forwarding to the host session.
#include <utility>

#include "pluginsdk/CVarManagerWrapper.h"
#include "pluginsdk/CVarWrapper.h"
#include "pluginsdk/GameWrapper.h"
#include "pluginsdk/HostSession.h"

float CVarWrapper::getFloatValue() const { return variable_ == nullptr ? 0.0F : variable_->value; }

CVarWrapper CVarManagerWrapper::registerCvar(std::string name, std::string defaultValue,
                                             std::string description, bool searchable, bool hasMin,
                                             float min, bool hasMax, float max, bool saveToConfig) {
  kestav::sdk::ConsoleVariable variable;
  variable.name = std::move(name);
  variable.defaultText = std::move(defaultValue);
  variable.description = std::move(description);
  variable.searchable = searchable;
  variable.hasMin = hasMin;
  variable.min = min;
  variable.hasMax = hasMax;
  variable.max = max;
  variable.saveToConfig = saveToConfig;
  return session_->registerVariable(std::move(variable));
}

// Texts cross the SDK boundary by value.
CVarWrapper CVarManagerWrapper::getCvar(
    std::string name) {  // NOLINT(performance-unnecessary-value-param)
  return CVarWrapper(session_->findVariable(name));
}

void CVarManagerWrapper::log(std::string text) {  // NOLINT(performance-unnecessary-value-param)
  session_->log(owner_, text);
}

void GameWrapper::HookEvent(std::string eventName, std::function<void(std::string)> callback) {
  session_->hook(owner_, std::move(eventName), std::move(callback));
}

void GameWrapper::UnhookEvent(
    std::string eventName) {  // NOLINT(performance-unnecessary-value-param)
  session_->unhook(owner_, eventName);
}

void GameWrapper::SetTimeout(std::function<void(GameWrapper*)> action, float delaySeconds) {
  session_->schedule(owner_, this, std::move(action), delaySeconds);
}
