// A frame of the settings window saved as a picture a person can look at.
// One file per platform draws it: off screen with Mesa natively, with
// Direct3D 11 on Windows.
#pragma once

#include <filesystem>

#include "Result.h"
#include "imgui.h"

namespace kestav::host {

// The platform's window colour behind the page.
inline const ImVec4 kPageBehind(0.1F, 0.1F, 0.12F, 1.0F);

// Draws `drawn` (the last frame of the current ImGui context) at `width` by
// `height` pixels and writes it to `path` as a PNG.
Result savePagePicture(ImDrawData& drawn, int width, int height, const std::filesystem::path& path);

}  // namespace kestav::host
