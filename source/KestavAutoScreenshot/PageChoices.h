// The settings page's choices, in the players' words, each with the value
// it sets.
// Made from KestavAutoScreenshot.json, the one place these facts are written,
// by cmake -P cmake/PluginFacts.cmake; every configure checks it.
// clang-format off
#pragma once

#include "SettingTypes.h"

namespace kestav {

inline constexpr PageChoice kCaptureModeChoices[] = {
    {1, "After every match"},
    {2, "Tuesdays and Thursdays"},
    {4, "Fridays"},
};
inline constexpr PageChoice kButtonChoices[] = {
    {0, "F12"},
    {1, "F9"},
    {2, "Game Bar (Windows+Alt+Print Screen)"},
    {3, "Print Screen"},
};
// The modes that keep to the capture window.
inline constexpr const char* kWindowModesInWords = "Tuesdays and Thursdays, and Fridays";

}  // namespace kestav
