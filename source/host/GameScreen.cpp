// The game's screen's picture, the same on every platform: see GameScreen.h.
#include "GameScreen.h"

#include <cstddef>
#include <utility>

namespace kestav::host {

GameScreen::GameScreen()
    : width_(kPatternWidth),
      height_(kPatternHeight),
      rgba_(testPattern(kPatternWidth, kPatternHeight)),
      from_("the test pattern") {}

void GameScreen::setPicture(int width, int height, std::vector<unsigned char> rgba,
                            std::string from) {
  width_ = width;
  height_ = height;
  rgba_ = std::move(rgba);
  from_ = std::move(from);
  pictureChanged_ = true;
}

bool GameScreen::takePictureChanged() noexcept { return std::exchange(pictureChanged_, false); }

std::string GameScreen::pictureWords() const {
  return std::to_string(width_) + "x" + std::to_string(height_) + ", " + from_;
}

std::vector<unsigned char> testPattern(int width, int height) {
  std::vector<unsigned char> rgba(static_cast<std::size_t>(width) *
                                  static_cast<std::size_t>(height) * 4);
  // Eight bands across of the primaries and their mixtures, darkening
  // downwards, with the column in the blue's low bits: no two pixels of a
  // row alike, as a picture shows a wrong offset or order of bytes.
  constexpr unsigned char kBands[8][3] = {{255, 255, 255}, {255, 255, 0}, {0, 255, 255},
                                          {0, 255, 0},     {255, 0, 255}, {255, 0, 0},
                                          {0, 0, 255},     {0, 0, 0}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const auto& band = kBands[static_cast<std::size_t>(x * 8 / width)];
      const int shade = 255 - y * 160 / (height > 1 ? height - 1 : 1);
      unsigned char* pixel =
          rgba.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                         static_cast<std::size_t>(x)) *
                            4;
      pixel[0] = static_cast<unsigned char>(band[0] * shade / 255);
      pixel[1] = static_cast<unsigned char>(band[1] * shade / 255);
      pixel[2] = static_cast<unsigned char>((band[2] * shade / 255 & 0xC0) | (x & 0x3F));
      pixel[3] = 255;
    }
  }
  return rgba;
}

}  // namespace kestav::host
