// The BMP reader, in stages: the headers, then the colour tables, then the pixels.
// Every length and offset taken from the file is checked against the bytes actually present
// before it is used, and every write into the picture is checked at the level of a row or a
// run, so the per-pixel loops need no checks of their own.

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/bmp.h"
#include "platform/file_io.h"
#include "platform/little_endian.h"
#include "platform/picture_limits.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace moz {

namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kCoreHeaderSize = 12;  // OS/2 1.x: 16-bit sides, 3-byte palette entries
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kV4HeaderSize = 108;
constexpr uint32_t kV5HeaderSize = 124;
constexpr uint32_t kOs2MinHeaderSize = 16;  // OS/2 2.x headers may stop after any field
constexpr uint32_t kOs2MaxHeaderSize = 64;
constexpr uint32_t kMaskedInfoHeaderSize = 52;  // 40 bytes plus the three colour masks
constexpr size_t kHeadersMostBytes = kFileHeaderSize + kV5HeaderSize;
// The headers, colour masks and the largest palette: what a file read as it goes needs at hand.
constexpr size_t kTablesMostBytes = kHeadersMostBytes + 16 + 256 * 4;

static_assert(kSheetMaxSide <= kBmpMaxSide && kSheetMaxPixels <= kBmpMaxPixels,
              "every sheet the program writes can be read again");

// Compression codes. OS/2 2.x headers use 3 and 4 for their own Huffman and RLE24 codings.
constexpr uint32_t kRgb = 0;
constexpr uint32_t kRle8 = 1;
constexpr uint32_t kRle4 = 2;
constexpr uint32_t kBitfields = 3;
constexpr uint32_t kJpeg = 4;
constexpr uint32_t kPng = 5;
constexpr uint32_t kAlphaBitfields = 6;

// No scanner or printer comes near a million pixels per metre (25,400 dpi); a larger value
// means the header is garbage even where the pixels look intact.
constexpr uint32_t kMaxPixelsPerMetre = 1'000'000;

uint32_t FromBgr(const uint8_t* p) { return p[2] | (p[1] << 8) | (static_cast<uint32_t>(p[0]) << 16); }

// One colour channel of a bit-field pixel, brought to 8 bits as value * 256 / 2^bits, which
// is what Qt does for channels of up to 8 bits (5-bit 31 becomes 248, not 255). Qt turns wider
// channels into 0; here they keep their top 8 bits, which is the same formula.
class Channel {
 public:
  Channel() = default;
  explicit Channel(uint32_t mask) : mask_(mask) {
    const int down = std::countr_zero(mask) + std::popcount(mask) - 8;
    right_ = std::max(down, 0);
    left_ = std::max(-down, 0);
  }

  uint32_t Of(uint32_t pixel) const { return ((pixel & mask_) >> right_) << left_; }

 private:
  uint32_t mask_ = 0;
  int right_ = 0;
  int left_ = 0;
};

// Row unpackers. They take everything as arguments rather than reading members: a store through
// `dst` could otherwise alias those members and stop the compiler keeping them in registers.

// 1, 4 or 8 bits a pixel, high bits first; returns the highest index seen, so that indices
// beyond the palette are found without a check per pixel.
template <int kBits>
uint32_t UnpackIndexed(const uint8_t* src, uint32_t* dst, int32_t width, const uint32_t* palette) {
  constexpr int kPerByte = 8 / kBits;
  constexpr uint8_t kLow = (1 << kBits) - 1;
  uint8_t highest = 0;
  for (int32_t x = 0; x < width; ++x) {
    const int shift = 8 - kBits * (x % kPerByte + 1);
    const uint8_t index = (src[x / kPerByte] >> shift) & kLow;
    highest = std::max(highest, index);
    dst[x] = palette[index];
  }
  return highest;
}

// 24-bit, and 32-bit without masks: blue, green, red (and an unused byte).
template <int kBytes>
void UnpackBgr(const uint8_t* src, uint32_t* dst, int32_t width) {
  for (int32_t x = 0; x < width; ++x, src += kBytes) dst[x] = FromBgr(src);
}

