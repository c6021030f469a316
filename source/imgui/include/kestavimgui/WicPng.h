// A picture saved as a PNG on Windows with Windows Imaging Component (WIC),
// as Windows programs save one: 8-bit RGB, no alpha.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kestav {

// Writes `width` by `height` pixels of four bytes each (red, green, blue,
// alpha), the top row first, to `path` as a PNG. Alpha is left out: ImGui's
// blending leaves a frame's alpha below one at its windows' edges, which a
// viewer would show as holes. Empty when written; else a sentence naming the
// step that failed and its HRESULT, and no file is left at `path`. Runs on
// any thread: it joins the thread to COM for the call when it is not yet.
std::string writePngWithWic(const std::filesystem::path& path, int width, int height,
                            const std::vector<unsigned char>& rgba);

}  // namespace kestav
