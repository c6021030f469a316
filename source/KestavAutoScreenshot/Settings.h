// The plug-in's console variables: the user's whole configuration.
// Made from KestavAutoScreenshot.json, the one place these facts are written,
// by cmake -P cmake/PluginFacts.cmake; every configure checks it.
// clang-format off
#pragma once

#include "SettingTypes.h"

namespace kestav {

inline constexpr Setting kCaptureMode = {"autoscreenshot_enabled", "1", "Enable or Disable the Auto Screenshot Plugin", 4.0F, 1};
inline constexpr Setting kDelay = {"screenshot_delay", "15", "How long to wait before taking screenshot", 60.0F, 15};
inline constexpr Setting kButton = {"screenshot_button", "0", "Keyboard button to send for screenshot", 3.0F, 0};
inline constexpr Setting kHold = {"screenshot_hold", "0", "How long each key stays down, in milliseconds", 500.0F, 0};
inline constexpr TextSetting kFolder = {"screenshot_folder", "", "Folder your screenshot tool saves into, checked after the keys"};
inline constexpr Setting kOwnPicture = {"screenshot_own", "0", "Also save the plug-in's own picture of the game's frame (1) or not (0)", 1.0F, 0};

// Every console variable, in the table's order: the plug-in registers them
// all, and a row added to the table is registered with no other edit.
inline constexpr AnySetting kAllSettings[] = {kCaptureMode, kDelay, kButton, kHold, kFolder, kOwnPicture};

}  // namespace kestav