#if defined(__x86_64__)
// 24-bit rows four pixels at a time with one byte shuffle: the common case of every sprite
// read, where the scalar loop was a fifth of composing a sheet from files.
__attribute__((target("ssse3"))) void UnpackBgr24Shuffled(const uint8_t* src, uint32_t* dst, int32_t width) {
  const __m128i order = _mm_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1);
  int32_t x = 0;
  // Each step reads 16 bytes for 12, so it stops while 16 bytes remain in the row.
  for (; x + 6 <= width; x += 4) {
    const __m128i bgr = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 3 * x));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), _mm_shuffle_epi8(bgr, order));
  }
  UnpackBgr<3>(src + 3 * x, dst + x, width - x);
}
#endif

void UnpackBgr24(const uint8_t* src, uint32_t* dst, int32_t width) {
#if defined(__x86_64__)
  static const bool shuffle = __builtin_cpu_supports("ssse3");
  if (shuffle) {
    UnpackBgr24Shuffled(src, dst, width);
    return;
  }
#endif
  UnpackBgr<3>(src, dst, width);
}

template <int kBytes>
void UnpackMasked(const uint8_t* src, uint32_t* dst, int32_t width, Channel red, Channel green, Channel blue) {
  for (int32_t x = 0; x < width; ++x, src += kBytes) {
    const uint32_t pixel = kBytes == 2 ? Get16(src) : Get32(src);
    dst[x] = red.Of(pixel) | (green.Of(pixel) << 8) | (blue.Of(pixel) << 16);
  }
}

struct BitMasks {
  uint32_t red = 0;
  uint32_t green = 0;
  uint32_t blue = 0;
};

class BmpReader {
 public:
  BmpReader(const uint8_t* data, size_t size) : data_(data), size_(size), available_(size) {}
  // A file of `size` bytes whose first `available` are at `data`; `read_at` reads the rest.
  BmpReader(const uint8_t* data, size_t available, size_t size, const BmpReadAt* read_at)
      : data_(data), size_(size), available_(available), read_at_(read_at) {}

  // Reading runs in stages, each on what the one before accepted: the headers (ReadHeaders),
  // then the tables and the place of the pixels (ReadUpToPixels), then the pixels.

  PictureSizeResult ReadSize() {
    if (available_ < std::min(size_, kHeadersMostBytes)) return PictureError{"the headers were not read"};
    if (!ReadHeaders()) return PictureError{error_};
    return PictureSize{width_, height_};
  }

  PictureSizeResult ReadRows(PictureRowSink& sink) {
    if (!ReadUpToPixels()) return BmpError{error_};
    return DecodePixels(sink);
  }

  // Nothing when the file must be read whole: its headers reach beyond the bytes at hand, or
  // its pixels are run-length coded.
  std::optional<PictureSizeResult> ReadRowsStreamed(PictureRowSink& sink) {
    if (available_ < kTablesMostBytes) return std::nullopt;
    if (!ReadUpToPixels()) return BmpError{error_};
    if (IsRle()) return std::nullopt;
    return DecodePixels(sink);
  }

  // Readies the rows to be read as they are asked for (RowBlock, UnpackBlockRow): the picture's
  // size, or DecodeBmp's refusal of everything before the rows and of rows the file is too short
  // for; nothing when the file must be read whole, as for ReadRowsStreamed.
  std::optional<PictureSizeResult> OpenRows() {
    if (available_ < std::min(size_, kTablesMostBytes)) return std::nullopt;
    if (!ReadUpToPixels()) return BmpError{error_};
    if (IsRle()) return std::nullopt;
    if (!RowsPresent()) return BmpError{error_};
    return PictureSize{width_, height_};
  }

  // How many rows RowBlock reads at once.
  int32_t RowsPerBlock() const {
    return static_cast<int32_t>(std::clamp<size_t>(kStreamBlockBytes / Stride(), 1, static_cast<size_t>(height_)));
  }

  // The bytes of picture rows [top, top + rows) (top row 0), as the file orders them: in place, or
  // read into `block`; null when they cannot be read.
  const uint8_t* RowBlock(int32_t top, int32_t rows, std::vector<uint8_t>& block) const {
    return RowsFrom(top_down_ ? top : height_ - top - rows, rows, Stride(), block);
  }

