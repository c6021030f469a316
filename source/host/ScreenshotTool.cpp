// The stand-in screenshot tool: a 1x1 PNG a key press.
#include "ScreenshotTool.h"

#include <fstream>
#include <string>
#include <system_error>
#include <utility>

#include "TextConversions.h"
#include "TinyPicture.h"
#include "WindowsApi.h"
#include "win32/VirtualKeys.h"

namespace kestav::host {

// Turns presses of one chosen key into numbered PNG files in one folder. The constructor tries to
// make the folder and keeps quiet when it cannot, so ready() has to be asked before the tool is
// put to use. After that, hear() takes each key event and either ignores it or reports one save.
std::optional<std::uint8_t> ScreenshotTool::hotKey(std::string_view name) {
  for (const win32::VirtualKey& key : win32::kVirtualKeys) {
    if (key.name == name) return key.code;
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
  // A tool never writes over a picture: the next free number.
  std::error_code error;
  // The counter goes up before each try: with 1 and 2 on disk, the first press saves
  // screenshot-3.png.
  do {
    saved = folder_ / ("screenshot-" + std::to_string(++pictures_) + ".png");
  } while (std::filesystem::exists(saved, error));
  std::ofstream file(saved, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(kTinyPicture), sizeof kTinyPicture);
  file.close();
  // Tested after close(), whose flush can fail too; a failed open also ends here.
  if (!file)
    return Result::failed("the screenshot tool cannot save " + host::quoted(saved.string()));
  return Result{};
}

}  // namespace kestav::host
