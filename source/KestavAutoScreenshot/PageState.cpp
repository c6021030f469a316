// The game's thread's side of the settings page and of the answers over the
// game: it keeps the page's board up to date as the settings change, and
// draws the last answer on the game's canvas when the platform's notices are
// off, since the platform then shows no notice at all.
#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "ConsoleValue.h"
#include "KestavAutoScreenshot.h"
#include "Notice.h"
#include "OwnPicture.h"
#include "PageBoard.h"
#include "Platform.h"
#include "Settings.h"
#include "WideText.h"

namespace {

// Where the answer goes on the game's canvas: near the top, left of the
// middle, clear of the score; the platform's small font at twice its size.
constexpr int kCanvasLeft = 40;
constexpr int kCanvasTop = 120;
constexpr int kCanvasLineHeight = 28;
constexpr float kCanvasScale = 2.0F;

// "02:31:07", the local time now.
std::string localTimeText() {
  const __time64_t now = _time64(nullptr);
  struct tm local {};
  if (_localtime64_s(&local, &now) != 0) return "?";
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
  return text;
}

}  // namespace

bool KestavAutoScreenshot::noticesOn() {
  // The platform registers its switch before any plug-in loads.
  return cvarManager->getCvar(kNoticesVariable).getFloatValue() != 0.0F;
}

void KestavAutoScreenshot::refreshPage() {
  kestav::PageView settings;
  settings.captureMode =
      kestav::truncateToInt32(cvarManager->getCvar(kestav::kCaptureMode.name).getFloatValue());
  settings.delaySeconds =
      kestav::truncateToInt32(cvarManager->getCvar(kestav::kDelay.name).getFloatValue());
  settings.button =
      kestav::truncateToInt32(cvarManager->getCvar(kestav::kButton.name).getFloatValue());
  settings.holdMilliseconds =
      kestav::truncateToInt32(cvarManager->getCvar(kestav::kHold.name).getFloatValue());
  settings.folder = cvarManager->getCvar(kestav::kFolder.name).getStringValue();
  settings.ownPicture =
      kestav::truncateToInt32(cvarManager->getCvar(kestav::kOwnPicture.name).getFloatValue());
  if (const std::wstring data = gameWrapper->GetDataFolderW(); !data.empty()) {
    settings.pictureFolder = kestav::narrow(data + L"\\" + kestav::kOwnPictureFolder);
  }
  settings.noticesOn = noticesOn();
  page_->change([&settings](kestav::PageView& view) {
    view.captureMode = settings.captureMode;
    view.delaySeconds = settings.delaySeconds;
    view.button = settings.button;
    view.holdMilliseconds = settings.holdMilliseconds;
    view.folder = std::move(settings.folder);
    view.ownPicture = settings.ownPicture;
    view.pictureFolder = std::move(settings.pictureFolder);
    view.noticesOn = settings.noticesOn;
  });
}

void KestavAutoScreenshot::showAnswer(const std::string& text, const kestav::Notice& notice) {
  std::string time = localTimeText();
  page_->change([&text, &time](kestav::PageView& view) {
    view.lastAnswer = text;
    view.lastAnswerTime = std::move(time);
  });
  if (notice.lines.empty() || noticesOn()) return;
  canvasLines_.clear();
  for (const std::string& line : notice.lines) {
    if (canvasLines_.size() == kestav::kNoticeLines) break;
    canvasLines_.push_back(kestav::fitLine(line));
  }
  canvasType_ = notice.type;
  const std::uint32_t number = ++canvasNumber_;
  const float seconds =
      notice.type == kestav::kToastOk ? kestav::kSavedNoticeSeconds : kestav::kWarningNoticeSeconds;
  // The action holds only this object's address: the host drops it when the
  // plug-in is unloaded.
  gameWrapper->SetTimeout(
      [this, number](GameWrapper* /*game*/) {
        if (number == canvasNumber_) canvasLines_.clear();
      },
      seconds);
}

void KestavAutoScreenshot::drawCanvasNotice(CanvasWrapper canvas) {
  // Keys out: the screenshot tool may be taking the picture now, or the
  // plug-in its own.
  if (canvasLines_.empty() || sequenceRunning_ ||
      std::any_of(picturesAwaited_.begin(), picturesAwaited_.end(),
                  [](const PictureAwaited& picture) { return !picture.frameTaken; })) {
    return;
  }
  const bool ok = canvasType_ == kestav::kToastOk;
  constexpr char kFull = static_cast<char>(255);
  constexpr char kAmber = static_cast<char>(200);
  int top = kCanvasTop;
  for (const std::string& line : canvasLines_) {
    canvas.SetPosition(Vector2{kCanvasLeft, top});
    if (ok) {
      canvas.SetColor(kFull, kFull, kFull, kFull);
    } else {
      canvas.SetColor(kFull, kAmber, 0, kFull);
    }
    canvas.DrawString(line, kCanvasScale, kCanvasScale);
    top += kCanvasLineHeight;
  }
}
