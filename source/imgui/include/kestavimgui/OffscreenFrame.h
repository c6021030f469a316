// An ImGui frame drawn into a picture that no window shows, for the stand-in
// host's pictures of a page: natively with Mesa's off-screen OpenGL (OSMesa)
// and the pinned ImGui's OpenGL 3 backend (OffscreenFrame.cpp), on Windows
// with Direct3D 11 and the platform's DirectX 11 backend
// (OffscreenFrameDx11.cpp).
#pragma once

#include <imgui.h>

#include <string>
#include <vector>

namespace kestav {

struct OffscreenFrame {
  int width = 0;
  int height = 0;
  // Four bytes a pixel (red, green, blue, alpha), the top row first.
  std::vector<unsigned char> rgba;
  // Empty when drawn; else why nothing was drawn (`rgba` is then empty).
  std::string error;
};

// Draws `drawData` (from ImGui::GetDrawData() after ImGui::Render(), with the
// ImGui context that made it current) over `clear` into a picture of
// `width` by `height` pixels, on a device of its own made for this call and
// destroyed before it returns (natively an OpenGL 3.3 core-profile context,
// on Windows a Direct3D 11 device). The font atlas's texture is made for the
// call too: the frame may have been built before any device existed. The
// draw data and the atlas are as they were after. On Windows it is refused
// while the game's window (GameWindow.h) has the DirectX 11 backend, which
// serves one user at a time.
OffscreenFrame drawOffscreen(ImDrawData& drawData, int width, int height, ImVec4 clear);

}  // namespace kestav
