// The wrappers that plug-ins call, forwarding to the host session.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Utf8.h"
#include "bakkesmod/wrappers/GameWrapper.h"
#include "bakkesmod/wrappers/cvarmanagerwrapper.h"
#include "bakkesmod/wrappers/cvarwrapper.h"
#include "pluginsdk/HostSession.h"

CVarWrapper::~CVarWrapper() = default;

float CVarWrapper::getFloatValue() { return variable_ == nullptr ? 0.0F : variable_->value; }

CVarWrapper CVarManagerWrapper::registerCvar(std::string cvar, std::string defaultValue,
                                             std::string desc, bool searchAble, bool hasMin,
                                             float min, bool hasMax, float max, bool saveToCfg) {
  kestav::sdk::ConsoleVariable variable;
  variable.name = std::move(cvar);
  variable.defaultText = std::move(defaultValue);
  variable.description = std::move(desc);
  variable.searchable = searchAble;
  variable.hasMin = hasMin;
  variable.min = min;
  variable.hasMax = hasMax;
  variable.max = max;
  variable.saveToConfig = saveToCfg;
  return session_->registerVariable(std::move(variable));
}

// Texts cross the SDK boundary by value.
CVarWrapper CVarManagerWrapper::getCvar(
    std::string cvar) {  // NOLINT(performance-unnecessary-value-param)
  return CVarWrapper(session_->findVariable(cvar));
}

void CVarManagerWrapper::log(std::string text) {  // NOLINT(performance-unnecessary-value-param)
  session_->log(owner_, text);
}

void CVarManagerWrapper::log(std::wstring text) {  // NOLINT(performance-unnecessary-value-param)
  session_->log(owner_, kestav::sdk::toUtf8(text));
}

void CVarManagerWrapper::registerNotifier(std::string cvar,
                                          std::function<void(std::vector<std::string>)> notifier,
                                          std::string description, unsigned char permissions) {
  session_->registerCommand(kestav::sdk::ConsoleCommand{
      owner_, std::move(cvar), std::move(description), permissions, std::move(notifier)});
}

bool CVarManagerWrapper::removeNotifier(
    std::string cvar) {  // NOLINT(performance-unnecessary-value-param)
  return session_->removeCommand(owner_, cvar);
}

void GameWrapper::HookEvent(std::string eventName, std::function<void(std::string)> callback) {
  session_->hook(owner_, std::move(eventName), std::move(callback));
}

void GameWrapper::UnhookEvent(
    std::string eventName) {  // NOLINT(performance-unnecessary-value-param)
  session_->unhook(owner_, eventName);
}

void GameWrapper::SetTimeout(std::function<void(GameWrapper*)> theLambda, float time) {
  session_->schedule(owner_, this, std::move(theLambda), time);
}
