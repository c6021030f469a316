// Did the screenshot tool save a picture? After the keys, the plug-in looks
// in screenshot_folder for a new, finished picture, on the game's timer and
// without ever waiting, and tells the player what it found.
#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "KestavAutoScreenshot.h"
#include "KeySequence.h"
#include "Notice.h"
#include "SavedCheck.h"
#include "Settings.h"
#include "Version.h"

namespace {

// How often the folder is asked, and for how long: a tool saves within a
// second or two, and a player reads the answer while the result is still on
// the screen. The watch's end is one timeout of its own, so that the looks'
// small delays do not add up.
constexpr float kPollSeconds = 0.5F;
constexpr int kWatchSeconds = 10;
// A picture that began within the watch but is still being written at its
// end gets this much longer to finish.
constexpr int kLastLookSeconds = 5;
constexpr const char* kMoreInConsole = "More in the console (F6).";

std::string sizeText(const kestav::SavedPicture& picture) {
  if (!picture.size) return {};
  return std::to_string(picture.size->width) + "x" + std::to_string(picture.size->height);
}

// Names as a player reads them: "a", "a and b", "a, b and 2 more".
std::string listOf(const kestav::SavedCheck::OtherFiles& files) {
  constexpr std::size_t kNamed = 2;
  std::string text;
  const std::size_t named = std::min(files.named.size(), kNamed);
  for (std::size_t index = 0; index < named; ++index) {
    if (index > 0) text += index + 1 == named && files.count == named ? " and " : ", ";
    text += files.named[index];
  }
  if (files.count > named) text += " and " + std::to_string(files.count - named) + " more";
  return text;
}

}  // namespace

KestavAutoScreenshot::KestavAutoScreenshot() = default;
KestavAutoScreenshot::~KestavAutoScreenshot() = default;

std::uint32_t KestavAutoScreenshot::startSavedCheck(const kestav::KeySequence& keys,
                                                    float holdSeconds) {
  const std::string folder =
      kestav::folderName(cvarManager->getCvar(kestav::kFolder.name).getStringValue());
  if (folder.empty()) return 0;
  if (++lastSavedWatch_ == 0) ++lastSavedWatch_;
  savedWatches_.push_back({lastSavedWatch_, std::make_unique<kestav::SavedCheck>(folder),
                           keys.hotKey, holdSeconds > 0.0F});
  return lastSavedWatch_;
}

void KestavAutoScreenshot::keysSent(std::uint32_t check) {
  const auto watch = std::find_if(savedWatches_.begin(), savedWatches_.end(),
                                  [&](const SavedWatch& w) { return w.number == check; });
  if (check == 0 || watch == savedWatches_.end()) return;
  watch->keysOut = true;
  gameWrapper->SetTimeout([this, check](GameWrapper* /*game*/) { endSavedCheck(check); },
                          static_cast<float>(kWatchSeconds));
  // The answer comes after the keys, never before, so it is never in the
  // picture.
  if (!pollPending_) {
    pollPending_ = true;
    gameWrapper->SetTimeout([this](GameWrapper* /*game*/) { pollSavedChecks(); }, kPollSeconds);
  }
}

void KestavAutoScreenshot::pollSavedChecks() {
  pollPending_ = false;
  lookAtSavedChecks();
  const bool waiting = std::any_of(savedWatches_.begin(), savedWatches_.end(),
                                   [](const SavedWatch& w) { return w.keysOut; });
  if (waiting) {
    pollPending_ = true;
    gameWrapper->SetTimeout([this](GameWrapper* /*game*/) { pollSavedChecks(); }, kPollSeconds);
  }
}

void KestavAutoScreenshot::lookAtSavedChecks() {
  for (auto watch = savedWatches_.begin(); watch != savedWatches_.end();) {
    if (!watch->keysOut) {
      ++watch;
      continue;
    }
    const kestav::SavedCheck& check = *watch->check;
    if (const std::optional<kestav::FolderProblem>& problem = check.problem()) {
      tell("Screenshot not checked: " + problem->said,
           {kestav::kToastWarning, {"Screenshot not checked:", problem->brief, kMoreInConsole}});
    } else if (const std::optional<kestav::SavedPicture> picture =
                   watch->check->poll(picturesAnswered_)) {
      picturesAnswered_.push_back(kestav::withinFolder(check.folder(), picture->name));
      const std::string size = sizeText(*picture);
      tell("Screenshot saved: " + picture->name + (size.empty() ? "" : " (" + size + ")"),
           {kestav::kToastOk,
            {size.empty() ? "Screenshot saved:" : "Screenshot saved (" + size + "):",
             picture->name}});
    } else {
      ++watch;
      continue;
    }
    watch = savedWatches_.erase(watch);
  }
  if (savedWatches_.empty()) picturesAnswered_.clear();
}

