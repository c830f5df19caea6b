#pragma once
// BMP reading and writing. The reader is a pure function of the file's bytes, so any input,
// however damaged, gives either a picture or a reason; nothing is allocated beyond what the
// bytes can justify.

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "platform/image.h"

namespace moz {

// Largest width or height accepted, and largest pixel counts, so that a header alone cannot
// make the reader allocate an unreasonable buffer. Uncompressed files must hold every row, so
// their pixels are bounded by the file's own length; 2^28 pixels (1 GiB decoded) leaves room
// for the largest sheets this program writes. RLE files can ask for many pixels with few
// bytes, so they stop at 2^25 pixels (128 MiB decoded).
constexpr int32_t kBmpMaxSide = 65535;
constexpr int64_t kBmpMaxPixels = int64_t{1} << 28;
constexpr int64_t kBmpMaxRlePixels = int64_t{1} << 25;

struct BmpError {
  std::string reason;  // English, for logs and tests; windows show their own Japanese text
};

using BmpResult = std::variant<Image, BmpError>;

// Reads 1, 4, 8, 16, 24 and 32 bits per pixel, RLE4, RLE8 and bit-field masks (alpha ones too),
// with OS/2 1.x and 2.x, Windows 3 (and its 52- and 56-byte forms), V4 and V5 headers. Pixels
// come out as Qt shows them, alpha ignored; where they differ:
// - a bit-field channel wider than 8 bits keeps its top 8 bits (Qt makes it 0);
// - pixels an RLE stream skips are palette colour 0 (Qt leaves them uninitialised);
// - a palette whose length the header leaves out ends where the pixels start (OS/2 1.x files
//   often hold fewer than 2^bits colours; Qt reads 2^bits and misplaces the pixels).
// A pixel offset pointing back into the headers or palette is ignored, as Qt ignores it.
// Refused: anything the file declares but does not hold (its size, the palette, masks, pixel
// rows, RLE codes), except the padding of the last row; RLE runs and jumps that leave the
// picture, bar the one nibble of padding that RLE4 writers add to odd widths; pixels using
// colours beyond the palette; RLE stored top-down; implausible sizes and resolutions; 2 and 64
// bits per pixel, Huffman, RLE24, JPEG and PNG.
BmpResult DecodeBmp(const uint8_t* data, size_t size);
inline BmpResult DecodeBmp(const std::vector<uint8_t>& bytes) { return DecodeBmp(bytes.data(), bytes.size()); }

// Reads and decodes a BMP file; a file that cannot be read gives its reason as a BmpError.
BmpResult ReadBmpFile(const std::string& path);

// 24 bits per pixel, bottom-up, every colour exact. An empty image gives a header declaring
// 0 by 0 pixels, which DecodeBmp refuses like any picture without pixels; IsEmptyBmp tells it.
std::vector<uint8_t> EncodeBmp24(const Image& image);
bool IsEmptyBmp(const std::vector<uint8_t>& bytes);

// The 24-bit BMP of `image` with every pixel passed through `map` first, into `out`, whose
// memory is reused.
template <typename Map>
void EncodeBmp24Mapped(const Image& image, Map map, std::vector<uint8_t>& out);

// The 14-byte file header and 40-byte information header of an uncompressed BMP, bottom-up,
// with `palette_bytes` of colour table following them.
struct BmpHeaders {
  int32_t width;
  int32_t height;
  uint16_t bits;
  uint32_t palette_bytes;
  uint32_t pixel_bytes;
  uint32_t pixels_per_metre;
};
void PutBmpHeaders(uint8_t* p, const BmpHeaders& headers);

// The row length of a 24-bit BMP, and its 54-byte header at the start of `out` sized for the
// whole file with the rows zero.
size_t Bmp24Stride(int32_t width);
void StartBmp24(int32_t width, int32_t height, std::vector<uint8_t>& out);

template <typename Map>
void EncodeBmp24Mapped(const Image& image, Map map, std::vector<uint8_t>& out) {
  StartBmp24(image.width, image.height, out);
  const size_t stride = Bmp24Stride(image.width);
  for (int32_t y = 0; y < image.height; ++y) {
    const uint32_t* src = image.Row(image.height - 1 - y);  // bottom row first
    uint8_t* row = out.data() + 54 + stride * static_cast<size_t>(y);
    for (int32_t x = 0; x < image.width; ++x) {
      const uint32_t c = map(src[x]);  // 0x00BBGGRR; the file stores blue, green, red
      row[3 * x] = static_cast<uint8_t>(c >> 16);
      row[3 * x + 1] = static_cast<uint8_t>(c >> 8);
      row[3 * x + 2] = static_cast<uint8_t>(c);
    }
  }
}

}  // namespace moz
