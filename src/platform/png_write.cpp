// The PNG writer: the signature, the header chunk, the palette and transparency chunks, the
// pixels as IDAT chunks and the end chunk.
//
// A sheet marks its see-through pixels with one colour, so the file needs no alpha channel: a
// picture of at most 256 colours goes out as palette indexes, the transparent colour (where a
// pixel has it) first and alone in the tRNS chunk; any other picture as 8-bit RGB with a tRNS
// chunk naming the transparent colour. Decoded, either gives alpha 0 exactly where the pixel
// is the transparent colour and 255 elsewhere.
//
// Rows are filtered as they are converted, and deflate compresses a block of rows at a time, so
// no picture-sized buffer is made besides the picture, and none at all when the rows are made
// as they are asked for. With two processors, the lower half of
// the picture is compressed on a second thread at the same time as the upper half: the upper
// piece ends on a byte boundary, the lower one starts afresh, and together they are one zlib
// stream whose check value covers both.

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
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
constexpr size_t kMostColours = 256;  // a palette's

enum FilterType : uint8_t { kNoFilter = 0, kUpFilter = 2, kPaethFilter = 4 };

// zlib's fast matcher (levels 1 to 3) with every string indexed: at those levels the strings
// inside a match are indexed only where the match is no longer than `max_lazy`, and a sheet's
// long matches (runs of the background, rows that repeat the row above) are what later rows
// match best. So configured, it makes smaller sheets than level 4's lazy matcher in two thirds
// of its time. The chain is how many earlier strings a match is looked for among; palette rows,
// a byte a pixel, afford a longer search.
constexpr int kFastLevel = 3;
constexpr int kLongestMatch = 258;
constexpr int kTrueColourChain = 16;
constexpr int kPaletteChain = 128;

void PutBig32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 24);
  p[1] = static_cast<uint8_t>(v >> 16);
  p[2] = static_cast<uint8_t>(v >> 8);
  p[3] = static_cast<uint8_t>(v);
}

// The colours of a picture of few colours, in palette order, and the index of each: open
// addressing in a table of twice the largest palette, so that a lookup takes a probe or two.
class Palette {
 public:
  const std::vector<uint32_t>& colours() const { return colours_; }

  // False, adding nothing, for a colour beyond the 256th.
  bool Add(uint32_t colour) {
    const size_t slot = SlotOf(colour);
    if (slots_[slot].index >= 0) return true;
    if (colours_.size() == kMostColours) return false;
    slots_[slot] = {colour, static_cast<int16_t>(colours_.size())};
    colours_.push_back(colour);
    return true;
  }

  // The index of a colour added.
  uint8_t IndexOf(uint32_t colour) const { return static_cast<uint8_t>(slots_[SlotOf(colour)].index); }

  bool Has(uint32_t colour) const { return slots_[SlotOf(colour)].index >= 0; }

  // Puts a colour added at index 0, the one there taking its place.
  void MoveToFront(uint32_t colour) {
    Slot& moved = slots_[SlotOf(colour)];
    Slot& front = slots_[SlotOf(colours_.front())];
    std::swap(colours_[static_cast<size_t>(moved.index)], colours_.front());
    std::swap(moved.index, front.index);
  }

 private:
  struct Slot {
    uint32_t colour = 0;
    int16_t index = -1;  // -1: free
  };
  static constexpr size_t kSlots = 2 * kMostColours;

  // The colour's slot, or the free slot where it would go.
  size_t SlotOf(uint32_t colour) const {
    size_t slot = (colour * 0x9E3779B1u) >> 23;  // 9 bits of a multiplicative hash
    while (slots_[slot].index >= 0 && slots_[slot].colour != colour) slot = (slot + 1) % kSlots;
    return slot;
  }

  std::array<Slot, kSlots> slots_{};
  std::vector<uint32_t> colours_;
};

// The picture's palette, the transparent colour first, or nothing when it has more than 256
// colours; the count stops at the 257th.
std::optional<Palette> PaletteOf(int32_t width, int32_t height, const PngRows& rows, uint32_t see_through) {
  Palette palette;
  std::vector<uint32_t> scratch(static_cast<size_t>(width));
  for (int32_t y = 0; y < height; ++y) {
    const uint32_t* row = rows(y, scratch.data());
    uint32_t last = row[0];
    if (!palette.Add(last)) return std::nullopt;
    for (int32_t x = 1; x < width; ++x) {
      if (row[x] == last) continue;  // a run of one colour, as sheets mostly are
      last = row[x];
      if (!palette.Add(last)) return std::nullopt;
    }
  }
  if (palette.Has(see_through)) palette.MoveToFront(see_through);
  return palette;
}

