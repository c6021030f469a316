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
struct Notice;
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
  // watch's number, 0 when there is no folder to watch. `holdSeconds` is
  // what the keys are held, for the advice when no picture comes.
  std::uint32_t startSavedCheck(const kestav::KeySequence& keys, float holdSeconds);
  // The keys of watch `check` are out: its time starts, and the looks.
  void keysSent(std::uint32_t check);
  // The game's timer, every half second while a watch waits: looks once.
  void pollSavedChecks();
  // Looks once, without waiting, into every watch whose keys are out, the
  // oldest first, and answers each that found its picture or cannot watch.
  void lookAtSavedChecks();
  // Watch `check`'s time is up: a last look, a little more time for a
  // picture still being written, then the answer.
  void endSavedCheck(std::uint32_t check);
  // One line in the console, in full, and its short form on a notice over
  // the game.
  void tell(const std::string& text, const kestav::Notice& notice);
  // screenshot_folder was set: says whether it can be watched.
  void onFolderChanged();

  struct HeldKey {
    std::uint8_t virtualKey;
    std::uint8_t scanCode;
  };
  std::vector<HeldKey> heldKeys_;
  // A key sequence is under way (its holds still running); the ones asked
  // for meanwhile wait their turn, so that every press is a new one.
  bool sequenceRunning_ = false;
  std::uint32_t sequencesWaiting_ = 0;

  // One watch for each key sequence sent while screenshot_folder was set,
  // each with its own answer.
  struct SavedWatch {
    std::uint32_t number;
    std::unique_ptr<kestav::SavedCheck> check;
    const char* hotKey;
    bool keysHeld;
    bool keysOut = false;
    bool lastLook = false;
  };
  std::vector<SavedWatch> savedWatches_;
  // Pictures an older watch already answered with, by full name, so that a
  // newer one does not claim them too; kept while any watch is open.
  std::vector<std::string> picturesAnswered_;
  std::uint32_t lastSavedWatch_ = 0;
  bool pollPending_ = false;
};
