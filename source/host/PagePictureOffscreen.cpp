// The settings window's picture natively: Mesa's off-screen OpenGL draws the
// frame with ImGui's own OpenGL 3 backend, and the pixels go into a PNG.
#include <string>

#include "PagePicture.h"
#include "kestavimgui/OffscreenFrame.h"
#include "kestavimgui/PngFile.h"

namespace kestav::host {

Result savePagePicture(ImDrawData& drawn, int width, int height,
                       const std::filesystem::path& path) {
  const OffscreenFrame frame = drawOffscreen(drawn, width, height, kPageBehind);
  if (!frame.error.empty()) return Result::failed("cannot draw the page: " + frame.error);
  if (const std::string failed = writePng(path.string(), frame.width, frame.height, frame.rgba);
      !failed.empty()) {
    return Result::failed(failed);
  }
  return {};
}

}  // namespace kestav::host
