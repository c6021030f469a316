// A picture saved as a PNG on Windows with Windows Imaging Component (WIC),
// as Windows programs save one: 8-bit RGB, no alpha; and one read back.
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

// Reads the PNG at `path` with WIC's decoder into `width` by `height` pixels
// of four bytes each (red, green, blue, alpha: WIC's conversion to 32-bit
// RGBA, alpha 255 where the file has none), the top row first. Empty when
// read; else a sentence naming the step that failed and its HRESULT (a
// missing file, a file that is no picture or a picture of another kind),
// and the three outputs are as they were. Runs on any thread, as the
// writer does.
std::string readPngWithWic(const std::filesystem::path& path, int& width, int& height,
                           std::vector<unsigned char>& rgba);

}  // namespace kestav
