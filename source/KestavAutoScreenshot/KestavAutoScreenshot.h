// The plug-in object: captures a screenshot after a match end, by the rules
// its three console variables set.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bakkesmod/plugin/bakkesmodplugin.h"

// The game function whose call marks the moment a match has a winner.
inline constexpr const char* kMatchWinnerEvent =
    "Function TAGame.GameEvent_Soccar_TA.OnMatchWinnerSet";

// The plug-in's console commands.
inline constexpr const char* kTestCommand = "autoscreenshot_test";
inline constexpr const char* kNextCommand = "autoscreenshot_next";

class KestavAutoScreenshot final : public BakkesMod::Plugin::BakkesModPlugin {
 public:
  // Registers the console variables and commands, and subscribes to the
  // match-winner event.
  void onLoad() override;
  // Ends the subscription and removes the commands; the console variables
  // stay.
  void onUnload() override;

  // A match has a winner: logs the season lines, and schedules the screenshot
  // keys when the capture mode, weekday and hour say so.
  void onMatchWinnerSet(std::string eventName);

  // 0 when the current UTC date lies from the Sunday after March 8 up to the
  // day before the Sunday after November 1, else 1. Logs the three instants
  // it compares.
  std::int32_t seasonHourOffset();

  // Sends the key sequence that the button setting chooses.
  void sendScreenshotKeys();

  // `autoscreenshot_test [SECONDS]`, the command's words: logs which keys go
  // out and when, and sends them after SECONDS (default 3, 0 to 60), whatever
  // the capture mode, weekday and hour. Anything else gets a usage line.
  void onTestCommand(std::vector<std::string> words);
  // `autoscreenshot_next`: logs when the next match end will be captured, by
  // the capture rule, looking ahead 8 days.
  void onNextCommand(std::vector<std::string> words);

  // The capture delay in whole seconds, as last scheduled.
  std::int32_t screenshotDelay = 0;
  // The key-sequence code, as last sent.
  std::int32_t screenshotButton = 0;
};
