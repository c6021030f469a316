// The settings window's picture on Windows: not drawn yet; the command says
// so rather than writing a picture of nothing.
#include "PagePicture.h"

namespace kestav::host {

Result savePagePicture(ImDrawData& /*drawn*/, int /*width*/, int /*height*/,
                       const std::filesystem::path& /*path*/) {
  return Result::failed("the Windows host cannot draw the page into a picture yet");
}

}  // namespace kestav::host
