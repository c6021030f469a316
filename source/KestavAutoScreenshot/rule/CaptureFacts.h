// What the plug-in and the host share: the capture window's hours and the
// names of the capture mode's variable and of the plug-in's commands.
// Made from KestavAutoScreenshot.json, the one place these facts are written,
// by cmake -P cmake/PluginFacts.cmake; every configure checks it.
// clang-format off
#pragma once

namespace kestav {

inline constexpr int kSummerCaptureHour = 2;
inline constexpr int kWinterCaptureHour = 3;
inline constexpr double kDefaultTestSeconds = 3.0;
inline constexpr double kLongestTestSeconds = 60.0;
inline constexpr const char* kCaptureModeVariable = "autoscreenshot_enabled";
inline constexpr const char* kTestCommand = "autoscreenshot_test";
inline constexpr const char* kNextCommand = "autoscreenshot_next";

}  // namespace kestav