  // Row `top + r` of a RowBlock of `rows` rows from `top`, unpacked into `dst`: the highest
  // palette index it uses.
  uint32_t UnpackBlockRow(const uint8_t* block, int32_t rows, int32_t r, uint32_t* dst) const {
    const int32_t in_block = top_down_ ? r : rows - 1 - r;
    return UnpackRow(block + Stride() * static_cast<size_t>(in_block), dst);
  }

  // Whether a row whose highest palette index is `index` uses only colours of the palette.
  bool InPalette(uint32_t index) const { return bits_ > 8 || index < palette_size_; }

 private:
  // The file header, the info header and whether this reader takes the format they declare:
  // all that the picture's size needs.
  bool ReadHeaders() { return ReadFileHeader() && ReadInfoHeader() && CheckFormat(); }
  // The headers, the colour masks and palette, and where the pixels lie.
  bool ReadUpToPixels() { return ReadHeaders() && ReadMasks() && ReadPalette() && LocatePixels(); }

  PictureSizeResult DecodePixels(PictureRowSink& sink) {
    sink.Begin(width_, height_);
    const bool ok = IsRle() ? DecodeRle(sink) : DecodeRows(sink);
    if (!ok) return BmpError{error_};
    if (highest_index_ >= palette_size_ && bits_ <= 8)
      return BmpError{"a pixel uses colour " + std::to_string(highest_index_) + " but the palette has only " +
                      std::to_string(palette_size_) + " colours"};
    return PictureSize{width_, height_};
  }

  // Where row y is decoded: the sink's place for it, or, for a row it does not want whose
  // palette indices must still be checked, a row of our own; null when it can stay unread.
  uint32_t* RowTarget(PictureRowSink& sink, int32_t y) {
    if (uint32_t* wanted = sink.RowFor(y)) return wanted;
    if (bits_ > 8) return nullptr;
    unwanted_row_.resize(static_cast<size_t>(width_));
    return unwanted_row_.data();
  }
  void RowDecoded(PictureRowSink& sink, int32_t y, const uint32_t* row) {
    if (row != unwanted_row_.data()) sink.RowDone(y);
  }

  bool Fail(std::string reason) {
    error_ = std::move(reason);
    return false;
  }

  // A field of the info header, or 0 where a short OS/2 2.x header stops before it.
  uint32_t Field32(uint32_t offset) const {
    return offset + 4 <= header_size_ ? Get32(data_ + kFileHeaderSize + offset) : 0;
  }
  uint16_t Field16(uint32_t offset) const {
    return offset + 2 <= header_size_ ? Get16(data_ + kFileHeaderSize + offset) : 0;
  }

  bool ReadFileHeader() {
    if (size_ < kFileHeaderSize + 4) return Fail("file is too short to be a BMP (" + std::to_string(size_) + " bytes)");
    if (data_[0] != 'B' || data_[1] != 'M') return Fail("not a BMP file: it does not start with \"BM\"");
    const uint32_t declared_size = Get32(data_ + 2);
    if (declared_size > size_)
      return Fail("file is truncated: its header gives " + std::to_string(declared_size) + " bytes but only " +
                  std::to_string(size_) + " are present");
    pixel_offset_ = Get32(data_ + 10);
    header_size_ = Get32(data_ + kFileHeaderSize);
    if (header_size_ > size_ - kFileHeaderSize)
      return Fail("file is truncated inside its " + std::to_string(header_size_) + "-byte info header");
    return true;
  }

  bool ReadInfoHeader() {
    if (header_size_ == kCoreHeaderSize) return ReadCoreHeader();
    const bool windows = header_size_ == kInfoHeaderSize || header_size_ == kMaskedInfoHeaderSize ||
                         header_size_ == kMaskedInfoHeaderSize + 4 || header_size_ == kV4HeaderSize ||
                         header_size_ == kV5HeaderSize;
    os2_ = !windows && header_size_ >= kOs2MinHeaderSize && header_size_ <= kOs2MaxHeaderSize;
    if (!windows && !os2_)
      return Fail("info header size " + std::to_string(header_size_) + " is not a known BMP header");
    const int32_t width = static_cast<int32_t>(Field32(4));
    const int32_t height = static_cast<int32_t>(Field32(8));
    top_down_ = height < 0;
    planes_ = Field16(12);
    bits_ = Field16(14);
    compression_ = Field32(16);
    image_size_ = Field32(20);
    if (Field32(24) > kMaxPixelsPerMetre || Field32(28) > kMaxPixelsPerMetre)
      return Fail("resolution of " + std::to_string(Field32(24)) + " x " + std::to_string(Field32(28)) +
                  " pixels per metre is implausible");
    colours_used_ = Field32(32);
    return SetSize(width, top_down_ ? -int64_t{height} : int64_t{height});
  }

