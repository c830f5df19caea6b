#include "platform/bmp.h"
#include "platform/little_endian.h"

namespace moz {

size_t Bmp24Stride(int32_t width) { return (static_cast<size_t>(width) * 3 + 3) & ~size_t{3}; }

void PutBmpHeaders(uint8_t* p, const BmpHeaders& h) {
  const uint32_t pixel_offset = 54 + h.palette_bytes;
  p[0] = 'B';
  p[1] = 'M';
  Put32(p + 2, pixel_offset + h.pixel_bytes);
  Put32(p + 10, pixel_offset);
  Put32(p + 14, 40);
  Put32(p + 18, static_cast<uint32_t>(h.width));
  Put32(p + 22, static_cast<uint32_t>(h.height));
  Put16(p + 26, 1);
  Put16(p + 28, h.bits);
  Put32(p + 34, h.pixel_bytes);
  Put32(p + 38, h.pixels_per_metre);
  Put32(p + 42, h.pixels_per_metre);
}

void StartBmp24(int32_t width, int32_t height, std::vector<uint8_t>& out) {
  const size_t pixel_bytes = Bmp24Stride(width) * static_cast<size_t>(height);
  out.assign(54 + pixel_bytes, 0);
  PutBmpHeaders(out.data(), {width, height, 24, 0, static_cast<uint32_t>(pixel_bytes), 3780});  // 96 DPI
}

std::vector<uint8_t> EncodeBmp24(const Image& image) {
  std::vector<uint8_t> out;
  EncodeBmp24Mapped(image, [](uint32_t c) { return c; }, out);
  return out;
}

bool IsEmptyBmp(const std::vector<uint8_t>& bytes) {
  auto le32 = [&](size_t at) {
    return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (static_cast<uint32_t>(bytes[at + 3]) << 24);
  };
  return bytes.size() >= 54 && bytes[0] == 'B' && bytes[1] == 'M' && le32(14) >= 40 && le32(18) == 0 && le32(22) == 0;
}

}  // namespace moz
