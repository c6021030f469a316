// The game's screen on Windows: a game window of the host's own, with a
// Direct3D 11 device and swap chain, that draws the game's picture and then
// the platform's ImGui over it with the platform's DirectX 11 and Win32
// backends, as the game does.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "GameScreen.h"
#include "kestavimgui/GameWindow.h"
#include "kestavimgui/WicPng.h"

namespace kestav::host {
namespace {

// Shows the picture in a real window and leaves the drawing to GameWindow, so this class mostly
// decides when to create the window and when to send it the picture. beginFrame does both and then
// calls newFrame; endFrame presents what was drawn. A null window_ means no screen, and close
// returns to that state, so the next beginFrame opens a new window. GameWindow reports errors as
// text, empty on success, which becomes a Result here.
class WindowsGameScreen final : public GameScreen {
 public:
  WindowsGameScreen() = default;
  ~WindowsGameScreen() override = default;
  WindowsGameScreen(const WindowsGameScreen&) = delete;
  WindowsGameScreen& operator=(const WindowsGameScreen&) = delete;

  Result beginFrame() override {
    if (!window_) {
      std::string error;
      window_ = GameWindow::create(width_, height_, error);
      if (!window_) {
        // Kept so that status can still tell why there is no window; cleared once one opens.
        failure_ = "the game window did not open: " + error;
        return Result::failed(failure_);
      }
      failure_.clear();
      // A new window gets the picture in any case, so the pending change is used up here;
      // otherwise the next frame would send the same picture again.
      static_cast<void>(takePictureChanged());
      if (std::string set = window_->setFrame(width_, height_, rgba_); !set.empty()) {
        return Result::failed(set);
      }
    } else if (takePictureChanged()) {
      if (std::string set = window_->setFrame(width_, height_, rgba_); !set.empty()) {
        return Result::failed(set);
      }
    }
    window_->newFrame();
    return {};
  }

  Result endFrame(ImDrawData& drawn) override {
    if (!window_) return {};
    if (std::string presented = window_->present(&drawn); !presented.empty()) {
      return Result::failed(presented);
    }
    return {};
  }

  void close() override { window_.reset(); }

  std::string status() override {
    if (!window_) {
      return pictureWords() + "; the game window is not open" +
             (failure_.empty() ? std::string() : " (" + failure_ + ")");
    }
    return pictureWords() + "; the game window is open, and " +
           std::to_string(foreignReferences()) + " other references hold its device";
  }

  long foreignReferences() override {
    if (!window_) return 0;
    return static_cast<long>(window_->foreignDeviceReferences());
  }

 private:
  std::unique_ptr<GameWindow> window_;
  std::string failure_;
};

}  // namespace

std::unique_ptr<GameScreen> GameScreen::make() { return std::make_unique<WindowsGameScreen>(); }

Result readPicture(const std::filesystem::path& path, int& width, int& height,
                   std::vector<unsigned char>& rgba) {
  if (std::string read = readPngWithWic(path, width, height, rgba); !read.empty()) {
    return Result::failed(read);
  }
  return {};
}

}  // namespace kestav::host
