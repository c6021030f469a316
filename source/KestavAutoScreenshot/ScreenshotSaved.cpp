// Did the screenshot tool save a picture? The game's thread hands each watch
// to the plug-in's own thread, which does every file-system call, and takes
// the answers on its timer, never waiting for them; it tells the player what
// was found.
#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "ConsoleValue.h"
#include "FolderWorker.h"
#include "KestavAutoScreenshot.h"
#include "KeySequence.h"
#include "Notice.h"
#include "OwnPicture.h"
#include "PageBoard.h"
#include "PageEdits.h"
#include "Platform.h"
#include "SavedWatch.h"
#include "Settings.h"
#include "Version.h"
#include "WatchDesk.h"
#include "rule/CaptureFacts.h"

namespace {

// How often the game's thread asks for a look and takes the answers.
constexpr float kPollSeconds = 0.5F;

// True only for the key alone, one press and one release. The Game Bar's sequence also contains
// Print Screen but has ten steps and begins with the Windows key, so it does not get the clipboard
// advice.
bool isPrintScreen(const kestav::KeySequence& keys) noexcept {
  return keys.count == 2 && keys.steps[0].virtualKey == VK_SNAPSHOT;
}

}  // namespace

// The worker's callback makes one look through the desk and hands each finished answer back to the
// worker, where pollSavedChecks() collects it.
KestavAutoScreenshot::KestavAutoScreenshot()
    : desk_(std::make_unique<kestav::WatchDesk>()),
      worker_(std::make_unique<kestav::FolderWorker<kestav::WatchAnswer>>([this] {
        for (kestav::WatchAnswer& answer : desk_->look()) worker_->answer(std::move(answer));
      })),
      grab_(std::make_unique<kestav::FrameGrab>()),
      picturesCancelled_(std::make_shared<std::atomic<bool>>(false)),
      page_(std::make_unique<kestav::PageBoard>()),
      edits_(std::make_unique<PageEdits>()) {}

// Work given to the worker reaches desk_ and worker_ through `this`, so the worker is stopped here
// in the body, while all members still exist.
KestavAutoScreenshot::~KestavAutoScreenshot() {
  picturesCancelled_->store(true);
  worker_->stop();
  grab_->stop();
}

void KestavAutoScreenshot::finishOwnWork() { worker_->waitUntilIdle(); }

// Returns the new watch's number, or 0 when no folder is set; keysSent() then does nothing, and
// the keys go out without a check.
std::uint32_t KestavAutoScreenshot::startSavedCheck(const kestav::KeySequence& keys,
                                                    float holdSeconds) {
  kestav::WatchRequest request;
  request.folder = kestav::folderName(cvarManager->getCvar(kestav::kFolder.name).getStringValue());
  if (request.folder.empty()) return 0;
  // 0 means "no watch", so the number skips it when it wraps: 4294967295 is followed by 1.
  if (++lastSavedWatch_ == 0) ++lastSavedWatch_;
  request.number = lastSavedWatch_;
  request.hotKey = keys.hotKey;
  request.printScreen = isPrintScreen(keys);
  request.keysHeld = holdSeconds > 0.0F;
  // The request is copied because it is used later on the other thread. Its hotKey pointer stays
  // good, as it names a literal in the button table.
  worker_->post([this, request] { desk_->start(request); });
  watchesAwaited_.push_back(request.number);
  return request.number;
}

void KestavAutoScreenshot::keysSent(std::uint32_t check) {
  if (check == 0) return;
  // Copied on the game's thread, since the next sequence overwrites keysTime_ and the posted work
  // may run after that.
  const std::uint64_t keysTime = keysTime_;
  worker_->post([this, check, keysTime] { desk_->keysOut(check, keysTime); });
  // The answer comes after the keys, never before, so it is never in the
  // picture.
  keepPolling();
}

// Keeps at most one timer pending, however many callers ask, so looks stay half a second apart and
// a watch's count of them stays a measure of time.
void KestavAutoScreenshot::keepPolling() {
  if (pollPending_) return;
  pollPending_ = true;
  gameWrapper->SetTimeout([this](GameWrapper* /*game*/) { pollSavedChecks(); }, kPollSeconds);
}

void KestavAutoScreenshot::pollSavedChecks() {
  // Cleared first, or the keepPolling() below would take this timer for a pending one and polling
  // would stop.
  pollPending_ = false;
  for (const kestav::WatchAnswer& answer : worker_->takeAnswers()) takeAnswer(answer);
  takeOwnPictures();
  // Asked after the answers are taken, so a watch that was just answered causes no further look.
  // What this look finds is collected by a later poll.
  if (!watchesAwaited_.empty()) worker_->ask();
  if (!watchesAwaited_.empty() || folderChecksAwaited_ > 0 || !picturesAwaited_.empty()) {
    keepPolling();
  }
}

