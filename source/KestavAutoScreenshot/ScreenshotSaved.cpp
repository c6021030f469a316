// Did the screenshot tool save a picture? After the keys, the plug-in looks
// in screenshot_folder for a new file, on the game's timer and without ever
// waiting, and tells the player what it found.
#include <memory>
#include <string>
#include <utility>

#include "KestavAutoScreenshot.h"
#include "KeySequence.h"
#include "SavedCheck.h"
#include "Settings.h"
#include "Version.h"

namespace {

// How often the folder is asked, and for how long: a tool saves within a
// second or two, and a player reads the answer while the result is still on
// the screen.
constexpr float kPollSeconds = 0.5F;
constexpr int kPolls = 20;
constexpr int kWatchSeconds = 10;
static_assert(kPollSeconds * kPolls == kWatchSeconds);

}  // namespace

KestavAutoScreenshot::KestavAutoScreenshot() = default;
KestavAutoScreenshot::~KestavAutoScreenshot() = default;

std::uint32_t KestavAutoScreenshot::startSavedCheck(const kestav::KeySequence& keys) {
  const std::string folder =
      kestav::folderName(cvarManager->getCvar(kestav::kFolder.name).getStringValue());
  if (folder.empty()) return 0;
  // A newer sequence's check answers for both: one answer, not two.
  savedCheck_ = std::make_unique<kestav::SavedCheck>(folder, keys.hotKey);
  if (++lastSavedCheck_ == 0) ++lastSavedCheck_;
  return lastSavedCheck_;
}

void KestavAutoScreenshot::keysSent(std::uint32_t check) {
  if (check == 0 || check != lastSavedCheck_ || !savedCheck_) return;
  // The answer comes after the keys, never before, so it is never in the
  // picture.
  gameWrapper->SetTimeout([this, check](GameWrapper* /*game*/) { pollSavedCheck(check, 1); },
                          kPollSeconds);
}

void KestavAutoScreenshot::pollSavedCheck(std::uint32_t check, int poll) {
  if (check != lastSavedCheck_ || !savedCheck_) return;
  const kestav::SavedCheck& saved = *savedCheck_;
  if (const std::optional<std::string>& problem = saved.problem()) {
    tell("Screenshot not checked: " + *problem);
  } else if (const std::optional<std::string> name = savedCheck_->newFile()) {
    tell(name->empty() ? "Screenshot saved: a new file in " + saved.folder()
                       : "Screenshot saved: " + *name);
  } else if (poll < kPolls) {
    gameWrapper->SetTimeout(
        [this, check, poll](GameWrapper* /*game*/) { pollSavedCheck(check, poll + 1); },
        kPollSeconds);
    return;
  } else {
    const std::string keys = saved.hotKey();
    tell("No new file in " + saved.folder() + " " + std::to_string(kWatchSeconds) +
         " s after the keys (" + keys +
         "): is your screenshot tool running, and does it listen "
         "for " +
         keys + "?");
  }
  savedCheck_.reset();
}

void KestavAutoScreenshot::tell(const std::string& text) {
  cvarManager->log(text);
  gameWrapper->Toast(KESTAV_AUTOSCREENSHOT_NAME, text);
}

void KestavAutoScreenshot::onFolderChanged() {
  const std::string folder =
      kestav::folderName(cvarManager->getCvar(kestav::kFolder.name).getStringValue());
  if (folder.empty()) {
    cvarManager->log(std::string(kestav::kFolder.name) + ": empty, screenshots are not checked");
  } else if (const std::optional<std::string> problem = kestav::folderProblem(folder)) {
    cvarManager->log(std::string(kestav::kFolder.name) + ": " + *problem +
                     "; screenshots cannot be checked there");
  } else {
    cvarManager->log(std::string(kestav::kFolder.name) +
                     ": after the keys, the plug-in looks for a new file in " + folder);
  }
}
