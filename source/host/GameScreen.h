// The game's screen in the stand-in host, as the platform's renderer has it
// while it draws a frame: the game's own picture first, then the platform's
// ImGui over it, whose draw callbacks run as the platform's DirectX 11
// backend runs them (the background list's before any window's). One file
// per platform: a Direct3D 11 game window on Windows, the Win32 stand-in's
// device natively. Every call comes from the render thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Result.h"

struct ImDrawData;

namespace kestav::host {

class GameScreen {
 public:
  // The picture the screen shows before any is set: a test pattern of the
  // host's own, this size.
  static constexpr int kPatternWidth = 320;
  static constexpr int kPatternHeight = 180;

  static std::unique_ptr<GameScreen> make();
  virtual ~GameScreen() = default;
  GameScreen(const GameScreen&) = delete;
  GameScreen& operator=(const GameScreen&) = delete;

  // Before the ImGui frame, with the frame's context current: the screen
  // is made when it is not there yet, and the font atlas names its texture
  // as the platform's backend names it. A failure leaves the frame to be
  // drawn without a screen.
  virtual Result beginFrame() = 0;
  // After ImGui::Render: the game's picture, then `drawn` over it,
  // callbacks included.
  virtual Result endFrame(ImDrawData& drawn) = 0;
  // Takes the screen down (its picture is kept): the next frame makes it
  // again.
  virtual void close() = 0;

  // The picture drawn as the game's frame from the next frame on: RGBA,
  // the top row first.
  void setPicture(int width, int height, std::vector<unsigned char> rgba, std::string from);
  // "320x180, the test pattern; the game window is open, and nothing else
  // holds its device".
  [[nodiscard]] virtual std::string status() = 0;
  // What holds the screen's device besides the screen itself: a COM object
  // a plug-in made on it and did not release holds it too. 0 when the
  // screen is not open.
  [[nodiscard]] virtual long foreignReferences() = 0;

 protected:
  GameScreen();
  // Told when the picture changed since the screen last drew it.
  bool takePictureChanged() noexcept;
  [[nodiscard]] std::string pictureWords() const;

  int width_;
  int height_;
  std::vector<unsigned char> rgba_;
  std::string from_;

 private:
  bool pictureChanged_ = true;
};

// The host's test pattern: bands of colour over a gradient, every pixel's
// value known from its place.
std::vector<unsigned char> testPattern(int width, int height);

// Reads the PNG at `path` as RGBA, the top row first.
Result readPicture(const std::filesystem::path& path, int& width, int& height,
                   std::vector<unsigned char>& rgba);

}  // namespace kestav::host
