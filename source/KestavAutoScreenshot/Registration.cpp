// What the plug-in registers with the platform when it is loaded, and takes
// back when it is unloaded: its console variables and commands, and its
// subscription to the match-winner event.
#include <string>
#include <utility>
#include <vector>

#include "ConsoleValue.h"
#include "FolderWorker.h"
#include "KestavAutoScreenshot.h"
#include "OwnPicture.h"
#include "SavedWatch.h"
#include "Settings.h"
#include "WatchDesk.h"
#include "bakkesmod/wrappers/canvaswrapper.h"
#include "rule/CaptureFacts.h"

void KestavAutoScreenshot::onLoad() {
  // Every variable of the table: a number from 0 to its largest value, or
  // text with no bounds.
  for (const kestav::AnySetting& setting : kestav::kAllSettings) {
    cvarManager->registerCvar(setting.name, setting.defaultText, setting.description, true,
                              setting.bounded, 0.0F, setting.bounded, setting.max, true);
  }
  // The change callbacks hold only this object's address: the platform
  // drops them with the plug-in's variables. The page follows every
  // setting, and the platform's notices switch.
  cvarManager->getCvar(kestav::kFolder.name)
      .addOnValueChanged([this](const std::string& /*before*/, const CVarWrapper& /*folder*/) {
        onFolderChanged();
      });
  for (const kestav::AnySetting& setting : kestav::kAllSettings) {
    cvarManager->getCvar(setting.name)
        .addOnValueChanged(
            [this](const std::string& /*before*/, const CVarWrapper& /*now*/) { refreshPage(); });
  }
  cvarManager->getCvar(kNoticesVariable)
      .addOnValueChanged(
          [this](const std::string& /*before*/, const CVarWrapper& /*now*/) { refreshPage(); });
  refreshPage();
  gameWrapper->RegisterDrawable([this](CanvasWrapper canvas) { drawCanvasNotice(canvas); });
  // Like the event callback below, the commands hold only this object's
  // address: the host drops them when the plug-in is unloaded.
  cvarManager->registerNotifier(
      kestav::kTestCommand,
      [this](std::vector<std::string> words) { onTestCommand(std::move(words)); },
      "take a test screenshot: the key sequence after SECONDS (default " +
          kestav::formatNumber(kestav::kDefaultTestSeconds) + "), whatever the mode",
      PERMISSION_ALL);
  cvarManager->registerNotifier(
      kestav::kNextCommand,
      [this](std::vector<std::string> words) { onNextCommand(std::move(words)); },
      "say when the next match end will be captured", PERMISSION_ALL);
  cvarManager->registerNotifier(
      kestav::kFindFolderCommand,
      [this](const std::vector<std::string>& words) { onFindFolderCommand(words); },
      "find your screenshot tool's folder: a test screenshot now, watched for where the common "
      "tools save",
      PERMISSION_ALL);
  // The callback holds only this object's address: the host drops it when
  // the plug-in is unloaded, before the object can go away.
  gameWrapper->HookEvent(kMatchWinnerEvent,
                         [this](std::string eventName) { onMatchWinnerSet(std::move(eventName)); });
}

void KestavAutoScreenshot::onUnload() {
  gameWrapper->UnhookEvent(kMatchWinnerEvent);
  gameWrapper->UnregisterDrawables();
  canvasLines_.clear();
  cvarManager->removeNotifier(kestav::kTestCommand);
  cvarManager->removeNotifier(kestav::kNextCommand);
  cvarManager->removeNotifier(kestav::kFindFolderCommand);
  // The host drops the pending key-ups and polls: no key stays down, and no
  // watch stays open. The plug-in's own thread ends here, not later: nothing
  // of it outlives the unload.
  releaseHeldKeys();
  sequenceRunning_ = false;
  sequencesWaiting_.clear();
  // A picture on its way is given up: the render thread's copy released,
  // and the file being written, if any, taken away by the plug-in's thread
  // before it ends.
  closeOwnPictureWindow();
  grab_->stop();
  picturesCancelled_->store(true);
  picturesAwaited_.clear();
  worker_->stop();
  desk_ = std::make_unique<kestav::WatchDesk>();
  watchesAwaited_.clear();
  folderChecksAwaited_ = 0;
  pollPending_ = false;
}
