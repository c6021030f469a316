// A PNG file as the format lays one out: the signature, IHDR, the
// rows (each with filter type 0) deflated by zlib across IDAT chunks, IEND;
// each chunk with its CRC.
#include "PngEncoding.h"

#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>
#include <string_view>

namespace kestav::win32::standin {

namespace {

// A chunk's data at most, so that no chunk nears PNG's limit of 2^31 - 1
// bytes whatever the picture's size.
constexpr std::size_t kMostChunkData = std::size_t{1} << 20;

void putBigEndian(std::vector<unsigned char>& file, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    file.push_back(static_cast<unsigned char>((value >> shift) & 0xFFU));
  }
}

void putChunk(std::vector<unsigned char>& file, std::string_view type, const unsigned char* data,
              std::size_t size) {
  putBigEndian(file, static_cast<std::uint32_t>(size));
  const std::size_t typeAt = file.size();
  file.insert(file.end(), type.begin(), type.end());
  file.insert(file.end(), data, data + size);
  // The CRC covers the type and the data.
  const uLong crc = ::crc32(0L, file.data() + typeAt, static_cast<uInt>(type.size() + size));
  putBigEndian(file, static_cast<std::uint32_t>(crc));
}

}  // namespace

std::vector<unsigned char> pngFile(std::uint32_t width, std::uint32_t height, bool alpha,
                                   const std::vector<unsigned char>& rows) {
  try {
    const std::size_t rowBytes = std::size_t{width} * (alpha ? 4U : 3U);
    // Each row behind its filter type, 0: none.
    std::vector<unsigned char> filtered;
    filtered.reserve((rowBytes + 1) * height);
    for (std::uint32_t y = 0; y < height; ++y) {
      filtered.push_back(0);
      const auto row = rows.begin() + static_cast<std::ptrdiff_t>(y * rowBytes);
      filtered.insert(filtered.end(), row, row + static_cast<std::ptrdiff_t>(rowBytes));
    }
    uLongf packedSize = ::compressBound(static_cast<uLong>(filtered.size()));
    std::vector<unsigned char> packed(packedSize);
    if (::compress2(packed.data(), &packedSize, filtered.data(),
                    static_cast<uLong>(filtered.size()), Z_DEFAULT_COMPRESSION) != Z_OK) {
      return {};
    }
    std::vector<unsigned char> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<unsigned char> header;
    putBigEndian(header, width);
    putBigEndian(header, height);
    // 8 bits a sample; truecolour (2) or truecolour with alpha (6);
    // deflate, adaptive filtering, no interlace.
    const unsigned char kind[] = {8, static_cast<unsigned char>(alpha ? 6 : 2), 0, 0, 0};
    header.insert(header.end(), std::begin(kind), std::end(kind));
    putChunk(file, "IHDR", header.data(), header.size());
    for (std::size_t at = 0; at < packedSize; at += kMostChunkData) {
      putChunk(file, "IDAT", packed.data() + at, std::min(kMostChunkData, packedSize - at));
    }
    putChunk(file, "IEND", nullptr, 0);
    return file;
  } catch (const std::bad_alloc&) {
    return {};
  }
}

}  // namespace kestav::win32::standin