  bool ReadCoreHeader() {
    const uint8_t* h = data_ + kFileHeaderSize;
    planes_ = Get16(h + 8);
    bits_ = Get16(h + 10);
    core_ = true;
    return SetSize(Get16(h + 4), Get16(h + 6));
  }

  bool SetSize(int64_t width, int64_t height) {
    if (width <= 0) return Fail("width " + std::to_string(width) + " is not positive");
    if (height == 0) return Fail("height is zero");
    if (width > kBmpMaxSide || height > kBmpMaxSide || width * height > kBmpMaxPixels)
      return Fail("picture of " + std::to_string(width) + " x " + std::to_string(height) +
                  " pixels is larger than this program accepts");
    width_ = static_cast<int32_t>(width);
    height_ = static_cast<int32_t>(height);
    return true;
  }

  bool CheckFormat() {
    if (planes_ != 1) return Fail("plane count " + std::to_string(planes_) + " is not 1");
    if (os2_ && compression_ == 3) return Fail("OS/2 Huffman-compressed bitmaps are not supported");
    if (os2_ && compression_ == 4) return Fail("OS/2 RLE24-compressed bitmaps are not supported");
    if (compression_ == kJpeg) return Fail("BMP files holding a JPEG are not supported");
    if (compression_ == kPng) return Fail("BMP files holding a PNG are not supported");
    if (compression_ > kAlphaBitfields)
      return Fail("compression type " + std::to_string(compression_) + " is not supported");
    if (bits_ != 1 && bits_ != 4 && bits_ != 8 && bits_ != 16 && bits_ != 24 && bits_ != 32)
      return Fail(std::to_string(bits_) + " bits per pixel is not supported");
    if ((compression_ == kRle8 && bits_ != 8) || (compression_ == kRle4 && bits_ != 4) ||
        (HasMasks() && bits_ != 16 && bits_ != 32))
      return Fail("compression type " + std::to_string(compression_) + " cannot be used with " + std::to_string(bits_) +
                  " bits per pixel");
    if (top_down_ && IsRle()) return Fail("an RLE-compressed bitmap cannot be stored top-down");
    if (IsRle() && int64_t{width_} * height_ > kBmpMaxRlePixels)
      return Fail("RLE picture of " + std::to_string(width_) + " x " + std::to_string(height_) +
                  " pixels is larger than this program accepts");
    return true;
  }

  bool IsRle() const { return compression_ == kRle8 || compression_ == kRle4; }
  bool HasMasks() const { return compression_ == kBitfields || compression_ == kAlphaBitfields; }

  // Masks live in the larger headers, or follow a 40-byte one (an alpha mask too for alpha
  // bit-fields, which is skipped: alpha is ignored). 16-bit pixels without masks are 5-5-5.
  bool ReadMasks() {
    tables_begin_ = kFileHeaderSize + header_size_;
    if (bits_ == 16 && compression_ == kRgb) masks_ = {0x7C00, 0x03E0, 0x001F};
    if (HasMasks()) {
      if (header_size_ >= kMaskedInfoHeaderSize) {
        masks_ = {Field32(40), Field32(44), Field32(48)};
      } else {
        const size_t masks_size = compression_ == kAlphaBitfields ? 16 : 12;
        if (size_ - tables_begin_ < masks_size) return Fail("file is truncated inside its colour masks");
        const uint8_t* p = data_ + tables_begin_;
        masks_ = {Get32(p), Get32(p + 4), Get32(p + 8)};
        tables_begin_ += masks_size;
      }
      if (!CheckMasks()) return false;
    }
    if (masks_.red != 0) {
      red_ = Channel(masks_.red);
      green_ = Channel(masks_.green);
      blue_ = Channel(masks_.blue);
    }
    return true;
  }

