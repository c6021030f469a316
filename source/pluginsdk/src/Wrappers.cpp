// The wrappers that plug-ins call, forwarding to the host session.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "bakkesmod/wrappers/GameWrapper.h"
#include "bakkesmod/wrappers/canvaswrapper.h"
#include "bakkesmod/wrappers/cvarmanagerwrapper.h"
#include "bakkesmod/wrappers/cvarwrapper.h"
#include "pluginsdk/HostSession.h"
#include "win32/Utf8.h"

// Turns plug-in calls into calls on the host session, adding the plug-in's `owner_` where the
// session must know who asks. Console variables are reached through an access record that is
// tested before use, so a wrapper that no longer reaches its variable reads as zero or empty text
// and ignores writes. Drawing calls bypass the session: position and colour are state kept on the
// canvas, and a later `DrawString` records them with its text, so they must be set first.
CVarWrapper::~CVarWrapper() = default;

namespace {

// Whether the wrapper reaches a variable: not for an unknown name, nor once
// its plug-in is unloaded.
bool reaches(const kestav::sdk::VariableAccess* access) {
  // The record is tested before its variable, as a null record must not be dereferenced.
  return access != nullptr && access->variable != nullptr;
}

}  // namespace

// A result of 0 is ambiguous: the variable may hold zero, or may not be reached at all.
float CVarWrapper::getFloatValue() { return reaches(access_) ? access_->variable->value : 0.0F; }

std::string CVarWrapper::getStringValue() {
  return reaches(access_) ? access_->variable->text : std::string();
}

// Text takes a different session call from the numeric overloads, which pass their number to
// `setVariableTo`.
void CVarWrapper::setValue(std::string value) {  // NOLINT(performance-unnecessary-value-param)
  if (reaches(access_)) access_->session->setVariableFrom(*access_, value);
}

void CVarWrapper::setValue(int value) {
  if (reaches(access_)) access_->session->setVariableTo(*access_, value);
}

void CVarWrapper::setValue(float value) {
  if (reaches(access_)) access_->session->setVariableTo(*access_, value);
}

// The callback is dropped without notice when no variable is reached, so it will not start working
// later.
void CVarWrapper::addOnValueChanged(std::function<void(std::string, CVarWrapper)> changeFunc) {
  if (reaches(access_)) access_->session->addChangeCallback(*access_, std::move(changeFunc));
}

// Bounds are copied even when `hasMin` or `hasMax` is false, so `min` and `max` mean something
// only together with their flags.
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
  return session_->registerVariable(owner_, std::move(variable));
}

// Texts cross the SDK boundary by value.
CVarWrapper CVarManagerWrapper::getCvar(
    std::string cvar) {  // NOLINT(performance-unnecessary-value-param)
  return session_->accessVariable(owner_, cvar);
}

void CVarManagerWrapper::log(std::string text) {  // NOLINT(performance-unnecessary-value-param)
  session_->log(owner_, text);
}

void CVarManagerWrapper::log(std::wstring text) {  // NOLINT(performance-unnecessary-value-param)
  session_->log(owner_, kestav::win32::toUtf8(text));
}

// The command is filled by position: name and description are both texts, so swapping them could
// still compile.
void CVarManagerWrapper::registerNotifier(std::string cvar,
                                          std::function<void(std::vector<std::string>)> notifier,
                                          std::string description, unsigned char permissions) {
  session_->registerCommand(kestav::sdk::ConsoleCommand{
      owner_, std::move(cvar), std::move(description), permissions, std::move(notifier)});
}

void CVarManagerWrapper::executeCommand(std::string command, bool log) {
  session_->executeCommand(owner_, std::move(command), log);
}

bool CVarManagerWrapper::removeNotifier(
    std::string cvar) {  // NOLINT(performance-unnecessary-value-param)
  return session_->removeCommand(owner_, cvar);
}

void GameWrapper::HookEvent(std::string eventName, std::function<void(std::string)> callback) {
  session_->hook(owner_, std::move(eventName), std::move(callback));
}

// Takes no callback, so a caller cannot single out one of several hooked to the same event.
void GameWrapper::UnhookEvent(
    std::string eventName) {  // NOLINT(performance-unnecessary-value-param)
  session_->unhook(owner_, eventName);
}

// The session receives this wrapper's address, not a copy, which is valid only as long as this
// object lives.
void GameWrapper::SetTimeout(std::function<void(GameWrapper*)> theLambda, float time) {
  session_->schedule(owner_, this, std::move(theLambda), time);
}

void GameWrapper::Toast(std::string title, std::string text, std::string texture, float timeout,
                        std::uint8_t toastType, float width, float height) {
  session_->toast(owner_, kestav::sdk::Toast{std::move(title), std::move(text), std::move(texture),
                                             timeout, toastType, width, height});
}

void GameWrapper::Execute(std::function<void(GameWrapper*)> theLambda) {
  session_->handOver(owner_, this, std::move(theLambda));
}

void GameWrapper::RegisterDrawable(std::function<void(CanvasWrapper)> callback) {
  session_->addDrawable(owner_, std::move(callback));
}

void GameWrapper::UnregisterDrawables() { session_->removeDrawables(owner_); }

// The same constant as `CanvasWrapper::GetSize`, so layouts worked out from either agree.
Vector2 GameWrapper::GetScreenSize() { return kestav::sdk::kScreenSize; }

bool GameWrapper::IsInGame() { return session_->inGame(); }

std::wstring GameWrapper::GetDataFolderW() { return session_->dataFolder(); }

void CanvasWrapper::SetPosition(Vector2 pos) {
  if (canvas_ != nullptr) canvas_->position = pos;
}

void CanvasWrapper::SetColor(char Red, char Green, char Blue, char Alpha) {
  // A char's bits as the byte they are, wherever char is signed.
  if (canvas_ != nullptr) {
    // Where char is signed, 200 arrives as -56, and the cast brings it back to 200.
    canvas_->colour = {static_cast<std::uint8_t>(Red), static_cast<std::uint8_t>(Green),
                       static_cast<std::uint8_t>(Blue), static_cast<std::uint8_t>(Alpha)};
  }
}

// Position and colour are copied into the entry, so changing them afterwards leaves text already
// drawn as it was. The position is not advanced: a second call without `SetPosition` lands on the
// same spot.
void CanvasWrapper::DrawString(std::string text, float xScale, float yScale) {
  if (canvas_ == nullptr) return;
  canvas_->drawn.push_back(kestav::sdk::DrawnString{
      canvas_->drawing, std::move(text), canvas_->position, canvas_->colour, xScale, yScale});
}

Vector2 CanvasWrapper::GetSize() { return kestav::sdk::kScreenSize; }