// Sixteen bytes at once, as the compiler's vector extension gives them on every target.
using Bytes16 = uint8_t __attribute__((vector_size(16)));
constexpr size_t kVector = 16;

Bytes16 Load(const uint8_t* p) {
  Bytes16 v;
  std::memcpy(&v, p, kVector);
  return v;
}

void Store(uint8_t* p, Bytes16 v) { std::memcpy(p, &v, kVector); }

Bytes16 AbsoluteDifference(Bytes16 x, Bytes16 y) { return x > y ? x - y : y - x; }

// Paeth's predictor of each byte from the one to its left (a), above (b) and above-left (c),
// in bytes: |a + b - 2c| is the sum of |a - c| and |b - c| where those differences have the
// same sign (past 255 it only has to stay the largest), else their difference.
Bytes16 PaethPredictor(Bytes16 a, Bytes16 b, Bytes16 c) {
  const Bytes16 from_a = AbsoluteDifference(b, c);
  const Bytes16 from_b = AbsoluteDifference(a, c);
  const Bytes16 sum = from_a + from_b;
  const Bytes16 from_c = (b >= c) == (a >= c) ? (sum < from_a ? ~Bytes16{} : sum) : AbsoluteDifference(from_a, from_b);
  return ((from_a <= from_b) & (from_a <= from_c)) ? a : (from_b <= from_c ? b : c);
}

// A row of bytes with room for the filters' look to the left and for a last whole vector.
class RowBuffer {
 public:
  static constexpr size_t kLead = 3;  // a pixel to the left of the row, zero

  explicit RowBuffer(size_t bytes) : bytes_(kLead + (bytes + kVector - 1) / kVector * kVector) {}
  uint8_t* data() { return bytes_.data() + kLead; }
  const uint8_t* data() const { return bytes_.data() + kLead; }

 private:
  std::vector<uint8_t> bytes_;
};

// The row's 0x00BBGGRR pixels as R, G, B bytes, four pixels (three words) at a time.
void ToRgb(const uint32_t* row, int32_t width, uint8_t* out) {
  int32_t x = 0;
  for (; x + 4 <= width; x += 4, out += 12) {
    const uint32_t p0 = row[x] & kRgbMask, p1 = row[x + 1] & kRgbMask;
    const uint32_t p2 = row[x + 2] & kRgbMask, p3 = row[x + 3] & kRgbMask;
    const uint32_t first = p0 | p1 << 24, second = p1 >> 8 | p2 << 16, third = p2 >> 16 | p3 << 8;
    std::memcpy(out, &first, 4);  // word by word: through an array, the store would wait on its copy
    std::memcpy(out + 4, &second, 4);
    std::memcpy(out + 8, &third, 4);
  }
  for (; x < width; ++x, out += 3) std::memcpy(out, row + x, 3);
}

// The bytes of a filtered row that deflate can take neither from the byte a pixel before (a run)
// nor from the same byte of the row before (a repeated row): a guess at what the row costs.
size_t Unmatched(const uint8_t* row, const uint8_t* before, size_t pixel_bytes, size_t size) {
  const size_t whole = size / kVector * kVector;
  size_t count = 0;
  size_t i = 0;
  while (i < whole) {
    Bytes16 counts{};  // up to 255 a byte
    for (const size_t stop = std::min(whole, i + kVector * 255); i < stop; i += kVector) {
      const Bytes16 v = Load(row + i);
      counts -= (v != Load(row + i - pixel_bytes)) & (v != Load(before + i));
    }
    for (size_t lane = 0; lane < kVector; ++lane) count += counts[lane];
  }
  for (; i < size; ++i) count += row[i] != row[i - pixel_bytes] && row[i] != before[i];
  return count;
}

// The row's pixels as palette indexes, looked up once a run of one colour.
void ToIndexes(const uint32_t* row, int32_t width, const Palette& palette, uint8_t* out) {
  uint32_t last = row[0];
  uint8_t index = palette.IndexOf(last);
  for (int32_t x = 0; x < width; ++x) {
    if (row[x] != last) {
      last = row[x];
      index = palette.IndexOf(last);
    }
    out[x] = index;
  }
}