  bool CheckMasks() {
    const uint32_t all_bits = bits_ == 16 ? 0xFFFF : 0xFFFFFFFF;
    for (const uint32_t mask : {masks_.red, masks_.green, masks_.blue}) {
      if (mask == 0) return Fail("a colour mask is empty");
      if ((mask & ~all_bits) != 0) return Fail("a colour mask uses bits beyond the pixel's " + std::to_string(bits_));
      if (!std::has_single_bit((uint64_t{mask} >> std::countr_zero(mask)) + 1))
        return Fail("a colour mask's bits are not contiguous");
    }
    if ((masks_.red & masks_.green) != 0 || (masks_.red & masks_.blue) != 0 || (masks_.green & masks_.blue) != 0)
      return Fail("colour masks overlap");
    return true;
  }

  // The palette has colours_used_ entries, or 2^bits when that is 0. OS/2 1.x headers cannot
  // say, and their writers often store fewer, so a palette of implied size ends where the
  // pixel data starts.
  bool ReadPalette() {
    if (bits_ > 8) return true;
    const uint32_t most = 1u << bits_;
    if (colours_used_ > most)
      return Fail("palette of " + std::to_string(colours_used_) + " colours is larger than " + std::to_string(bits_) +
                  "-bit pixels can use");
    const size_t entry_size = core_ ? 3 : 4;
    size_t entries = colours_used_ != 0 ? colours_used_ : most;
    if (colours_used_ == 0 && pixel_offset_ > tables_begin_)
      entries = std::min(entries, (pixel_offset_ - tables_begin_) / entry_size);
    if (entries == 0) return Fail("palette is empty");
    if (size_ - tables_begin_ < entries * entry_size)
      return Fail("palette of " + std::to_string(entries) + " colours runs past the end of the file");
    for (size_t i = 0; i < entries; ++i) palette_[i] = FromBgr(data_ + tables_begin_ + i * entry_size);
    palette_size_ = static_cast<uint32_t>(entries);
    tables_end_ = tables_begin_ + entries * entry_size;
    return true;
  }

  // An offset that points back into the headers or palette is a writer's mistake (0 is a
  // common one); the pixels then follow the palette.
  bool LocatePixels() {
    pixels_begin_ = std::max({pixel_offset_, tables_begin_, tables_end_});
    if (pixels_begin_ > size_)
      return Fail("pixel data offset " + std::to_string(pixels_begin_) + " is past the end of the file (" +
                  std::to_string(size_) + " bytes)");
    pixels_end_ = size_;
    if (image_size_ > size_ - pixels_begin_)
      return Fail("file is truncated: the header gives " + std::to_string(image_size_) +
                  " bytes of pixel data but only " + std::to_string(size_ - pixels_begin_) + " follow the offset");
    if (IsRle() && image_size_ != 0) pixels_end_ = pixels_begin_ + image_size_;
    return true;
  }

  // Uncompressed rows, each padded to 4 bytes, handed over top row first whichever way the
  // file stores them. The last row in the file may lack its padding, which holds no pixels;
  // anything shorter is refused rather than shown half black.
  bool DecodeRows(PictureRowSink& sink) {
    if (!RowsPresent()) return false;
    const int32_t rows_per_block = read_at_ ? RowsPerBlock() : height_;
    std::vector<uint8_t> block;
    std::vector<uint32_t*> targets;
    for (int32_t top = 0; top < height_;) {
      const int32_t rows = std::min(rows_per_block, height_ - top);
      targets.clear();
      for (int32_t r = 0; r < rows; ++r) targets.push_back(RowTarget(sink, top + r));
      if (std::any_of(targets.begin(), targets.end(), [](const uint32_t* t) { return t != nullptr; })) {
        const uint8_t* block_start = RowBlock(top, rows, block);
        if (!block_start) return Fail("pixel data could not be read");
        for (int32_t r = 0; r < rows; ++r) {
          if (!targets[static_cast<size_t>(r)]) continue;
          NoteIndex(UnpackBlockRow(block_start, rows, r, targets[static_cast<size_t>(r)]));
          RowDecoded(sink, top + r, targets[static_cast<size_t>(r)]);
        }
      }
      top += rows;
    }
    return true;
  }

