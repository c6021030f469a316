// The settings window's picture on Windows: Direct3D 11 draws the frame with
// the platform's own DirectX 11 backend, and Windows Imaging Component writes
// the pixels into a PNG.
#include <string>

#include "PagePicture.h"
#include "kestavimgui/OffscreenFrame.h"
#include "kestavimgui/WicPng.h"

namespace kestav::host {

Result savePagePicture(ImDrawData& drawn, int width, int height,
                       const std::filesystem::path& path) {
  const OffscreenFrame frame = drawOffscreen(drawn, width, height, kPageBehind);
  if (!frame.error.empty()) return Result::failed("cannot draw the page: " + frame.error);
  if (const std::string failed = writePngWithWic(path, frame.width, frame.height, frame.rgba);
      !failed.empty()) {
    return Result::failed(failed);
  }
  return {};
}

}  // namespace kestav::host
