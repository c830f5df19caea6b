// The PNG writer: the signature, the header chunk, the pixels as IDAT chunks and the end chunk.
// Every row goes through the Sub filter as it is turned into RGBA bytes, and deflate makes the
// compressed stream a block of rows at a time, so no picture-sized buffer is made besides the
// picture. With two processors, the lower half of the picture is compressed on a second thread
// at the same time as the upper half: the upper piece ends on a byte boundary, the lower one
// starts afresh, and together they are one zlib stream whose check value covers both.

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/png.h"
#include "platform/second_thread.h"

namespace moz {

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr size_t kIdatBytes = size_t{1} << 18;  // the compressed bytes of one IDAT chunk
constexpr size_t kBlockBytes = size_t{1} << 16;  // filtered rows handed to deflate at once
constexpr size_t kCompressedBytes = size_t{1} << 16;  // deflate's output taken at once
constexpr int64_t kSplitFromPixels = int64_t{1} << 18;  // smaller pictures take one thread
constexpr uint8_t kSubFilter = 1;

void PutBig32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 24);
  p[1] = static_cast<uint8_t>(v >> 16);
  p[2] = static_cast<uint8_t>(v >> 8);
  p[3] = static_cast<uint8_t>(v);
}

// Byte by byte a - b, each byte on its own (no borrow crosses into the next).
uint32_t BytewiseDifference(uint32_t a, uint32_t b) {
  constexpr uint32_t kHigh = 0x80808080;
  return ((a | kHigh) - (b & ~kHigh)) ^ ((a ^ ~b) & kHigh);
}

// One row as PNG stores it: the Sub filter's type, then every RGBA byte less the one four
// before it. Alpha is 0 where the pixel is `see_through`, 255 elsewhere.
void FilteredRow(const uint32_t* src, int32_t width, uint32_t see_through, uint8_t* out) {
  *out++ = kSubFilter;
  uint32_t left = 0;
  for (int32_t x = 0; x < width; ++x, out += 4) {
    const uint32_t c = src[x];  // 0x00BBGGRR: in memory R, G, B, then alpha
    const uint32_t rgba = c == see_through ? c : c | 0xFF000000u;
    const uint32_t filtered = BytewiseDifference(rgba, left);
    std::memcpy(out, &filtered, 4);
    left = rgba;
  }
}

// The chunks of the file, handed to the sink as they fill.
class ChunkWriter {
 public:
  explicit ChunkWriter(const PngSink& sink) : sink_(sink) { idat_.reserve(kIdatBytes); }

  bool Put(const uint8_t* data, size_t size) { return sink_(data, size); }

  bool Chunk(const char* type, const uint8_t* data, size_t size) {
    uint8_t head[8];
    PutBig32(head, static_cast<uint32_t>(size));
    std::memcpy(head + 4, type, 4);
    uLong crc = crc32(0, head + 4, 4);
    if (size != 0) crc = crc32(crc, data, static_cast<uInt>(size));
    uint8_t tail[4];
    PutBig32(tail, static_cast<uint32_t>(crc));
    return sink_(head, sizeof head) && (size == 0 || sink_(data, size)) && sink_(tail, sizeof tail);
  }

  // Compressed bytes, gathered into IDAT chunks.
  bool Compressed(const uint8_t* data, size_t size) {
    while (size != 0) {
      const size_t taken = std::min(size, kIdatBytes - idat_.size());
      idat_.insert(idat_.end(), data, data + taken);
      data += taken;
      size -= taken;
      if (idat_.size() == kIdatBytes && !FlushIdat()) return false;
    }
    return true;
  }

  bool FlushIdat() {
    if (idat_.empty()) return true;
    const bool ok = Chunk("IDAT", idat_.data(), idat_.size());
    idat_.clear();
    return ok;
  }

 private:
  const PngSink& sink_;
  std::vector<uint8_t> idat_;
};

// Rows [first, end) filtered and compressed as a raw deflate piece, each output handed to
// `out`; the piece ends the stream when `last`, else on a byte boundary. The check value of
// the filtered bytes is left in *adler.
template <typename Out>
bool CompressRows(int32_t width, const PngRows& rows, int32_t first, int32_t end, uint32_t see_through, int level,
                  bool last, uLong* adler, Out out) {
  z_stream z{};
  // Window, memory and strategy as libpng's family uses for filtered pictures.
  if (deflateInit2(&z, level, Z_DEFLATED, -15, 8, Z_FILTERED) != Z_OK) return false;
  const size_t row_bytes = 1 + static_cast<size_t>(width) * 4;
  std::vector<uint32_t> scratch(static_cast<size_t>(width));
  const auto rows_per_block = static_cast<int32_t>(std::max<size_t>(1, kBlockBytes / row_bytes));
  std::vector<uint8_t> block(row_bytes * static_cast<size_t>(rows_per_block));
  std::vector<uint8_t> compressed(kCompressedBytes);
  *adler = adler32(0, nullptr, 0);
  bool ok = true;
  for (int32_t y = first; y < end && ok;) {
    const int32_t count = std::min(rows_per_block, end - y);
    for (int32_t r = 0; r < count; ++r) {
      FilteredRow(rows(y + r, scratch.data()), width, see_through, block.data() + row_bytes * r);
    }
    y += count;
    const size_t size = row_bytes * static_cast<size_t>(count);
    *adler = adler32(*adler, block.data(), static_cast<uInt>(size));
    z.next_in = block.data();
    z.avail_in = static_cast<uInt>(size);
    const int flush = y < end ? Z_NO_FLUSH : last ? Z_FINISH : Z_SYNC_FLUSH;
    do {
      z.next_out = compressed.data();
      z.avail_out = static_cast<uInt>(compressed.size());
      if (deflate(&z, flush) == Z_STREAM_ERROR) ok = false;
      ok = ok && out(compressed.data(), compressed.size() - z.avail_out);
    } while (ok && z.avail_out == 0);
  }
  deflateEnd(&z);
  return ok;
}