  size_t Stride() const { return ((static_cast<size_t>(width_) * bits_ + 31) / 32) * 4; }

  // Whether the file holds every row; the last may lack its padding.
  bool RowsPresent() {
    const size_t row_bytes = (static_cast<size_t>(width_) * bits_ + 7) / 8;
    const size_t needed = Stride() * static_cast<size_t>(height_ - 1) + row_bytes;
    if (pixels_end_ - pixels_begin_ < needed)
      return Fail("pixel data is truncated: " + std::to_string(needed) + " bytes are needed but only " +
                  std::to_string(pixels_end_ - pixels_begin_) + " are present");
    return true;
  }

  // Rows [first, first + count) of the file: in place, or read into `block`; null when they
  // cannot be read.
  const uint8_t* RowsFrom(int32_t first, int32_t count, size_t stride, std::vector<uint8_t>& block) const {
    const size_t offset = pixels_begin_ + stride * static_cast<size_t>(first);
    if (!read_at_) return data_ + offset;
    block.resize(stride * static_cast<size_t>(count));
    const size_t bytes = std::min(block.size(), pixels_end_ - offset);  // the last row may lack its padding
    return (*read_at_)(offset, bytes, block.data()) ? block.data() : nullptr;
  }

  // The highest palette index the row uses: 0 for true colour.
  uint32_t UnpackRow(const uint8_t* src, uint32_t* dst) const {
    switch (bits_) {
      case 1: return UnpackIndexed<1>(src, dst, width_, palette_.data());
      case 4: return UnpackIndexed<4>(src, dst, width_, palette_.data());
      case 8: return UnpackIndexed<8>(src, dst, width_, palette_.data());
      case 16: UnpackMasked<2>(src, dst, width_, red_, green_, blue_); return 0;
      case 24: UnpackBgr24(src, dst, width_); return 0;
      default:
        if (HasMasks()) {
          UnpackMasked<4>(src, dst, width_, red_, green_, blue_);
        } else {
          UnpackBgr<4>(src, dst, width_);
        }
        return 0;
    }
  }

  // Where the run-length codes of a row start, and the column they start at; `at` is past the
  // end once the codes have ended.
  struct RleSpot {
    size_t at = 0;
    int32_t x = 0;
    int32_t y = 0;  // counted from the bottom row
  };

  // Run-length data: pairs of (count, index) runs and escapes for end of line, end of bitmap,
  // a jump, and a literal run. The file holds its rows bottom row first, so the codes are
  // followed through once to check them all and find where each row's codes start, then
  // each row wanted is decoded from there, top row first. A run or jump that leaves the
  // picture is refused; a stream that stops between codes without an end-of-bitmap is
  // accepted. Pixels the stream skips show palette colour 0, which is what Qt shows where its
  // buffer happens to be zeroed (it leaves them uninitialised).
  bool DecodeRle(PictureRowSink& sink) {
    constexpr size_t kNoCodes = SIZE_MAX;
    std::vector<size_t> row_at(static_cast<size_t>(height_), kNoCodes);
    std::vector<int32_t> row_x(static_cast<size_t>(height_), 0);
    std::vector<uint32_t> checked(static_cast<size_t>(width_));
    for (RleSpot spot{pixels_begin_, 0, 0}; spot.at < pixels_end_;) {
      if (spot.y < height_) {
        row_at[static_cast<size_t>(spot.y)] = spot.at;
        row_x[static_cast<size_t>(spot.y)] = spot.x;
      }
      if (!FollowRleRow(spot, checked.data())) return false;
    }
    for (int32_t y = 0; y < height_; ++y) {
      uint32_t* row = sink.RowFor(y);
      if (!row) continue;
      std::fill(row, row + width_, palette_[0]);
      const auto from_bottom = static_cast<size_t>(height_ - 1 - y);
      RleSpot spot{row_at[from_bottom], row_x[from_bottom], height_ - 1 - y};
      if (spot.at != kNoCodes) FollowRleRow(spot, row);
      sink.RowDone(y);
    }
    return true;
  }

