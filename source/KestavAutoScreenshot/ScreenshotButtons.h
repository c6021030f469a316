// The screenshot buttons: the words for each, and the keys it sends.
// Made from KestavAutoScreenshot.json, the one place these facts are written,
// by cmake -P cmake/PluginFacts.cmake; every configure checks it.
// clang-format off
#pragma once

#include <iterator>

#include "KeySequence.h"
#include "Platform.h"

namespace kestav {

inline constexpr KeyStep kButton0Steps[] = {
    {VK_F12, VK_F12, kPress},
    {VK_F12, VK_F12, kRelease}};
inline constexpr KeyStep kButton1Steps[] = {
    {VK_F9, VK_F9, kPress},
    {VK_F9, VK_F9, kRelease}};
inline constexpr KeyStep kButton2Steps[] = {
    {VK_LWIN, VK_LWIN, kPress},
    {kLayoutG, 0, kPress},
    {kLayoutG, 0, kRelease},
    {VK_LWIN, VK_LWIN, kRelease},
    {VK_LWIN, VK_LWIN, kPress},
    {VK_MENU, 0, kPress},
    {VK_SNAPSHOT, 0, kPress},
    {VK_SNAPSHOT, 0, kRelease},
    {VK_MENU, 0, kRelease},
    {VK_LWIN, VK_LWIN, kRelease}};
inline constexpr KeyStep kButton3Steps[] = {
    {VK_SNAPSHOT, VK_SNAPSHOT, kPress},
    {VK_SNAPSHOT, VK_SNAPSHOT, kRelease}};

// A value that no row has sends the first row's keys.
inline constexpr ScreenshotButton kButtons[] = {
    {0, "F12",
     {kButton0Steps, std::size(kButton0Steps), "F12"}},
    {1, "F9",
     {kButton1Steps, std::size(kButton1Steps), "F9"}},
    {2, "Windows+G, then Windows+Alt+Print Screen (the Game Bar)",
     {kButton2Steps, std::size(kButton2Steps), "Windows+Alt+Print Screen"}},
    {3, "Print Screen",
     {kButton3Steps, std::size(kButton3Steps), "Print Screen"}},
};

}  // namespace kestav
