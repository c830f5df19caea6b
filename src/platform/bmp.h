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

// Largest width or height accepted, and largest pixel count, so that a header alone cannot
// make the reader allocate an unreasonable buffer. 2^25 pixels is 128 MiB decoded, Qt's own
// default allocation limit, so nothing Qt opens is refused for its size. Uncompressed files must
// hold every row, so only RLE files can reach the limit with few bytes.
constexpr int32_t kBmpMaxSide = 65535;
constexpr int64_t kBmpMaxPixels = int64_t{1} << 25;

struct BmpError {
  std::string reason;  // English, for logs and tests; windows show their own Japanese text
};

using BmpResult = std::variant<Image, BmpError>;

BmpResult DecodeBmp(const uint8_t* data, size_t size);
inline BmpResult DecodeBmp(const std::vector<uint8_t>& bytes) { return DecodeBmp(bytes.data(), bytes.size()); }

// Reads and decodes a BMP file; a file that cannot be read gives its reason as a BmpError.
BmpResult ReadBmpFile(const std::string& path);

// 24 bits per pixel, bottom-up, every colour exact. An empty image gives a header declaring
// 0 by 0 pixels, which DecodeBmp refuses like any picture without pixels; IsEmptyBmp tells it.
std::vector<uint8_t> EncodeBmp24(const Image& image);
bool IsEmptyBmp(const std::vector<uint8_t>& bytes);

}  // namespace moz
