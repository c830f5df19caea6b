/*
 * Writes 24-bit uncompressed BMP files. Bmp24Stride gives the padded row size, PutBmp24Headers
 * fills the 54 header bytes, PackBgr24 turns one row of 0x00BBGGRR pixels into blue, green, red
 * byte triples, and EncodeBmp24 gathers a whole file in memory. PackBgr24 decides once per process
 * between an SSSE3 shuffle path and a byte loop. IsEmptyBmp recognises a file whose headers give
 * zero width and height.
 */
#include "platform/bmp.h"

#include <cstring>

#include "platform/little_endian.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace moz {

// Rows are padded up to a multiple of four bytes: a width of 5 gives 15 bytes, plus 3 is 18,
// masked down to 16.
size_t Bmp24Stride(int32_t width) { return (static_cast<size_t>(width) * 3 + 3) & ~size_t{3}; }

// Only the fields named here are set; the reserved, compression and colour-count fields keep
// whatever `p` already holds, so the caller clears them first. Pixel data starts after 14 bytes of
// file header and 40 of info header, plus any palette.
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

void PutBmp24Headers(uint8_t* p, int32_t width, int32_t height) {
  const size_t pixel_bytes = Bmp24Stride(width) * static_cast<size_t>(height);
  // Clearing first leaves compression at zero, meaning uncompressed, and the reserved fields at
  // zero.
  std::fill(p, p + kBmp24HeaderSize, uint8_t{0});
  PutBmpHeaders(p, {width, height, 24, 0, static_cast<uint32_t>(pixel_bytes), 3780});  // 96 DPI
}

namespace {

void PackBgr24Scalar(const uint32_t* src, uint8_t* dst, int32_t width) {
  for (int32_t x = 0; x < width; ++x, dst += 3) {
    const uint32_t c = src[x];  // 0x00BBGGRR
    dst[0] = static_cast<uint8_t>(c >> 16);
    dst[1] = static_cast<uint8_t>(c >> 8);
    dst[2] = static_cast<uint8_t>(c);
  }
}

#if defined(__x86_64__)
// Four pixels at a time with one byte shuffle, the reverse of the reader's.
__attribute__((target("ssse3"))) void PackBgr24Shuffled(const uint32_t* src, uint8_t* dst, int32_t width) {
  // Takes bytes 2, 1, 0 of each 4-byte pixel and drops its top byte; the last four output bytes
  // are zero and are overwritten by the next step or by the scalar tail.
  const __m128i order = _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
  int32_t x = 0;
  // Each step stores 16 bytes for 12, so it stops while 16 bytes of the row remain.
  for (; x + 6 <= width; x += 4) {
    const __m128i rgbx = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 3 * x), _mm_shuffle_epi8(rgbx, order));
  }
  // With width 10 the vector loop runs at x = 0 and x = 4, and this call packs pixels 8 and 9.
  PackBgr24Scalar(src + x, dst + 3 * x, width - x);
}
#endif

}  // namespace

void PackBgr24(const uint32_t* src, uint8_t* dst, int32_t width) {
#if defined(__x86_64__)
  // Static, so the processor is asked only on the first call.
  static const bool shuffle = __builtin_cpu_supports("ssse3");
  if (shuffle) {
    PackBgr24Shuffled(src, dst, width);
    return;
  }
#endif
  PackBgr24Scalar(src, dst, width);
}

std::vector<uint8_t> EncodeBmp24(const Image& image) {
  std::vector<uint8_t> out(kBmp24HeaderSize + Bmp24Stride(image.width) * static_cast<size_t>(image.height));
  size_t written = 0;
  // Writing into memory sized for the whole file cannot fail.
  (void)WriteBmp24(image, [](uint32_t c) { return c; }, [&](const uint8_t* data, size_t size) {
    std::memcpy(out.data() + written, data, size);
    written += size;
    return true;
  });
  return out;
}

// The 54 header bytes, the "BM" mark and an info header of at least 40 bytes must all be present
// before width and height are read.
bool IsEmptyBmp(const std::vector<uint8_t>& bytes) {
  return bytes.size() >= 54 && bytes[0] == 'B' && bytes[1] == 'M' && Get32(&bytes[14]) >= 40 && Get32(&bytes[18]) == 0 &&
         Get32(&bytes[22]) == 0;
}

}  // namespace moz
