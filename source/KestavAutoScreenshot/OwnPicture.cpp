// The game's thread's side of the plug-in's own picture, and its overlay
// window: see OwnPicture.h.
#include "OwnPicture.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "ConsoleValue.h"
#include "FolderWorker.h"
#include "KestavAutoScreenshot.h"
#include "Notice.h"
#include "SavedWatch.h"
#include "Settings.h"
#include "WideText.h"

namespace {

// The picture's name: the game's and the local date and time,
// "Rocket League 2027-06-15 02-31-07", as screenshot tools name theirs.
std::wstring pictureStem() {
  const __time64_t now = _time64(nullptr);
  struct tm local {};
  // Without a local time the name carries no date, so the picture is still requested under the
  // bare game name.
  if (_localtime64_s(&local, &now) != 0) return L"Rocket League";
  char text[64];
  // tm_year counts from 1900 and tm_mon from 0: a year of 127 and a month of 5 print as 2027-06.
  std::snprintf(text, sizeof text, "Rocket League %04d-%02d-%02d %02d-%02d-%02d",
                local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                local.tm_sec);
  return kestav::widen(text);
}

// The notice's short form: the picture's name and size, or where to read
// why there is none; the console has the sentence in full.
kestav::Notice pictureNotice(const std::string& said) {
  constexpr std::string_view kTaken = "Picture taken: ";
  // rfind from position 0 tests only the start of the sentence, so any sentence with another
  // beginning becomes the warning.
  if (said.rfind(kTaken, 0) != 0) {
    return {kestav::kToastWarning, {"No picture taken by the plug-in:", "see the console (F6)"}};
  }
  // "Picture taken: C:\a\b.png" gives "b.png"; with no separator, everything after the
  // 15-character prefix is kept.
  const std::size_t name = said.find_last_of("\\/");
  return {kestav::kToastOk,
          {"Picture taken by the plug-in:",
           said.substr(name == std::string::npos ? kTaken.size() : name + 1)}};
}

}  // namespace

void KestavAutoScreenshot::Render() { grab_->onRender(); }

std::string KestavAutoScreenshot::GetMenuName() { return kestav::kOwnPictureWindow; }

std::string KestavAutoScreenshot::GetMenuTitle() { return kestav::kOwnPictureWindowTitle; }

bool KestavAutoScreenshot::ShouldBlockInput() { return false; }

bool KestavAutoScreenshot::IsActiveOverlay() { return false; }

void KestavAutoScreenshot::OnOpen() {}

void KestavAutoScreenshot::OnClose() {}

void KestavAutoScreenshot::wantOwnPicture() {
  if (kestav::truncateToInt32(cvarManager->getCvar(kestav::kOwnPicture.name).getFloatValue()) !=
      1) {
    return;
  }
  const std::wstring data = gameWrapper->GetDataFolderW();
  if (data.empty()) {
    const std::string said =
        "No picture taken: the platform named no data folder to keep pictures in";
    tell(said, pictureNotice(said));
    return;
  }
  kestav::OwnPictureRequest request;
  // Picture numbers skip 0 when the counter wraps: after 4294967295 comes 1.
  if (++lastPicture_ == 0) ++lastPicture_;
  request.number = lastPicture_;
  request.folder = data;
  // Trailing separators go first, so that "C:\data\" and "C:\data" both lead to the same subfolder
  // with a single backslash between.
  while (!request.folder.empty() &&
         (request.folder.back() == L'\\' || request.folder.back() == L'/')) {
    request.folder.pop_back();
  }
  request.folder += std::wstring(L"\\") + kestav::kOwnPictureFolder;
  request.stem = pictureStem();
  // The request is handed over before the overlay is opened, so that the first frame drawn there
  // already finds it.
  grab_->want(std::move(request));
  picturesAwaited_.push_back({lastPicture_, GetTickCount64(), false});
  if (!pictureWindowOpen_) {
    pictureWindowOpen_ = true;
    cvarManager->executeCommand(std::string("openmenu ") + kestav::kOwnPictureWindow, false);
  }
  keepPolling();
}

void KestavAutoScreenshot::takeOwnPictures() {
  // Finished frames are taken in before the time limit is checked, so a picture whose frame has
  // just arrived is marked and not given up below.
  for (kestav::FrameTaken& taken : grab_->takeFinished()) ownPictureTaken(taken);
  const std::uint64_t now = GetTickCount64();
  for (auto at = picturesAwaited_.begin(); at != picturesAwaited_.end();) {
    // The tests run in this order: giveUp is asked only about a picture without a frame whose wait
    // is over, and if it refuses, the entry stays for a later round.
    if (at->frameTaken || now - at->askedMillis < kestav::kOwnPictureWaitMillis ||
        !grab_->giveUp(at->number)) {
      ++at;
      continue;
    }
    at = picturesAwaited_.erase(at);
    const std::string said =
        "No picture taken: the game drew no frame in " +
        std::to_string(kestav::kOwnPictureWaitMillis / 1000) +
        " seconds after the keys (the game may be minimised, or its drawing may not reach the "
        "platform's overlay)";
    tell(said, pictureNotice(said));
  }
  // Entries whose frame is taken may still be waiting for their file, but need no overlay. An
  // empty list also closes it.
  if (std::none_of(picturesAwaited_.begin(), picturesAwaited_.end(),
                   [](const PictureAwaited& picture) { return !picture.frameTaken; })) {
    closeOwnPictureWindow();
  }
}

void KestavAutoScreenshot::ownPictureTaken(kestav::FrameTaken& taken) {
  const std::uint32_t number = taken.request.number;
  const auto awaited =
      std::find_if(picturesAwaited_.begin(), picturesAwaited_.end(),
                   [number](const PictureAwaited& picture) { return picture.number == number; });
  // A frame whose number is no longer awaited is dropped without a word.
  if (awaited == picturesAwaited_.end()) return;
  if (!taken.frame) {
    picturesAwaited_.erase(awaited);
    const std::string said = "No picture taken: " + taken.failure;
    tell(said, pictureNotice(said));
    return;
  }
  // The entry stays in the list, but the mark exempts it from the time limit and lets the overlay
  // close.
  awaited->frameTaken = true;
  // The frame is the render thread's no more: the plug-in's thread encodes
  // and writes it, and answers.
  auto job = std::make_shared<kestav::FrameTaken>(std::move(taken));
  // The job shares ownership of the frame and of the cancel flag, so both live until it has run,
  // whatever becomes of this function's locals.
  worker_->post([this, job, cancelled = picturesCancelled_] {
    std::string said = kestav::writeOwnPicture(job->request, *job->frame, *cancelled);
    // An empty sentence sends no answer back to the game's thread.
    if (said.empty()) return;
    kestav::WatchAnswer answer;
    // The watch field carries the picture's number here, and ownPicture marks it as such.
    answer.watch = job->request.number;
    answer.ownPicture = true;
    // The notice is built before the sentence is moved away on the next line.
    answer.notice = pictureNotice(said);
    answer.said = std::move(said);
    worker_->answer(std::move(answer));
  });
}

void KestavAutoScreenshot::closeOwnPictureWindow() {
  // takeOwnPictures may call this on every round; the flag lets one closemenu go out for each
  // openmenu.
  if (!pictureWindowOpen_) return;
  pictureWindowOpen_ = false;
  cvarManager->executeCommand(std::string("closemenu ") + kestav::kOwnPictureWindow, false);
}