  // Follows the codes from `spot` until they leave its row, drawing the row's pixels into
  // `row`; `spot` becomes where the next codes start. False on a code that breaks the rules.
  bool FollowRleRow(RleSpot& spot, uint32_t* row) {
    const bool four = compression_ == kRle4;
    const uint8_t* p = data_ + spot.at;
    const uint8_t* const end = data_ + pixels_end_;
    int32_t& x = spot.x;
    int32_t& y = spot.y;
    auto leave = [&](const uint8_t* next) {
      spot.at = static_cast<size_t>(next - data_);
      return true;
    };
    while (end - p >= 2) {
      const uint8_t count = p[0];
      const uint8_t code = p[1];
      p += 2;
      if (count != 0) {
        const int32_t shown = RunLength(x, y, count, four);
        if (shown < 0) return false;
        FillRun(row + x, shown, code, four);
        x += shown;
      } else if (code == 0) {
        x = 0;
        ++y;
        return leave(p);
      } else if (code == 1) {
        return leave(end);
      } else if (code == 2) {
        if (end - p < 2) return Fail("RLE data ends inside a jump");
        x += p[0];
        y += p[1];
        const bool down = p[1] != 0;
        p += 2;
        if (x > width_ || y > height_) return Fail("an RLE jump leaves the picture");
        if (down) return leave(p);
      } else {
        const size_t bytes = four ? (code + 1) / 2 : code;
        if (static_cast<size_t>(end - p) < bytes) return Fail("RLE data ends inside a literal run");
        const int32_t shown = RunLength(x, y, code, four);
        if (shown < 0) return false;
        CopyLiteral(row + x, p, shown, four);
        x += shown;
        p += std::min((bytes + 1) & ~size_t{1}, static_cast<size_t>(end - p));  // runs end on a 16-bit boundary
      }
    }
    return leave(end);
  }

  // How many of a run's pixels fall inside the row, or -1 if it overruns the row. RLE4
  // writers pad odd widths to whole bytes, so one nibble past the row is allowed and dropped.
  int32_t RunLength(int32_t x, int32_t y, int32_t count, bool four) {
    if (y >= height_) {
      Fail("RLE data runs past the last row");
      return -1;
    }
    if (count > (four ? (width_ + 1) & ~1 : width_) - x) {
      Fail("an RLE run runs past the end of its row");
      return -1;
    }
    return std::min(count, width_ - x);
  }

  void FillRun(uint32_t* dst, int32_t count, uint8_t code, bool four) {
    const uint8_t first = four ? code >> 4 : code;
    const uint8_t second = four ? code & 0x0F : code;
    NoteIndex(count > 1 ? std::max(first, second) : first);
    for (int32_t i = 0; i < count; ++i) dst[i] = palette_[(i & 1) ? second : first];
  }

  void CopyLiteral(uint32_t* dst, const uint8_t* src, int32_t count, bool four) {
    NoteIndex(four ? UnpackIndexed<4>(src, dst, count, palette_.data())
                   : UnpackIndexed<8>(src, dst, count, palette_.data()));
  }

  void NoteIndex(uint32_t index) { highest_index_ = std::max(highest_index_, index); }

  // Rows are read from a file a block of about this size at a time.
  static constexpr size_t kStreamBlockBytes = size_t{1} << 20;

  const uint8_t* data_;
  size_t size_;
  size_t available_;
  const BmpReadAt* read_at_ = nullptr;
  std::string error_;
  std::vector<uint32_t> unwanted_row_;

  size_t pixel_offset_ = 0;
  uint32_t header_size_ = 0;
  bool core_ = false;
  bool os2_ = false;
  int32_t width_ = 0;
  int32_t height_ = 0;
  bool top_down_ = false;
  uint16_t planes_ = 0;
  uint16_t bits_ = 0;
  uint32_t compression_ = kRgb;
  uint32_t image_size_ = 0;
  uint32_t colours_used_ = 0;
  BitMasks masks_;
  Channel red_, green_, blue_;

  // Unused entries stay black, so an out-of-range index cannot read past the table; such
  // indices are caught through highest_index_.
  std::array<uint32_t, 256> palette_{};
  uint32_t palette_size_ = 0;
  uint32_t highest_index_ = 0;

  size_t tables_begin_ = 0;
  size_t tables_end_ = 0;
  size_t pixels_begin_ = 0;
  size_t pixels_end_ = 0;
};

}  // namespace

