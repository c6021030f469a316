// The plug-in object: captures a screenshot after a match end, by the rules
// its three console variables set.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "bakkesmod/plugin/PluginSettingsWindow.h"
#include "bakkesmod/plugin/bakkesmodplugin.h"
#include "bakkesmod/plugin/pluginwindow.h"
#include "bakkesmod/wrappers/canvaswrapper.h"

namespace kestav {
struct KeySequence;
struct KeyStep;
struct Notice;
struct PageChoice;
struct PageSlider;
class PageBoard;
struct SeasonInstants;
struct WatchAnswer;
class WatchDesk;
class FrameGrab;
struct FrameTaken;
template <typename Answer>
class FolderWorker;
}  // namespace kestav

// The platform's switch for its notices: off by default, and with it off
// the platform shows none.
inline constexpr const char* kNoticesVariable = "cl_notifications_enabled_beta";

// The game function whose call marks the moment a match has a winner.
inline constexpr const char* kMatchWinnerEvent =
    "Function TAGame.GameEvent_Soccar_TA.OnMatchWinnerSet";

class KestavAutoScreenshot final : public BakkesMod::Plugin::BakkesModPlugin,
                                   public BakkesMod::Plugin::PluginSettingsWindow,
                                   public BakkesMod::Plugin::PluginWindow {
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
  // `autoscreenshot_findfolder`: a test screenshot now, watched for in every
  // place a common screenshot tool saves into; says which got the picture,
  // and sets screenshot_folder to it when it is empty.
  void onFindFolderCommand(const std::vector<std::string>& words);

  // The page in the platform's settings window, drawn on the render thread
  // from what the game's thread last left on the page's board; each change
  // goes to the game's thread through Execute.
  void RenderSettings() override;
  std::string GetPluginName() override;
  // The platform's ImGui context, which the page and the overlay draw
  // into; the platform calls it before the first frame.
  void SetImGuiContext(uintptr_t ctx) override;

  // The overlay the plug-in's own picture is taken in: open while a
  // picture is wanted, drawing nothing and taking no input. Its Render runs
  // on the render thread, inside the platform's ImGui frame, and only hands
  // the frame's copy on (OwnPicture.h).
  void Render() override;
  std::string GetMenuName() override;
  std::string GetMenuTitle() override;
  bool ShouldBlockInput() override;
  bool IsActiveOverlay() override;
  void OnOpen() override;
  void OnClose() override;

  // Waits until the plug-in's own thread has done the work handed to it:
  // for tests, which drive the game's clock faster than time passes. The
  // game's thread never calls it.
  void finishOwnWork();

  // The capture delay in whole seconds, as last scheduled.
  std::int32_t screenshotDelay = 0;
  // The key-sequence code, as last sent.
  std::int32_t screenshotButton = 0;

  KestavAutoScreenshot();
  ~KestavAutoScreenshot() override;
  KestavAutoScreenshot(const KestavAutoScreenshot&) = delete;
  KestavAutoScreenshot& operator=(const KestavAutoScreenshot&) = delete;

 private:
  struct PageEdits;
  // The page's controls: each change is handed to the game's thread.
  template <std::size_t count>
  void choiceFromPage(const char* label, const char* name, std::int32_t value,
                      const kestav::PageChoice (&choices)[count]);
  void sliderFromPage(const char* label, const char* name, std::int32_t value, float max,
                      kestav::PageSlider& slider);
  void setFromPage(const char* name, int value);
  void commandFromPage(const char* command);
  // The game's thread: what the page shows, from the console variables.
  void refreshPage();
  // An answer about a screenshot: on the page, with its time, and on the
  // game's canvas when the platform shows no notices.
  void showAnswer(const std::string& text, const kestav::Notice& notice);
  bool noticesOn();
  // The game's canvas, every frame: the last answer, for the notice's time,
  // when the platform's notices are off; nothing while keys are out.
  void drawCanvasNotice(CanvasWrapper canvas);

  // Logs the three lines every match end logs: the current time and the
  // season's two change instants.
  void logSeasonInstants(const kestav::SeasonInstants& instants);
  // Sends the key sequence that the button setting chooses, for watch
  // `watch` (0: a watch of its own when screenshot_folder is set), unless
  // another sequence is under way: then it waits its turn.
  void sendSequence(std::uint32_t watch);
  // Sends the events of `keys` from `first` on. With a hold, a press whose
  // release comes next is the last event now: the rest follows on the
  // game's timer. `check` is the watch these keys belong to (0: none).
  void sendKeySteps(const kestav::KeySequence& keys, std::size_t first, float holdSeconds,
                    std::uint32_t check);
  // The sequence is over: the next one waiting goes, after a pause when
  // keys are held, so that its first press is a new one.
  void sequenceDone(float holdSeconds);
  // One step of a sequence, its key remembered while it is down. A release
  // sends the key its press sent: the G of the layout at the press, though
  // the player changed the layout while it was held.
  void sendKeyStep(const kestav::KeyStep& step);
  // Releases every key this plug-in holds down, the last pressed first.
  void releaseHeldKeys();

  // Hands a watch of screenshot_folder to the plug-in's thread before the
  // keys go out; returns the watch's number, 0 when there is no folder to
  // watch. `holdSeconds` is what the keys are held, for the advice.
  std::uint32_t startSavedCheck(const kestav::KeySequence& keys, float holdSeconds);
  // The keys of watch `check` are out: its time starts, and the looks.
  void keysSent(std::uint32_t check);
  // The game's timer runs every half second while the plug-in's thread has
  // work whose answer is awaited.
  void keepPolling();
  // The game's timer: takes the answers given, and asks for the next look.
  void pollSavedChecks();
  void takeAnswer(const kestav::WatchAnswer& answer);
  // One line in the console, in full, and its short form on a notice over
  // the game.
  void tell(const std::string& text, const kestav::Notice& notice);
  // screenshot_folder was set: says whether it can be watched.
  void onFolderChanged();

  // The keys are going out: with screenshot_own on, the plug-in's own
  // picture of the next frame is asked for, and its overlay opened.
  void wantOwnPicture();
  // The game's timer: frames the render thread copied go to the plug-in's
  // thread to be written, failures are told, and a frame that never came
  // is given up.
  void takeOwnPictures();
  void ownPictureTaken(kestav::FrameTaken& taken);
  // No picture is awaited any more: the overlay closes.
  void closeOwnPictureWindow();

  struct HeldKey {
    std::uint8_t stepKey;     // as the sequence names it (kLayoutG for the layout's G)
    std::uint8_t virtualKey;  // as it was sent
    std::uint8_t scanCode;
  };
  std::vector<HeldKey> heldKeys_;
  // A key sequence is under way (its holds, or the pause after them, still
  // running); the ones asked for meanwhile wait their turn, each with its
  // watch (0: one of its own), so that every press is a new one.
  bool sequenceRunning_ = false;
  std::deque<std::uint32_t> sequencesWaiting_;
  // The system's file time of the running sequence's first key.
  std::uint64_t keysTime_ = 0;

  // The plug-in's own thread's side of the watches; only its jobs touch it.
  // Declared before the thread, so that the thread has ended before it goes.
  std::unique_ptr<kestav::WatchDesk> desk_;
  std::unique_ptr<kestav::FolderWorker<kestav::WatchAnswer>> worker_;
  // The watches whose answer the game's thread awaits, and the folder
  // checks.
  std::vector<std::uint32_t> watchesAwaited_;
  std::uint32_t folderChecksAwaited_ = 0;
  std::uint32_t lastSavedWatch_ = 0;
  bool pollPending_ = false;

  // The own picture: the render thread's side, the pictures awaited (their
  // number, and when they were asked for on the machine's clock), and the
  // word to the plug-in's thread that an unload has begun.
  std::unique_ptr<kestav::FrameGrab> grab_;
  struct PictureAwaited {
    std::uint32_t number;
    std::uint64_t askedMillis;
    bool frameTaken;
  };
  std::vector<PictureAwaited> picturesAwaited_;
  std::uint32_t lastPicture_ = 0;
  bool pictureWindowOpen_ = false;
  std::shared_ptr<std::atomic<bool>> picturesCancelled_;

  // What the page shows, written by the game's thread, read by the render
  // thread; and what the page holds while the player edits, the render
  // thread's alone.
  std::unique_ptr<kestav::PageBoard> page_;
  std::unique_ptr<PageEdits> edits_;
  // The answer shown on the game's canvas while the platform's notices are
  // off, and which answer it is, so that an older one's end leaves a newer
  // one up.
  std::vector<std::string> canvasLines_;
  std::uint8_t canvasType_ = 0;
  std::uint32_t canvasNumber_ = 0;
};
