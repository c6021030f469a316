// A picture saved as a PNG that any viewer opens: 8-bit RGB, zlib-compressed.
#pragma once

#include <string>
#include <vector>

namespace kestav {

// The PNG file's bytes for `width` by `height` pixels of four bytes each
// (red, green, blue, alpha), the top row first. Alpha is left out: ImGui's
// blending leaves a frame's alpha below one at its windows' edges, which a
// viewer would show as holes. Empty when the sizes do not match `rgba`.
std::vector<unsigned char> encodePng(int width, int height, const std::vector<unsigned char>& rgba);

// Writes those bytes to `path`. Empty when written; else why not.
std::string writePng(const std::string& path, int width, int height,
                     const std::vector<unsigned char>& rgba);

}  // namespace kestav