void KestavAutoScreenshot::endSavedCheck(std::uint32_t check) {
  lookAtSavedChecks();
  const auto watch = std::find_if(savedWatches_.begin(), savedWatches_.end(),
                                  [&](const SavedWatch& w) { return w.number == check; });
  if (watch == savedWatches_.end()) return;
  kestav::SavedCheck& saved = *watch->check;
  const std::string writing = saved.pictureBeingWritten();
  if (!writing.empty() && !watch->lastLook) {
    watch->lastLook = true;
    gameWrapper->SetTimeout([this, check](GameWrapper* /*game*/) { endSavedCheck(check); },
                            static_cast<float>(kLastLookSeconds));
    return;
  }
  const std::string seconds =
      std::to_string(kWatchSeconds + (watch->lastLook ? kLastLookSeconds : 0)) + " s";
  const std::string keys = watch->hotKey;
  const std::string& folder = saved.folder();
  if (const std::optional<kestav::FolderProblem> gone = saved.folderGone()) {
    tell("Screenshot not checked: " + gone->said,
         {kestav::kToastWarning, {"Screenshot not checked:", gone->brief, kMoreInConsole}});
  } else if (!writing.empty()) {
    tell("Screenshot not finished: " + writing + " in " + folder + " was still being written " +
             seconds + " after the keys (" + keys + ")",
         {kestav::kToastWarning,
          {"Screenshot not finished " + seconds + " after the keys:", writing, kMoreInConsole}});
  } else {
    std::string said =
        "No new picture in " + folder + " " + seconds + " after the keys (" + keys + ").";
    kestav::Notice notice{kestav::kToastWarning,
                          {"No new picture " + seconds + " after the keys."}};
    // The likeliest fix first: a tool that polls the keyboard misses a press
    // that is not held.
    if (!watch->keysHeld) {
      said +=
          " A tool that polls the keyboard, as OBS Studio does, hears the keys only with "
          "screenshot_hold 100.";
      notice.lines.emplace_back("A tool that polls keys (OBS) needs");
      notice.lines.emplace_back("screenshot_hold 100. " + std::string(kMoreInConsole));
    }
    const kestav::SavedCheck::OtherFiles others = saved.otherFiles();
    if (others.count > 0) {
      said += " Files of other kinds were written there (" + listOf(others) + "), but no picture.";
      if (notice.lines.size() < kestav::kNoticeLines) {
        notice.lines.push_back("Only other files: " + listOf(others));
      }
    }
    if (saved.overflowed()) {
      said +=
          " So many files changed at once that Windows could not name them all: one may "
          "have been the picture.";
    }
    said += " Is your screenshot tool running, and does it listen for " + keys +
            "? It may save somewhere other than " + folder + " (its subfolders are watched too).";
    if (notice.lines.size() == 1)
      notice.lines.emplace_back("Is the tool on, saving to this folder?");
    if (notice.lines.size() < kestav::kNoticeLines) notice.lines.emplace_back(kMoreInConsole);
    tell(said, notice);
  }
  savedWatches_.erase(watch);
  if (savedWatches_.empty()) picturesAnswered_.clear();
}

void KestavAutoScreenshot::tell(const std::string& text, const kestav::Notice& notice) {
  cvarManager->log(text);
  const bool ok = notice.type == kestav::kToastOk;
  gameWrapper->Toast(KESTAV_AUTOSCREENSHOT_NAME, kestav::noticeText(notice), "default",
                     ok ? kestav::kSavedNoticeSeconds : kestav::kWarningNoticeSeconds, notice.type,
                     kestav::kNoticeWidth, kestav::kNoticeHeight);
}

void KestavAutoScreenshot::onFolderChanged() {
  const std::string folder =
      kestav::folderName(cvarManager->getCvar(kestav::kFolder.name).getStringValue());
  if (folder.empty()) {
    cvarManager->log(std::string(kestav::kFolder.name) + ": empty, screenshots are not checked");
  } else if (const std::optional<kestav::FolderProblem> problem = kestav::folderProblem(folder)) {
    cvarManager->log(std::string(kestav::kFolder.name) + ": " + problem->said +
                     "; screenshots cannot be checked there");
  } else {
    cvarManager->log(std::string(kestav::kFolder.name) +
                     ": after the keys, the plug-in looks for a new picture in " + folder +
                     " and its subfolders");
  }
}
