// The plug-in module's entry points, its single plug-in object, and the
// object's life in the host: settings, event subscription and capture.
#include "KestavAutoScreenshot.h"

#include <cstdint>
#include <memory>
#include <utility>

#include "CaptureRule.h"
#include "ConsoleValue.h"
#include "Platform.h"
#include "Settings.h"
#include "pluginsdk/Export.h"
#include "pluginsdk/PluginExportRecord.h"

namespace {

// The one plug-in object, shared with the host through the address that
// getPlugin returns. Its count block destroys the object as a
// KestavAutoScreenshot. At module unload its destructor drops the reference
// it still holds, if any.
std::shared_ptr<BakkesMod::Plugin::BakkesModPlugin> pluginSingleton;

}  // namespace

extern "C" {

BAKKESMOD_PLUGIN_EXPORT std::uintptr_t getPlugin() {
  if (!pluginSingleton) {
    // On allocation failure the exception leaves the singleton empty.
    pluginSingleton =
        std::shared_ptr<BakkesMod::Plugin::BakkesModPlugin>(new KestavAutoScreenshot());
  }
  return reinterpret_cast<std::uintptr_t>(&pluginSingleton);
}

BAKKESMOD_PLUGIN_EXPORT void deleteMe() {
  // reset() empties the handle before it drops the reference, so the handle
  // is already empty while the object is destroyed.
  if (pluginSingleton) pluginSingleton.reset();
}

BAKKESMOD_PLUGIN_EXPORT extern const PluginExportRecord exports;
const PluginExportRecord exports = {
    kPluginSdkVersion,
    0,
    __FILE__,
    "KestavAutoScreenshot",
    "KESTAV Auto Screenshot",
    "1.2",
    0,
    0,
    &getPlugin,
    &deleteMe,
};

}  // extern "C"

void KestavAutoScreenshot::onLoad() {
  cvarManagerRef->registerCvar(kestav::kCaptureModeVariable, "1",
                               "Enable or Disable the Auto Screenshot Plugin", true,
                               true, 0.0F, true, 4.0F, true);
  cvarManagerRef->registerCvar(kestav::kDelayVariable, "15",
                               "How long to wait before taking screenshot", true, true,
                               0.0F, true, 60.0F, true);
  cvarManagerRef->registerCvar(kestav::kButtonVariable, "0",
                               "Keyboard button to send for screenshot", true, true,
                               0.0F, true, 3.0F, true);
  // The callback holds only this object's address: the host drops it when
  // the plug-in is unloaded, before the object can go away.
  gameWrapperRef->HookEvent(kMatchWinnerEvent, [this](std::string eventName) {
    onMatchWinnerSet(std::move(eventName));
  });
}

void KestavAutoScreenshot::onUnload() { gameWrapperRef->UnhookEvent(kMatchWinnerEvent); }

void KestavAutoScreenshot::onMatchWinnerSet(std::string /*eventName*/) {
  const __time64_t now = _time64(nullptr);
  struct tm utc {};
  _gmtime64_s(&utc, &now);
  const std::int32_t seasonOffset = seasonHourOffset();

  const float mode = cvarManagerRef->getCvar(kestav::kCaptureModeVariable).getFloatValue();
  if (!kestav::capturesAt(mode, utc.tm_wday, utc.tm_hour, seasonOffset)) return;

  const float delay = cvarManagerRef->getCvar(kestav::kDelayVariable).getFloatValue();
  screenshotDelay = kestav::wholePart(delay).value_or(kestav::kFallbackDelaySeconds);
  // Like the event callback, the action holds only this object's address.
  gameWrapperRef->SetTimeout([this](GameWrapper* /*game*/) { sendScreenshotKeys(); },
                             static_cast<float>(screenshotDelay));
}
