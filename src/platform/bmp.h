#pragma once
// BMP reading and writing. The reader is a pure function of the file's bytes, so any input,
// however damaged, gives either a picture or a reason; nothing is allocated beyond what the
// bytes can justify.

#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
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

using BmpError = PictureError;
using BmpResult = PictureResult;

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

// DecodeBmp's picture handed to `sink` row by row, top row first, whichever way the file stores
// them: the picture's size, or DecodeBmp's error for the same bytes (which may come after some
// rows were handed over). Rows the sink does not want are left unread where nothing in them
// can make the file refused (rows of palette indices are checked, run-length codes followed).
PictureSizeResult DecodeBmpRows(const uint8_t* data, size_t size, PictureRowSink& sink);

// Decodes a file of `size` bytes whose first `available` bytes are at `start`, reading its
// pixel rows through `read_at` a block at a time, so that the file's bytes and the picture are
// never held whole at once. The result is DecodeBmp's for the same bytes; nothing when the file
// has to be read whole for DecodeBmp instead (run-length coded pixels, or `available` too
// short for the headers).
using BmpReadAt = std::function<bool(size_t offset, size_t size, uint8_t* into)>;
std::optional<BmpResult> DecodeBmpStreamed(const uint8_t* start, size_t available, size_t size,
                                           const BmpReadAt& read_at);
// The same as DecodeBmpRows.
std::optional<PictureSizeResult> DecodeBmpRowsStreamed(const uint8_t* start, size_t available, size_t size,
                                                       const BmpReadAt& read_at, PictureRowSink& sink);

// The rows of an uncompressed BMP file read as they are asked for, so that neither the file nor
// its picture is held whole: each reader reads a block of rows at once into a buffer of its own,
// fastest in order from the top row down, and readers on several threads may read at once. A row
// comes out as DecodeBmp gives it. A row that cannot be read, or that uses a colour past the
// palette (which DecodeBmp refuses the file for), marks the file failed() and comes out as
// whatever the reader made of it.
class BmpRowFile {
 public:
  struct Shared;

  class Reader {
   public:
    // Row y (top row 0) into `into`, room for width() pixels; returns `into`.
    uint32_t* Row(int32_t y, uint32_t* into);

   private:
    friend class BmpRowFile;
    explicit Reader(const Shared& shared) : shared_(&shared) {}
    void ReadBlockFrom(int32_t y);

    const Shared* shared_;
    std::vector<uint8_t> block_;  // the rows [top_, top_ + rows_) as the file orders them
    bool block_read_ = false;
    int32_t top_ = 0;
    int32_t rows_ = 0;
  };

  explicit BmpRowFile(std::unique_ptr<Shared> shared);
  ~BmpRowFile();
  BmpRowFile(const BmpRowFile&) = delete;
  BmpRowFile& operator=(const BmpRowFile&) = delete;

  int32_t width() const;
  int32_t height() const;
  Reader NewReader() const;
  bool failed() const;

 private:
  std::unique_ptr<Shared> shared_;
};

// What opening a BMP file's rows gave: the rows; or DecodeBmp's refusal of the file for what lies
// before its rows (the headers, masks and palette, rows that the file is too short for); or
// neither, when the file has to be read whole (run-length coded pixels).
struct BmpRowsOpened {
  std::unique_ptr<BmpRowFile> rows;
  std::optional<PictureError> error;
};
BmpRowsOpened OpenBmpRows(const std::string& path);

// The picture's size from the file's first `available` bytes (at least the headers, or the
// whole file) of `size`: refused exactly where DecodeBmp would refuse the headers, so a size
// given here is the size DecodeBmp gives unless the palette or the pixels are damaged.
PictureSizeResult BmpSize(const uint8_t* start, size_t available, size_t size);

// A BMP file's size from its headers, as BmpSize gives it.
PictureSizeResult ReadBmpSize(const std::string& path);

// Reads and decodes a BMP file; a file that cannot be read gives its reason as a BmpError. A
// large file is decoded as it is read.
BmpResult ReadBmpFile(const std::string& path);

// 24 bits per pixel, bottom-up, every colour exact. An empty image gives a header declaring
// 0 by 0 pixels, which DecodeBmp refuses like any picture without pixels; IsEmptyBmp tells it.
std::vector<uint8_t> EncodeBmp24(const Image& image);
bool IsEmptyBmp(const std::vector<uint8_t>& bytes);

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

// The row length of a 24-bit BMP, and the 54 bytes of its headers.
size_t Bmp24Stride(int32_t width);
constexpr size_t kBmp24HeaderSize = 54;
void PutBmp24Headers(uint8_t* p, int32_t width, int32_t height);

// A row of pixels as a 24-bit BMP stores it: blue, green, red, three bytes a pixel, exactly
// 3 * width bytes written.
void PackBgr24(const uint32_t* src, uint8_t* dst, int32_t width);

// The 24-bit BMP of `image`, every pixel passed through `map` first, handed to `write` in order
// (the headers, then blocks of rows, bottom row first), so that no buffer of the whole file is
// needed. Stops, returning false, at the first write that returns false.
template <typename Map, typename Write>
[[nodiscard]] bool WriteBmp24(const Image& image, Map map, Write write) {
  uint8_t headers[kBmp24HeaderSize];
  PutBmp24Headers(headers, image.width, image.height);
  if (!write(headers, sizeof headers)) return false;
  // Large enough that each block goes out in one write, small enough to cost little memory.
  constexpr size_t kBlockBytes = size_t{256} << 10;
  const size_t stride = Bmp24Stride(image.width);
  const size_t rows_per_block = std::max<size_t>(1, kBlockBytes / std::max<size_t>(stride, 1));
  std::vector<uint8_t> block(rows_per_block * stride, 0);  // the padding of each row stays 0
  std::vector<uint32_t> mapped(static_cast<size_t>(image.width));
  int32_t y = image.height;
  while (y > 0) {
    size_t rows = 0;
    for (; rows < rows_per_block && y > 0; ++rows) {
      const uint32_t* src = image.Row(--y);
      for (int32_t x = 0; x < image.width; ++x) mapped[static_cast<size_t>(x)] = map(src[x]);
      PackBgr24(mapped.data(), block.data() + rows * stride, image.width);
    }
    if (!write(block.data(), rows * stride)) return false;
  }
  return true;
}

}  // namespace moz
