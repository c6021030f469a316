// A PNG of our own making: the signature, IHDR, one IDAT compressed with
// zlib, and IEND, each chunk with its CRC.
#include "kestavimgui/PngFile.h"

#include <zlib.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace kestav {

namespace {

// Turns four-byte pixels into a PNG in memory and puts it on disk. writePng hands its pixels to
// encodePng, which drops each pixel's fourth byte, compresses the rows as one block and wraps the
// parts through appendChunk. Failure travels as a value: encodePng returns an empty vector, which
// writePng turns into a message, and an empty string from writePng means success.
void appendBigEndian(std::vector<unsigned char>& bytes, std::uint32_t value) {
  // Highest byte first, whatever the machine's own order: 800 (0x320) becomes 00 00 03 20.
  for (int shift = 24; shift >= 0; shift -= 8) {
    bytes.push_back(static_cast<unsigned char>((value >> shift) & 0xFFU));
  }
}

// LENGTH, TYPE, DATA, then the CRC of TYPE and DATA.
void appendChunk(std::vector<unsigned char>& png, const char (&type)[5],
                 const std::vector<unsigned char>& data) {
  appendBigEndian(png, static_cast<std::uint32_t>(data.size()));
  // An offset, not a pointer, because the inserts below may reallocate png. It lies past the
  // length, which the CRC leaves out.
  const std::size_t typeAt = png.size();
  // The fifth char is the literal's terminating null, which stays out of the file.
  png.insert(png.end(), type, type + 4);
  png.insert(png.end(), data.begin(), data.end());
  const uLong crc =
      crc32(crc32(0L, nullptr, 0), png.data() + typeAt, static_cast<uInt>(png.size() - typeAt));
  appendBigEndian(png, static_cast<std::uint32_t>(crc));
}

}  // namespace

std::vector<unsigned char> encodePng(int width, int height,
                                     const std::vector<unsigned char>& rgba) {
  if (width <= 0 || height <= 0) {
    return {};
  }
  const auto columns = static_cast<std::size_t>(width);
  const auto rows = static_cast<std::size_t>(height);
  // The pixel loop reads without further checks, so the size must match exactly: 2x2 pixels need
  // 16 bytes.
  if (rgba.size() != rows * columns * 4) {
    return {};
  }
  // Each row: filter type 0 (none), then three bytes a pixel.
  std::vector<unsigned char> raw;
  raw.reserve(rows * (1 + columns * 3));
  for (std::size_t row = 0; row < rows; ++row) {
    raw.push_back(0);
    for (std::size_t column = 0; column < columns; ++column) {
      const unsigned char* pixel = rgba.data() + (row * columns + column) * 4;
      raw.insert(raw.end(), pixel, pixel + 3);
    }
  }
  // The worst-case size for this input; compress2 replaces it with the size really used, to which
  // the vector is then cut.
  uLongf compressedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<unsigned char> compressed(compressedSize);
  if (compress2(compressed.data(), &compressedSize, raw.data(), static_cast<uLong>(raw.size()),
                Z_DEFAULT_COMPRESSION) != Z_OK) {
    return {};
  }
  compressed.resize(compressedSize);

  std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<unsigned char> header;
  appendBigEndian(header, static_cast<std::uint32_t>(width));
  appendBigEndian(header, static_cast<std::uint32_t>(height));
  // 8 bits a sample, colour type 2 (RGB), deflate, adaptive filtering, no
  // interlace.
  header.insert(header.end(), {8, 2, 0, 0, 0});
  appendChunk(png, "IHDR", header);
  appendChunk(png, "IDAT", compressed);
  appendChunk(png, "IEND", {});
  return png;
}

std::string writePng(const std::string& path, int width, int height,
                     const std::vector<unsigned char>& rgba) {
  const std::vector<unsigned char> png = encodePng(width, height, rgba);
  if (png.empty()) {
    return "cannot encode a picture of " + std::to_string(width) + "x" + std::to_string(height) +
           " pixels from " + std::to_string(rgba.size()) + " bytes";
  }
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (file) {
    file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // Closing flushes the buffered bytes, so a late write failure shows in the stream's state
    // tested next, as a failed open does.
    file.close();
  }
  if (!file) {
    return "cannot write " + path + ": " + std::strerror(errno);
  }
  return {};
}

}  // namespace kestav