PictureSizeResult DecodeBmpRows(const uint8_t* data, size_t size, PictureRowSink& sink) {
  return BmpReader(data, size).ReadRows(sink);
}

BmpResult DecodeBmp(const uint8_t* data, size_t size) {
  WholePicture whole;
  return TakePicture(DecodeBmpRows(data, size, whole), whole);
}

std::optional<PictureSizeResult> DecodeBmpRowsStreamed(const uint8_t* start, size_t available, size_t size,
                                                       const BmpReadAt& read_at, PictureRowSink& sink) {
  return BmpReader(start, available, size, &read_at).ReadRowsStreamed(sink);
}

std::optional<BmpResult> DecodeBmpStreamed(const uint8_t* start, size_t available, size_t size,
                                           const BmpReadAt& read_at) {
  WholePicture whole;
  std::optional<PictureSizeResult> read = DecodeBmpRowsStreamed(start, available, size, read_at, whole);
  if (!read) return std::nullopt;
  return TakePicture(std::move(*read), whole);
}

PictureSizeResult BmpSize(const uint8_t* start, size_t available, size_t size) {
  return BmpReader(start, available, size, nullptr).ReadSize();
}

// The open file, its first bytes and the reader of its headers, which every row reader shares:
// past opening, only its const members are used, so readers on several threads may share it.
struct BmpRowFile::Shared {
  explicit Shared(const std::string& path, std::string* reason)
      : file(path, reason),
        head(std::min(file.ok() ? file.size() : 0, kTablesMostBytes)),
        read_at([this](size_t offset, size_t count, uint8_t* into) { return file.ReadAt(offset, count, into); }),
        reader(head.data(), head.size(), file.ok() ? file.size() : 0, &read_at) {}

  FileForReading file;
  std::vector<uint8_t> head;
  BmpReadAt read_at;
  BmpReader reader;
  int32_t width = 0;
  int32_t height = 0;
  mutable std::atomic<bool> failed{false};
};

BmpRowsOpened OpenBmpRows(const std::string& path) {
  std::string reason;
  auto shared = std::make_unique<BmpRowFile::Shared>(path, &reason);
  if (!shared->file.ok()) return {nullptr, PictureError{reason}};
  if (!shared->file.ReadAt(0, shared->head.size(), shared->head.data())) return {nullptr, PictureError{"the headers were not read"}};
  std::optional<PictureSizeResult> opened = shared->reader.OpenRows();
  if (!opened) return {};
  if (auto* error = std::get_if<PictureError>(&*opened)) return {nullptr, std::move(*error)};
  const auto& size = std::get<PictureSize>(*opened);
  shared->width = size.width;
  shared->height = size.height;
  return {std::make_unique<BmpRowFile>(std::move(shared)), std::nullopt};
}

BmpRowFile::BmpRowFile(std::unique_ptr<Shared> shared) : shared_(std::move(shared)) {}
BmpRowFile::~BmpRowFile() = default;

int32_t BmpRowFile::width() const { return shared_->width; }
int32_t BmpRowFile::height() const { return shared_->height; }
bool BmpRowFile::failed() const { return shared_->failed.load(std::memory_order_relaxed); }
BmpRowFile::Reader BmpRowFile::NewReader() const { return Reader(*shared_); }

uint32_t* BmpRowFile::Reader::Row(int32_t y, uint32_t* into) {
  if (y < top_ || y >= top_ + rows_) ReadBlockFrom(y);
  const BmpReader& reader = shared_->reader;
  if (!block_read_) {
    std::fill(into, into + shared_->width, 0);
    shared_->failed.store(true, std::memory_order_relaxed);
  } else if (!reader.InPalette(reader.UnpackBlockRow(block_.data(), rows_, y - top_, into))) {
    shared_->failed.store(true, std::memory_order_relaxed);
  }
  return into;
}

void BmpRowFile::Reader::ReadBlockFrom(int32_t y) {
  top_ = y;
  rows_ = std::min(shared_->reader.RowsPerBlock(), shared_->height - y);
  // Read through the file, the rows always land in the block.
  block_read_ = shared_->reader.RowBlock(top_, rows_, block_) != nullptr;
}

}  // namespace moz