// The filters tried on every row, the first preferred where they tie: palette indexes mostly
// want none, but a shaded picture cut to few colours is half the size through Up or Paeth;
// true colour wants Up for a sheet's flat shapes (as repeats of the row above) and Paeth for
// shading (as runs).
constexpr std::array<FilterType, 3> kPaletteFilters = {kNoFilter, kUpFilter, kPaethFilter};
constexpr std::array<FilterType, 2> kTrueColourFilters = {kPaethFilter, kUpFilter};

// Rows through whichever filter leaves the fewest unmatched bytes. `convert(y, out)` gives row
// y's bytes unfiltered. A piece starting below the top filters its first row against the row
// above the piece, and guesses its cost against no row, as deflate starts the piece afresh.
template <typename Convert, size_t kFilters>
class FilteredRows {
 public:
  FilteredRows(int32_t first, size_t pixel_bytes, size_t row_bytes, const std::array<FilterType, kFilters>& filters,
               Convert convert)
      : pixel_bytes_(pixel_bytes), bytes_(row_bytes), filters_(filters), convert_(std::move(convert)),
        raw_(bytes_), above_(bytes_), up_(bytes_), paeth_(bytes_), before_(bytes_) {
    if (first > 0) convert_(first - 1, above_.data());
  }

  size_t RowBytes() const { return 1 + bytes_; }

  // Rows in turn, from the first.
  void Filtered(int32_t y, uint8_t* out) {
    convert_(y, raw_.data());
    Filter();
    FilterType chosen = filters_[0];
    size_t fewest = Unmatched(Through(chosen).data(), before_.data(), pixel_bytes_, bytes_);
    for (size_t f = 1; f < kFilters; ++f) {
      const size_t unmatched = Unmatched(Through(filters_[f]).data(), before_.data(), pixel_bytes_, bytes_);
      if (unmatched < fewest) std::tie(chosen, fewest) = std::pair(filters_[f], unmatched);
    }
    *out = chosen;
    std::memcpy(out + 1, Through(chosen).data(), bytes_);
    if (chosen == kNoFilter) {
      std::memcpy(before_.data(), raw_.data(), bytes_);
    } else {
      std::swap(before_, Through(chosen));
    }
    std::swap(raw_, above_);
  }

 private:
  RowBuffer& Through(FilterType filter) { return filter == kUpFilter ? up_ : filter == kPaethFilter ? paeth_ : raw_; }

  void Filter() {
    const uint8_t* x = raw_.data();
    const uint8_t* b = above_.data();
    uint8_t* up = up_.data();
    uint8_t* paeth = paeth_.data();
    for (size_t i = 0; i < bytes_; i += kVector) {
      const Bytes16 raw = Load(x + i);
      const Bytes16 above = Load(b + i);
      Store(up + i, raw - above);
      Store(paeth + i, raw - PaethPredictor(Load(x + i - pixel_bytes_), above, Load(b + i - pixel_bytes_)));
    }
  }

  size_t pixel_bytes_;
  size_t bytes_;
  std::array<FilterType, kFilters> filters_;
  Convert convert_;
  RowBuffer raw_, above_;  // this row and the one above, unfiltered
  RowBuffer up_, paeth_;   // this row through each filter
  RowBuffer before_;       // the row before, as filtered
};

template <typename Convert, size_t kFilters>
FilteredRows<Convert, kFilters> RowsOf(int32_t first, size_t pixel_bytes, size_t row_bytes,
                                       const std::array<FilterType, kFilters>& filters, Convert convert) {
  return FilteredRows<Convert, kFilters>(first, pixel_bytes, row_bytes, filters, std::move(convert));
}