void KestavAutoScreenshot::takeAnswer(const kestav::WatchAnswer& answer) {
  // Tested first because `watch` is then a picture's number, which may equal the number of a
  // running watch.
  if (answer.ownPicture) {
    picturesAwaited_.erase(std::remove_if(picturesAwaited_.begin(), picturesAwaited_.end(),
                                          [&answer](const PictureAwaited& picture) {
                                            return picture.number == answer.watch;
                                          }),
                           picturesAwaited_.end());
    tell(answer.said, answer.notice);
    return;
  }
  if (answer.watch == 0) {
    if (folderChecksAwaited_ > 0) --folderChecksAwaited_;
    cvarManager->log(std::string(kestav::kFolder.name) + ": " + answer.said);
    page_->change([&answer](kestav::PageView& view) { view.folderAnswer = answer.said; });
    return;
  }
  const auto awaited = std::find(watchesAwaited_.begin(), watchesAwaited_.end(), answer.watch);
  // An answer nobody waits for is dropped without a word.
  if (awaited == watchesAwaited_.end()) return;
  if (answer.ready) {
    // The places are watched: the folder search's test screenshot goes.
    const std::int32_t button =
        kestav::truncateToInt32(cvarManager->getCvar(kestav::kButton.name).getFloatValue());
    cvarManager->log(answer.said + ". Test screenshot now: " + kestav::keySequenceWords(button));
    // The watch stays in watchesAwaited_, as its final answer is still to come. Passing its number
    // makes sendSequence() use this watch instead of starting a second one.
    sendSequence(answer.watch);
    return;
  }
  watchesAwaited_.erase(awaited);
  tell(answer.said, answer.notice);
  if (!answer.setFolder.empty()) {
    cvarManager->getCvar(kestav::kFolder.name).setValue(answer.setFolder);
  }
}

void KestavAutoScreenshot::tell(const std::string& text, const kestav::Notice& notice) {
  cvarManager->log(text);
  showAnswer(text, notice);
  // The console and showAnswer() get every answer; a notice without lines only skips the toast.
  if (notice.lines.empty()) return;
  const bool ok = notice.type == kestav::kToastOk;
  gameWrapper->Toast(KESTAV_AUTOSCREENSHOT_NAME, kestav::noticeText(notice), "default",
                     ok ? kestav::kSavedNoticeSeconds : kestav::kWarningNoticeSeconds, notice.type,
                     kestav::kNoticeWidth, kestav::kNoticeHeight);
}

// The folder is checked on the worker's thread, and the count keeps the poll going until that
// answer is in. The page's old answer is cleared at once, as it spoke of the previous folder.
void KestavAutoScreenshot::onFolderChanged() {
  const std::string folder =
      kestav::folderName(cvarManager->getCvar(kestav::kFolder.name).getStringValue());
  worker_->post([this, folder] { worker_->answer(desk_->setFolder(folder)); });
  page_->change([](kestav::PageView& view) { view.folderAnswer.clear(); });
  ++folderChecksAwaited_;
  keepPolling();
}

void KestavAutoScreenshot::onFindFolderCommand(const std::vector<std::string>& words) {
  // The first word is the command itself, so more than one means an argument was given, and it
  // takes none.
  if (words.size() > 1) {
    cvarManager->log(std::string("usage: ") + kestav::kFindFolderCommand);
    return;
  }
  const std::int32_t button =
      kestav::truncateToInt32(cvarManager->getCvar(kestav::kButton.name).getFloatValue());
  const kestav::KeySequence& keys = kestav::keySequenceFor(button);
  kestav::WatchRequest request;
  request.folder = kestav::folderName(cvarManager->getCvar(kestav::kFolder.name).getStringValue());
  if (++lastSavedWatch_ == 0) ++lastSavedWatch_;
  request.number = lastSavedWatch_;
  request.hotKey = keys.hotKey;
  request.printScreen = isPrintScreen(keys);
  request.keysHeld = cvarManager->getCvar(kestav::kHold.name).getFloatValue() > 0.0F;
  // Unlike startSavedCheck(), an empty folder is allowed here, since finding one is the purpose.
  request.findFolder = true;
  cvarManager->log(
      "Finding your screenshot folder: a test screenshot, watched for in the places screenshot "
      "tools save into");
  worker_->post([this, request] {
    // No key is sent yet: takeAnswer() sends the test screenshot once this first answer says the
    // places are being watched.
    if (std::optional<kestav::WatchAnswer> ready = desk_->start(request)) {
      worker_->answer(std::move(*ready));
    }
  });
  watchesAwaited_.push_back(request.number);
  keepPolling();
}
