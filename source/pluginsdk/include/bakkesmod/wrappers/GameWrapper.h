// A plug-in's access to game events, timed actions, the game thread and the
// game's canvas.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "bakkesmod/plugin/bakkesmodsdk.h"
#include "bakkesmod/wrappers/canvaswrapper.h"
#include "bakkesmod/wrappers/wrapperstructs.h"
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

  // Runs `theLambda` (copied) on the game thread at its next tick, in the
  // order handed over, unless the plug-in is unloaded first; never on the
  // caller's thread, and on the game thread itself also at the next tick.
  // The one call that may come from any thread: the render thread's page
  // hands every game function over this way.
  void Execute(std::function<void(GameWrapper*)> theLambda);

  // Draws with `callback` (copied) on the game's canvas every frame, on the
  // game thread, until UnregisterDrawables or until the plug-in is unloaded.
  void RegisterDrawable(std::function<void(CanvasWrapper)> callback);
  // Ends every drawable of this plug-in.
  void UnregisterDrawables();

  // The screen's size in pixels.
  Vector2 GetScreenSize();

  // Whether the player is in a game, not in the menus.
  bool IsInGame();

  // The platform's folder for plug-ins' files, by its full name without a
  // closing separator (%APPDATA%\bakkesmod\bakkesmod\data); a plug-in keeps
  // its own in a folder of its name there.
  std::wstring GetDataFolderW();

 private:
  kestav::sdk::HostSession* session_;
  kestav::sdk::PluginId owner_;
};
