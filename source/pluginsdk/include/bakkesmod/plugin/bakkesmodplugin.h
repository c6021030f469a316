// What a plug-in includes: the base class of every plug-in object, the record
// through which a host finds a module, and the macro that defines a module's
// entry points.
#pragma once

#include <stdint.h>

#include <memory>
#include <utility>

#include "bakkesmod/plugin/bakkesmodsdk.h"
#include "bakkesmod/wrappers/GameWrapper.h"
#include "bakkesmod/wrappers/cvarmanagerwrapper.h"
#include "bakkesmod/wrappers/cvarwrapper.h"

// MSVC emits and exports every member of a class marked for export, the
// implicit ones included, into each module that uses the class. GCC and
// Clang on Linux emit an inline member only where it is used: these members
// are spelled out and marked so that each module carries and exports all of
// them, as an MSVC-built one does. Under MSVC's rules the class's own mark
// does it, and a mark on a member of a marked class is an error.
#if defined(_MSC_VER)
#define BAKKESMOD_PLUGIN_CARRIED
#else
#define BAKKESMOD_PLUGIN_CARRIED __attribute__((used, visibility("default")))
#endif

namespace BakkesMod::Plugin {

// The entry points a module exports, as the record holds them (the
// platform's own spelling).
typedef uintptr_t (*GetPluginFunc)();  // NOLINT(modernize-use-using)
typedef void (*deleteFunc)();          // NOLINT(modernize-use-using)

// Exported by every plug-in module under the plain name `exports`. On 64-bit
// targets 64 bytes: the 16-bit version and zero padding, four texts, the
// plug-in kind padded to 8 bytes, and the two entry points. The texts are
// constant and live as long as the module stays loaded.
struct PluginInfo {
  short apiBuildVersion;
  const char* fileName;
  const char* className;
  const char* pluginName;
  const char* pluginVersion;
  const unsigned long pluginType;
  // Returns the address of the module's shared handle to its plug-in object.
  GetPluginFunc initializeFunc;
  // Empties the module's shared handle.
  deleteFunc delFunc;
};

class BAKKESMOD_PLUGIN_EXPORT BakkesModPlugin {
 public:
  // The compiler's own members, spelled out (see above). Copies share both
  // handles; moves take them over; assignments go cvarManager first, each
  // handle storing its new value before it releases the old one. The
  // destructor releases gameWrapper, then cvarManager. It is not virtual:
  // the host reaches the object only through a shared handle whose count
  // block destroys it as its real class. They are user-provided, not
  // defaulted, because GCC emits a defaulted member only where it is used;
  // each shared_ptr assignment already copes with self-assignment.
  // NOLINTBEGIN(modernize-use-equals-default,bugprone-unhandled-self-assignment)
  BAKKESMOD_PLUGIN_CARRIED BakkesModPlugin() = default;
  BAKKESMOD_PLUGIN_CARRIED BakkesModPlugin(const BakkesModPlugin& other)
      : cvarManager(other.cvarManager), gameWrapper(other.gameWrapper) {}
  BAKKESMOD_PLUGIN_CARRIED BakkesModPlugin(BakkesModPlugin&& other) noexcept
      : cvarManager(std::move(other.cvarManager)), gameWrapper(std::move(other.gameWrapper)) {}
  BAKKESMOD_PLUGIN_CARRIED ~BakkesModPlugin() = default;
  BAKKESMOD_PLUGIN_CARRIED BakkesModPlugin& operator=(const BakkesModPlugin& other) {
    cvarManager = other.cvarManager;
    gameWrapper = other.gameWrapper;
    return *this;
  }
  BAKKESMOD_PLUGIN_CARRIED BakkesModPlugin& operator=(BakkesModPlugin&& other) noexcept {
    cvarManager = std::move(other.cvarManager);
    gameWrapper = std::move(other.gameWrapper);
    return *this;
  }
  // NOLINTEND(modernize-use-equals-default,bugprone-unhandled-self-assignment)

  // Filled by the host before onLoad; shared with the host.
  std::shared_ptr<CVarManagerWrapper> cvarManager;
  std::shared_ptr<GameWrapper> gameWrapper;

  // Called by the host after it has filled both handles.
  BAKKESMOD_PLUGIN_CARRIED virtual void onLoad() {}
  // Called by the host before it drops the plug-in.
  BAKKESMOD_PLUGIN_CARRIED virtual void onUnload() {}
};

}  // namespace BakkesMod::Plugin

// Written once at file scope in a plug-in's main source: the module's one
// plug-in object, its two entry points and its record. getPlugin creates the
// object when there is none and returns the address of the shared handle,
// which the host reads; deleteMe empties that handle, which destroys the
// object unless the host still holds a copy. At module unload the handle's
// destructor drops the reference it still holds.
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
                                                                   &getPlugin,                   \
                                                                   &deleteMe};                   \
  }
