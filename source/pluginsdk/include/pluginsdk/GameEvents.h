// The game functions the stand-in game runs, by the names the game gives
// them: a plug-in hooks them by these names.
#pragma once

namespace kestav::sdk {

// Called the moment a match has a winner.
inline constexpr const char* kMatchWinnerSetEvent =
    "Function TAGame.GameEvent_Soccar_TA.OnMatchWinnerSet";

}  // namespace kestav::sdk
