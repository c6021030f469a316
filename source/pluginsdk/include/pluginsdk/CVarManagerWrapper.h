// A plug-in's access to the host's console variables and console.
#pragma once

#include <cstdint>
#include <string>

#include "pluginsdk/CVarWrapper.h"
#include "pluginsdk/Export.h"
#include "pluginsdk/Forward.h"

class PLUGINSDK_API CVarManagerWrapper {
 public:
  // The session is borrowed: the wrapper must not outlive it.
  CVarManagerWrapper(kestav::sdk::HostSession& session, kestav::sdk::PluginId owner) noexcept
      : session_(&session), owner_(owner) {}

  // Creates the variable, or returns the existing one with its current value.
  // Texts are copied. The bounds apply to every later change of the value.
  CVarWrapper registerCvar(std::string name, std::string defaultValue, std::string description = "",
                           bool searchable = true, bool hasMin = false, float min = 0.0F,
                           bool hasMax = false, float max = 0.0F, bool saveToConfig = true);

  // A handle to the named variable; a null handle for an unknown name.
  CVarWrapper getCvar(std::string name);

  // Shows one line in the host's console.
  void log(std::string text);

 private:
  kestav::sdk::HostSession* session_;
  kestav::sdk::PluginId owner_;
};
