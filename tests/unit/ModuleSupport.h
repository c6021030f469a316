// Test helpers for every platform: where the module is, whether it is still
// loaded, and a host observer that records what the plug-in reports.
#pragma once

#include <string>
#include <vector>

#include "pluginsdk/HostSession.h"

#include "Platform.h"
#if !defined(_WIN32)
#include <dlfcn.h>
#endif

namespace kestav::test {

// True while the process still has the module at `path` loaded.
inline bool moduleStillLoaded(const char* path) {
#if defined(_WIN32)
  return GetModuleHandleA(path) != nullptr;
#else
  void* handle = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
  if (handle != nullptr) dlclose(handle);
  return handle != nullptr;
#endif
}

struct RecordingObserver : sdk::HostObserver {
  void consoleLine(sdk::PluginId /*owner*/, const std::string& text) override {
    consoleLines.push_back(text);
  }
  void variableRegistered(const sdk::ConsoleVariable& variable) override {
    registered.push_back(variable);
    steps.push_back("register " + variable.name);
  }
  void eventHooked(sdk::PluginId /*owner*/, const std::string& eventName) override {
    steps.push_back("hook " + eventName);
  }
  void timeoutSet(sdk::PluginId /*owner*/, float delaySeconds) override {
    timeouts.push_back(delaySeconds);
  }

  std::vector<std::string> consoleLines;
  std::vector<sdk::ConsoleVariable> registered;
  std::vector<float> timeouts;
  // Registrations and hooks, in the order they happened.
  std::vector<std::string> steps;
};

}  // namespace kestav::test
