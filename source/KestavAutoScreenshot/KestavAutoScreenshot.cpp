// The plug-in module's main source: the record and entry points through
// which the host finds and creates the single plug-in object.
#include "KestavAutoScreenshot.h"

#include <cstdint>
#include <memory>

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
