// The plug-in object: captures a screenshot after a match end, by the rules
// its three console variables set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bakkesmod/plugin/bakkesmodplugin.h"

namespace kestav {
struct KeySequence;
struct SeasonInstants;
class SavedCheck;
}  // namespace kestav

// The game function whose call marks the moment a match has a winner.
inline constexpr const char* kMatchWinnerEvent =
    "Function TAGame.GameEvent_Soccar_TA.OnMatchWinnerSet";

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

  // Sends the key sequence that the button setting chooses, each press held
  // for screenshot_hold milliseconds, and then, when screenshot_folder names
  // a folder, watches it for the screenshot tool's new picture.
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

  KestavAutoScreenshot();
  ~KestavAutoScreenshot();
  KestavAutoScreenshot(const KestavAutoScreenshot&) = delete;
  KestavAutoScreenshot& operator=(const KestavAutoScreenshot&) = delete;

 private:
  // Logs the three lines every match end logs: the current time and the
  // season's two change instants.
  void logSeasonInstants(const kestav::SeasonInstants& instants);
  // Sends the events of `keys` from `first` on. With a hold, a press whose
  // release comes next is the last event now: the rest follows on the
  // game's timer. `check` is the saved check these keys belong to (0: none).
  void sendKeySteps(const kestav::KeySequence& keys, std::size_t first, float holdSeconds,
                    std::uint32_t check);
  // One key event, remembered while its key is down.
  void sendKeyEvent(std::uint8_t virtualKey, std::uint8_t scanCode, std::uint32_t flags);
  // Releases every key this plug-in holds down, the last pressed first.
  void releaseHeldKeys();

  // Starts watching screenshot_folder before the keys go out; returns the
  // check's number, 0 when there is no folder to watch.
  std::uint32_t startSavedCheck(const kestav::KeySequence& keys);
  // The keys of check `check` are out: its polls start.
  void keysSent(std::uint32_t check);
  // Looks once, without waiting, for the check's new file; says what it
  // found, or looks again later until 10 seconds have passed.
  void pollSavedCheck(std::uint32_t check, int poll);
  // One line in the console and the same on a notice over the game.
  void tell(const std::string& text);
  // screenshot_folder was set: says whether it can be watched.
  void onFolderChanged();

  struct HeldKey {
    std::uint8_t virtualKey;
    std::uint8_t scanCode;
  };
  std::vector<HeldKey> heldKeys_;
  // The one pending saved check; a newer key sequence replaces it.
  std::unique_ptr<kestav::SavedCheck> savedCheck_;
  std::uint32_t lastSavedCheck_ = 0;
};
