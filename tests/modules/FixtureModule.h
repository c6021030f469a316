// What the misbehaving modules share: the module's entry points and record
// written out, so that each fixture can get exactly one thing wrong and keep
// the rest as a well-made module has it.
#pragma once

#include <stdint.h>

#include <memory>

#include "bakkesmod/plugin/bakkesmodplugin.h"

// The module's one handle to its plug-in object of class `classType`, and
// the two entry points over it, under the names the host looks up.
#define FIXTURE_ENTRIES(classType)                           \
  static std::shared_ptr<classType> handle;                  \
  extern "C" BAKKESMOD_PLUGIN_EXPORT uintptr_t getPlugin() { \
    if (!handle) handle = std::make_shared<classType>();     \
    return reinterpret_cast<uintptr_t>(&handle);             \
  }                                                          \
  extern "C" BAKKESMOD_PLUGIN_EXPORT void deleteMe() { handle = nullptr; }

// The module's record, with the texts and entries given.
#define FIXTURE_RECORD(version, className, pluginName, get, del)     \
  extern "C" {                                                       \
  BAKKESMOD_PLUGIN_EXPORT BakkesMod::Plugin::PluginInfo exports = {  \
      version, __FILE__, className, pluginName, "1.0", 0, get, del}; \
  }

// A plug-in that does nothing.
class Quiet final : public BakkesMod::Plugin::BakkesModPlugin {};
