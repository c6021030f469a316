// What the plug-in and the host share: the capture window's hours and the
// names of the capture mode's variable and of the plug-in's commands.
// Made from KestavAutoScreenshot.json, the one place these facts are written,
// by cmake -P cmake/PluginFacts.cmake; every configure checks it.
// clang-format off
#pragma once

#include "CaptureMode.h"

namespace kestav {

inline constexpr int kSummerCaptureHour = 2;
inline constexpr int kWinterCaptureHour = 3;
inline constexpr double kDefaultTestSeconds = 3.0;
inline constexpr double kLongestTestSeconds = 60.0;
inline constexpr const char* kCaptureModeVariable = "autoscreenshot_enabled";
inline constexpr const char* kTestCommand = "autoscreenshot_test";
inline constexpr const char* kNextCommand = "autoscreenshot_next";
inline constexpr const char* kFindFolderCommand = "autoscreenshot_findfolder";

// The capture modes, each the row a value picks.
inline constexpr CaptureMode kCaptureModes[] = {
    {1.0F, false, 1.0F, true, 127},
    {2.0F, true, 3.0F, false, 20},
    {4.0F, false, 4.0F, false, 32},
};
// What the modes capture, in words.
inline constexpr const char* kCaptureModesInWords = "1 captures every match end, 4 Fridays, any other value up to 3 Tuesdays and Thursdays";

}  // namespace kestav
