// Where the common screenshot tools save, on this user's computer: the
// places the plug-in watches to find the player's folder.
#pragma once

#include <string>
#include <vector>

namespace kestav {

// A place a tool saves into, and the tool, in words.
struct ScreenshotPlace {
  std::string folder;
  std::string tool;
};

// The places that exist, the narrowest first (a place inside another comes
// before it): the Game Bar's Captures and NVIDIA's Rocket League folder in
// Videos, Windows' Screenshots folder, Steam's screenshots of this game for
// each of its accounts, ShareX's Screenshots in Documents, and Videos itself
// (OBS Studio's default). Asks the system, and lists only Steam's folder of
// accounts, never a folder of pictures.
std::vector<ScreenshotPlace> screenshotPlaces();

// The user's Videos folder, as the system names it; empty when it has none.
std::string videosFolder();

}  // namespace kestav
