// A plug-in's access to the host's console variables and console.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "bakkesmod/plugin/bakkesmodsdk.h"
#include "bakkesmod/wrappers/cvarwrapper.h"
#include "pluginsdk/Forward.h"

class BAKKESMOD_PLUGIN_IMPORT CVarManagerWrapper {
 public:
  // The session is borrowed: the wrapper must not outlive it.
  CVarManagerWrapper(kestav::sdk::HostSession& session, kestav::sdk::PluginId owner) noexcept
      : session_(&session), owner_(owner) {}

  // Creates the variable, or returns the existing one with its current value.
  // Texts are copied. The bounds apply to every later change of the value.
  CVarWrapper registerCvar(std::string cvar, std::string defaultValue, std::string desc = "",
                           bool searchAble = true, bool hasMin = false, float min = 0,
                           bool hasMax = false, float max = 0, bool saveToCfg = true);

  // A handle to the named variable; a null handle for an unknown name.
  CVarWrapper getCvar(std::string cvar);

  // Shows one line in the host's console.
  void log(std::string text);
  // The same for wide text, which the console shows as UTF-8; a code unit
  // that is no character shows as U+FFFD.
  void log(std::wstring text);

  // Registers the console command `cvar`: `notifier` (copied) runs with the
  // words of each line a user enters for it, the command's name first, until
  // removeNotifier or until the plug-in is unloaded. `description` (copied)
  // is what the console's help shows; `permissions` says where it may run
  // (PERMISSION_ALL: everywhere). A command of the same name is replaced.
  void registerNotifier(std::string cvar, std::function<void(std::vector<std::string>)> notifier,
                        std::string description, unsigned char permissions);
  // Removes this plug-in's command `cvar`; false when it has none.
  bool removeNotifier(std::string cvar);

  // Runs `command` (copied), one console line, as if typed into the
  // console, on the game thread: at once when called there, else at the
  // game thread's next tick as Execute does. With `log`, the console shows
  // the line first.
  void executeCommand(std::string command, bool log = true);

 private:
  kestav::sdk::HostSession* session_;
  kestav::sdk::PluginId owner_;
};