// The two bytes that open a zlib stream of a 32 KiB window at this level.
std::array<uint8_t, 2> ZlibHeader(int level) {
  const int level_flags = level < 2 ? 0 : level < 6 ? 1 : level == 6 ? 2 : 3;
  unsigned header = (0x78u << 8) | static_cast<unsigned>(level_flags << 6);
  if (header % 31 != 0) header += 31 - header % 31;  // the check bits
  return {static_cast<uint8_t>(header >> 8), static_cast<uint8_t>(header)};
}

bool Failed(std::string* reason, const std::string& text) {
  if (reason) *reason = text;
  return false;
}

}  // namespace

bool WritePngRgba(const Image& image, Colour transparent, int level, const PngSink& sink, std::string* reason) {
  const PngRows rows = [&image](int32_t y, uint32_t*) { return image.Row(y); };
  return WritePngRgbaRows(image.width, image.height, rows, transparent, level, sink, reason);
}

bool WritePngRgbaRows(int32_t width, int32_t height, const PngRows& rows, Colour transparent, int level,
                      const PngSink& sink, std::string* reason) {
  if (width <= 0 || height <= 0) return Failed(reason, "a PNG cannot hold a picture without pixels");
  if (level < 0 || level > 9) return Failed(reason, "no such compression level");
  ChunkWriter writer(sink);
  uint8_t ihdr[13] = {};
  PutBig32(ihdr, static_cast<uint32_t>(width));
  PutBig32(ihdr + 4, static_cast<uint32_t>(height));
  ihdr[8] = 8;  // bits a channel
  ihdr[9] = 6;  // RGBA
  if (!writer.Put(kSignature, sizeof kSignature) || !writer.Chunk("IHDR", ihdr, sizeof ihdr)) {
    return Failed(reason, "not written");
  }
  const std::array<uint8_t, 2> header = ZlibHeader(level);
  if (!writer.Compressed(header.data(), header.size())) return Failed(reason, "not written");

  const auto see_through = static_cast<uint32_t>(transparent & kRgbMask);
  const bool split = int64_t{width} * height >= kSplitFromPixels && height >= 2 && HasSecondProcessor();
  const int32_t middle = split ? height / 2 : height;
  // The lower half's output waits for the upper half in the pieces deflate gave, never moved
  // into one growing buffer.
  std::vector<std::vector<uint8_t>> lower;
  uLong lower_adler = 0;
  bool lower_ok = true;
  std::optional<SecondThread> lower_half;
  if (split) {
    lower_half.emplace([&] {
      lower_ok = CompressRows(width, rows, middle, height, see_through, level, true, &lower_adler,
                              [&lower](const uint8_t* data, size_t size) {
                                if (size != 0) lower.emplace_back(data, data + size);
                                return true;
                              });
    });
  }
  uLong adler = 0;
  const bool upper_ok = CompressRows(width, rows, 0, middle, see_through, level, !split, &adler,
                                     [&writer](const uint8_t* data, size_t size) { return writer.Compressed(data, size); });
  if (split) {
    lower_half->Wait();
    const size_t lower_bytes = (1 + static_cast<size_t>(width) * 4) * static_cast<size_t>(height - middle);
    adler = adler32_combine(adler, lower_adler, static_cast<z_off_t>(lower_bytes));
  }
  if (!upper_ok || !lower_ok) return Failed(reason, "not written");
  uint8_t check[4];
  PutBig32(check, static_cast<uint32_t>(adler));
  bool written = true;
  for (const std::vector<uint8_t>& piece : lower) written = written && writer.Compressed(piece.data(), piece.size());
  written = written && writer.Compressed(check, sizeof check) && writer.FlushIdat() && writer.Chunk("IEND", nullptr, 0);
  return written || Failed(reason, "not written");
}

std::optional<std::vector<uint8_t>> EncodePngRgba(const Image& image, Colour transparent, int level,
                                                  std::string* reason) {
  std::vector<uint8_t> out;
  const PngSink append = [&out](const uint8_t* data, size_t size) {
    out.insert(out.end(), data, data + size);
    return true;
  };
  if (!WritePngRgba(image, transparent, level, append, reason)) return std::nullopt;
  return out;
}

}  // namespace moz
