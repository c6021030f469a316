// A stand-in screenshot tool: saves a small picture into a folder each time
// its hot-key goes down, as a real tool does when it hears the plug-in.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "HostPlatform.h"
#include "Result.h"

namespace kestav::host {

class ScreenshotTool {
 public:
  // "F12", "F9" or "PrintScreen" (which the Game Bar's chord ends with);
  // nothing for another name.
  static std::optional<std::uint8_t> hotKey(std::string_view name);

  // Saves into `folder`, which it makes when it is missing, as tools do.
  ScreenshotTool(std::uint8_t hotKey, std::filesystem::path folder);

  // Whether the folder is there or could be made.
  [[nodiscard]] Result ready() const;

  // The picture saved for `event`, or nothing when the event is not the
  // hot-key going down; a failure says why it could not be saved.
  std::optional<Result> hear(const KeyEvent& event, std::filesystem::path& saved);

 private:
  std::uint8_t hotKey_;
  std::filesystem::path folder_;
  int pictures_ = 0;
};

}  // namespace kestav::host
