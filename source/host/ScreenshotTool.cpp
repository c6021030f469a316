// The stand-in screenshot tool: a 1x1 PNG a key press.
#include "ScreenshotTool.h"

#include <fstream>
#include <string>
#include <system_error>
#include <utility>

#include "Platform.h"
#include "TextFormat.h"

namespace kestav::host {
namespace {

// A complete PNG of one transparent pixel: signature, IHDR, IDAT, IEND.
constexpr unsigned char kPicture[] = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48,
    0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00,
    0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00, 0x0A, 0x49, 0x44, 0x41, 0x54, 0x78,
    0x9C, 0x63, 0x00, 0x01, 0x00, 0x00, 0x05, 0x00, 0x01, 0x0D, 0x0A, 0x2D, 0xB4, 0x00,
    0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

}  // namespace

std::optional<std::uint8_t> ScreenshotTool::hotKey(std::string_view name) {
  for (const std::uint8_t key :
       {std::uint8_t{VK_F12}, std::uint8_t{VK_F9}, std::uint8_t{VK_SNAPSHOT}}) {
    if (keyName(key) == name) return key;
  }
  return std::nullopt;
}

ScreenshotTool::ScreenshotTool(std::uint8_t hotKey, std::filesystem::path folder)
    : hotKey_(hotKey), folder_(std::move(folder)) {
  std::error_code error;
  std::filesystem::create_directories(folder_, error);
}

Result ScreenshotTool::ready() const {
  std::error_code error;
  if (!std::filesystem::is_directory(folder_, error)) {
    return Result::failed("the screenshot tool has no folder " + host::quoted(folder_.string()));
  }
  return {};
}

std::optional<Result> ScreenshotTool::hear(const KeyEvent& event, std::filesystem::path& saved) {
  if (event.virtualKey != hotKey_ || (event.flags & KEYEVENTF_KEYUP) != 0) return std::nullopt;
  saved = folder_ / ("screenshot-" + std::to_string(++pictures_) + ".png");
  std::ofstream file(saved, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(kPicture), sizeof kPicture);
  file.close();
  if (!file)
    return Result::failed("the screenshot tool cannot save " + host::quoted(saved.string()));
  return Result{};
}

}  // namespace kestav::host