// zlib's check value of the bytes, eight vectors at a time where zlib's adds a byte at a time: the
// bytes as 16-bit lanes, even and odd apart, each weighted by how many sums it goes into.
uLong Adler32(uLong adler, const uint8_t* data, size_t size) {
  using Words8 = uint16_t __attribute__((vector_size(16)));
  constexpr uint64_t kModulus = 65521;
  constexpr Words8 kEvenWeights = {16, 14, 12, 10, 8, 6, 4, 2};
  constexpr Words8 kOddWeights = {15, 13, 11, 9, 7, 5, 3, 1};
  constexpr size_t kVectors = 8;  // the most whose weighted sums 16-bit lanes hold
  uint64_t sum = adler & 0xFFFF;  // of the bytes
  uint64_t sums = adler >> 16;    // of `sum` after each byte
  for (; size >= kVector * kVectors; size -= kVector * kVectors) {
    Words8 bytes{}, weighted{}, before{};  // `before`: the bytes of the vectors before each
    for (size_t v = 0; v < kVectors; ++v, data += kVector) {
      Words8 lanes;
      std::memcpy(&lanes, data, kVector);
      const Words8 even = lanes & 0xFF, odd = lanes >> 8;
      before += bytes;
      bytes += even + odd;
      weighted += even * kEvenWeights + odd * kOddWeights;
    }
    uint64_t bytes_sum = 0, weighted_sum = 0, before_sum = 0;
    for (size_t lane = 0; lane < 8; ++lane) {
      bytes_sum += bytes[lane];
      weighted_sum += weighted[lane];
      before_sum += before[lane];
    }
    sums += kVector * (kVectors * sum + before_sum) + weighted_sum;
    sum += bytes_sum;
  }
  for (; size != 0; --size) {
    sum += *data++;
    sums += sum;
  }
  return static_cast<uLong>((sums % kModulus) << 16 | sum % kModulus);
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

// The header, and the palette and transparency chunks that come before the pixels.
bool WriteHeadChunks(ChunkWriter& writer, int32_t width, int32_t height, uint32_t see_through, const Palette* palette) {
  uint8_t ihdr[13] = {};
  PutBig32(ihdr, static_cast<uint32_t>(width));
  PutBig32(ihdr + 4, static_cast<uint32_t>(height));
  ihdr[8] = 8;                // bits a sample
  ihdr[9] = palette ? 3 : 2;  // palette indexes, or RGB
  if (!writer.Chunk("IHDR", ihdr, sizeof ihdr)) return false;
  if (!palette) {
    const uint8_t key[6] = {0, static_cast<uint8_t>(RedOf(static_cast<Colour>(see_through))),
                            0, static_cast<uint8_t>(GreenOf(static_cast<Colour>(see_through))),
                            0, static_cast<uint8_t>(BlueOf(static_cast<Colour>(see_through)))};
    return writer.Chunk("tRNS", key, sizeof key);
  }
  std::vector<uint8_t> plte;
  for (const uint32_t colour : palette->colours()) {
    const auto c = static_cast<Colour>(colour);
    plte.insert(plte.end(), {static_cast<uint8_t>(RedOf(c)), static_cast<uint8_t>(GreenOf(c)), static_cast<uint8_t>(BlueOf(c))});
  }
  if (!writer.Chunk("PLTE", plte.data(), plte.size())) return false;
  const uint8_t see_through_alpha = 0;  // entries past the chunk's end stay opaque
  return palette->colours().front() != see_through || writer.Chunk("tRNS", &see_through_alpha, 1);
}

// Rows [first, end) filtered and compressed as a raw deflate piece, each output handed to
// `out`; the piece ends the stream when `last`, else on a byte boundary. The check value of
// the filtered bytes is left in *adler.
template <typename Rows, typename Out>
bool CompressRows(Rows& rows, int32_t first, int32_t end, int chain, bool last, uLong* adler, Out out) {
  z_stream z{};
  if (deflateInit2(&z, kFastLevel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
  // At these levels `max_lazy` (the second value) is the longest match whose strings are all
  // indexed; `good_length` (the first) steers only the lazy matcher.
  deflateTune(&z, kLongestMatch, kLongestMatch, kLongestMatch, chain);
  const size_t row_bytes = rows.RowBytes();
  const auto rows_per_block = static_cast<int32_t>(std::max<size_t>(1, kBlockBytes / row_bytes));
  std::vector<uint8_t> block(row_bytes * static_cast<size_t>(rows_per_block));
  std::vector<uint8_t> compressed(kCompressedBytes);
  *adler = adler32(0, nullptr, 0);
  bool ok = true;
  for (int32_t y = first; y < end && ok;) {
    const int32_t count = std::min(rows_per_block, end - y);
    for (int32_t r = 0; r < count; ++r) rows.Filtered(y + r, block.data() + row_bytes * static_cast<size_t>(r));
    y += count;
    const size_t size = row_bytes * static_cast<size_t>(count);
    *adler = Adler32(*adler, block.data(), size);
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

// The zlib stream of the rows that `rows_from(first)` makes, in IDAT chunks; the upper and
// lower halves of a large picture on two threads.
template <typename RowsFrom>
bool WritePixels(ChunkWriter& writer, int32_t width, int32_t height, int chain, RowsFrom rows_from) {
  const std::array<uint8_t, 2> header = ZlibHeader(kFastLevel);
  if (!writer.Compressed(header.data(), header.size())) return false;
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
      auto rows = rows_from(middle);
      lower_ok = CompressRows(rows, middle, height, chain, true, &lower_adler, [&lower](const uint8_t* data, size_t size) {
        if (size != 0) lower.emplace_back(data, data + size);
        return true;
      });
    });
  }
  auto rows = rows_from(0);
  const size_t row_bytes = rows.RowBytes();
  uLong adler = 0;
  const bool upper_ok = CompressRows(rows, 0, middle, chain, !split, &adler,
                                     [&writer](const uint8_t* data, size_t size) { return writer.Compressed(data, size); });
  if (split) {
    lower_half->Wait();
    adler = adler32_combine(adler, lower_adler, static_cast<z_off_t>(row_bytes * static_cast<size_t>(height - middle)));
  }
  if (!upper_ok || !lower_ok) return false;
  uint8_t check[4];
  PutBig32(check, static_cast<uint32_t>(adler));
  bool written = true;
  for (const std::vector<uint8_t>& piece : lower) written = written && writer.Compressed(piece.data(), piece.size());
  return written && writer.Compressed(check, sizeof check) && writer.FlushIdat();
}

bool Failed(std::string* reason, const std::string& text) {
  if (reason) *reason = text;
  return false;
}

}  // namespace

bool WritePng(const Image& image, Colour transparent, const PngSink& sink, std::string* reason) {
  const PngRows rows = [&image](int32_t y, uint32_t*) { return image.Row(y); };
  return WritePngRows(image.width, image.height, rows, transparent, sink, reason);
}

bool WritePngRows(int32_t width, int32_t height, const PngRows& rows, Colour transparent, const PngSink& sink,
                  std::string* reason) {
  return WritePngPasses(width, height, [&rows] { return rows; }, transparent, sink, reason);
}

bool WritePngPasses(int32_t width, int32_t height, const PngPass& pass, Colour transparent, const PngSink& sink,
                    std::string* reason) {
  if (width <= 0 || height <= 0) return Failed(reason, "a PNG cannot hold a picture without pixels");
  const auto see_through = static_cast<uint32_t>(transparent & kRgbMask);
  const std::optional<Palette> palette = PaletteOf(width, height, pass(), see_through);
  ChunkWriter writer(sink);
  bool written = writer.Put(kSignature, sizeof kSignature) &&
                 WriteHeadChunks(writer, width, height, see_through, palette ? &*palette : nullptr);
  // Each piece's rows come from a pass of its own, into a row of its own.
  const auto scratch = [width] { return std::vector<uint32_t>(static_cast<size_t>(width)); };
  if (palette) {
    written = written && WritePixels(writer, width, height, kPaletteChain, [&](int32_t first) {
      return RowsOf(first, 1, static_cast<size_t>(width), kPaletteFilters,
                    [&, rows = pass(), row = scratch()](int32_t y, uint8_t* out) mutable {
                      ToIndexes(rows(y, row.data()), width, *palette, out);
                    });
    });
  } else {
    written = written && WritePixels(writer, width, height, kTrueColourChain, [&](int32_t first) {
      return RowsOf(first, 3, static_cast<size_t>(width) * 3, kTrueColourFilters,
                    [&, rows = pass(), row = scratch()](int32_t y, uint8_t* out) mutable {
                      ToRgb(rows(y, row.data()), width, out);
                    });
    });
  }
  return (written && writer.Chunk("IEND", nullptr, 0)) || Failed(reason, "not written");
}

std::optional<std::vector<uint8_t>> EncodePng(const Image& image, Colour transparent, std::string* reason) {
  std::vector<uint8_t> out;
  const PngSink append = [&out](const uint8_t* data, size_t size) {
    out.insert(out.end(), data, data + size);
    return true;
  };
  if (!WritePng(image, transparent, append, reason)) return std::nullopt;
  return out;
}

}  // namespace moz
