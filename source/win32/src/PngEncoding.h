// A PNG file made from rows of 8-bit pixels, for the WIC stand-in's encoder.
#pragma once

#include <cstdint>
#include <vector>

namespace kestav::win32::standin {

// The whole file: `rows` holds `height` rows of `width` pixels back to back,
// red, green, blue (and alpha when `alpha`), a byte each, top row first.
// Empty when zlib cannot have the memory it needs.
std::vector<unsigned char> pngFile(std::uint32_t width, std::uint32_t height, bool alpha,
                                   const std::vector<unsigned char>& rows);

}  // namespace kestav::win32::standin
