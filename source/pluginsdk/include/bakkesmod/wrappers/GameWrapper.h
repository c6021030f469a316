// A plug-in's access to game events and to timed actions.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "bakkesmod/plugin/bakkesmodsdk.h"
#include "pluginsdk/Forward.h"

class BAKKESMOD_PLUGIN_IMPORT GameWrapper {
 public:
  // The session is borrowed: the wrapper must not outlive it.
  GameWrapper(kestav::sdk::HostSession& session, kestav::sdk::PluginId owner) noexcept
      : session_(&session), owner_(owner) {}

  // Runs `callback` (copied) with the event's name each time the named game
  // function runs, until UnhookEvent or until the plug-in is unloaded.
  void HookEvent(std::string eventName, std::function<void(std::string eventName)> callback);

  // Ends every subscription of this plug-in to the named game function.
  void UnhookEvent(std::string eventName);

  // Runs `theLambda` (copied) once, `time` seconds from now on the host's
  // clock, unless the plug-in is unloaded first. A delay that is negative or
  // not a number counts as 0; an infinite one never falls due.
  void SetTimeout(std::function<void(GameWrapper*)> theLambda, float time);

  // Shows a short notice over the game: `title` and `text` for `timeout`
  // seconds, with the picture `texture` ("default": the platform's logo).
  // Texts are copied.
  void Toast(std::string title, std::string text, std::string texture = "default",
             float timeout = 3.5f, std::uint8_t toastType = 0, float width = 290.f,
             float height = 60.f);

 private:
  kestav::sdk::HostSession* session_;
  kestav::sdk::PluginId owner_;
};
