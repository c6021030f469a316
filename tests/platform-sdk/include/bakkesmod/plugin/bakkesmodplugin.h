// Fixture: what a plug-in includes. A backslash include, and one whose letter
// case differs from the file's.
#pragma once
#include <stdint.h>

#include <memory>

#include "..\wrappers\GameWrapper.h"
#include "bakkesmod/wrappers/CVarManagerWrapper.h"
#include "bakkesmodsdk.h"

namespace BakkesMod {
namespace Plugin {
// The integer is the address of the module's shared_ptr, not of the plug-in object, so a caller
// casts it back to a pointer to the handle.
typedef uintptr_t (*GetPluginFunc)();
typedef void (*deleteFunc)();
// BAKKESMOD_PLUGIN fills this by position, so the order of the fields is part of the contract with
// the macro.
struct PluginInfo {
  short apiBuildVersion;
  const char* fileName;
  const char* className;
  const char* pluginName;
  const char* pluginVersion;
  const unsigned long pluginType;
  GetPluginFunc initializeFunc;
  deleteFunc delFunc;
};
// The destructor is not virtual, so an object must be deleted as its own class; the macro's
// shared_ptr of classType sees to that.
class BAKKESMOD_PLUGIN_EXPORT BakkesModPlugin {
 public:
  // Declared before gameWrapper, so memberwise assignment replaces the console handle first and
  // destruction releases it last; BaseClassTest checks both orders.
  std::shared_ptr<CVarManagerWrapper> cvarManager;
  std::shared_ptr<GameWrapper> gameWrapper;
  virtual void onLoad() {}
  virtual void onUnload() {}
};
}  // namespace Plugin
}  // namespace BakkesMod

// The object is made on the first getPlugin call, and later calls return the same handle address.
// deleteMe empties the handle, which destroys the object unless another shared_ptr still holds it;
// a getPlugin call after that would build a new one. The address stays good only while the module
// is mapped.
#define BAKKESMOD_PLUGIN(classType, pluginName, pluginVersion, pluginType)                       \
  static std::shared_ptr<classType> singleton;                                                   \
  extern "C" {                                                                                   \
  BAKKESMOD_PLUGIN_EXPORT uintptr_t getPlugin() {                                                \
    if (!singleton) singleton = std::shared_ptr<classType>(new classType());                     \
    return reinterpret_cast<uintptr_t>(&singleton);                                              \
  }                                                                                              \
  BAKKESMOD_PLUGIN_EXPORT void deleteMe() {                                                      \
    if (singleton) singleton = nullptr;                                                          \
  }                                                                                              \
  BAKKESMOD_PLUGIN_EXPORT BakkesMod::Plugin::PluginInfo exports = {BAKKESMOD_PLUGIN_API_VERSION, \
                                                                   __FILE__,                     \
                                                                   #classType,                   \
                                                                   pluginName,                   \
                                                                   pluginVersion,                \
                                                                   pluginType,                   \
                                                                   getPlugin,                    \
                                                                   deleteMe};                    \
  }
