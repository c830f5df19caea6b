// The BMP reader against Qt's: files built here byte by byte, damaged files that must be
// refused, and the third-party collections under MOZARET_TESTDATA.

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/bmp.h"
#include "platform/staged_file.h"
#include "support/bmp_row_reading.h"
#include "support/row_sinks.h"
#include "support/temp_dir.h"

namespace moz {
namespace {

namespace fs = std::filesystem;

using Bytes = std::vector<uint8_t>;

// ---------------------------------------------------------------------------------------------
// Building files

void Put16(Bytes& out, size_t at, uint32_t v) {
  out[at] = static_cast<uint8_t>(v);
  out[at + 1] = static_cast<uint8_t>(v >> 8);
}

void Put32(Bytes& out, size_t at, uint32_t v) {
  Put16(out, at, v);
  Put16(out, at + 2, v >> 16);
}

// A BMP file described field by field, so a test can state exactly the layout it needs,
// wrong ones included. Fields left unset take the values a careful writer would use.
struct BmpLayout {
  uint32_t header_size = 40;  // 12 writes the OS/2 1.x core header
  int32_t width = 0;
  int32_t height = 0;  // negative for top-down rows
  uint16_t planes = 1;
  uint16_t bits = 24;
  uint32_t compression = 0;
  uint32_t colours_used = 0;
  uint32_t density = 2835;
  std::vector<uint32_t> palette;  // 0x00RRGGBB, stored as blue, green, red (and 0)
  std::vector<uint32_t> masks;    // inside headers of 52 bytes or more, else after the header
  Bytes pixels;                   // exactly as stored
  std::optional<uint32_t> pixel_offset;  // default: right after the palette
  std::optional<uint32_t> file_size;     // default: the real size
  std::optional<uint32_t> image_size;    // default: the size of `pixels`
};

Bytes Build(const BmpLayout& s) {
  const bool core = s.header_size == 12;
  const bool masks_inside = s.header_size >= 52;
  const size_t entry = core ? 3 : 4;
  const size_t masks_at = 14 + (masks_inside ? 40 : s.header_size);
  const size_t palette_at = 14 + s.header_size + (masks_inside ? 0 : 4 * s.masks.size());
  const size_t tables = palette_at + entry * s.palette.size();
  const size_t offset = s.pixel_offset.value_or(static_cast<uint32_t>(tables));
  const size_t fields_end = core ? 26 : 54;  // a header claiming fewer bytes still gets every field
  Bytes out(std::max({tables, offset, fields_end}) + s.pixels.size(), 0);
  out[0] = 'B';
  out[1] = 'M';
  Put32(out, 2, s.file_size.value_or(static_cast<uint32_t>(out.size())));
  Put32(out, 10, static_cast<uint32_t>(offset));
  Put32(out, 14, s.header_size);
  if (core) {
    Put16(out, 18, static_cast<uint32_t>(s.width));
    Put16(out, 20, static_cast<uint32_t>(s.height));
    Put16(out, 22, s.planes);
    Put16(out, 24, s.bits);
  } else {
    Put32(out, 18, static_cast<uint32_t>(s.width));
    Put32(out, 22, static_cast<uint32_t>(s.height));
    Put16(out, 26, s.planes);
    Put16(out, 28, s.bits);
    Put32(out, 30, s.compression);
    Put32(out, 34, s.image_size.value_or(static_cast<uint32_t>(s.pixels.size())));
    Put32(out, 38, s.density);
    Put32(out, 42, s.density);
    Put32(out, 46, s.colours_used);
  }
  for (size_t i = 0; i < s.masks.size(); ++i) Put32(out, masks_at + 4 * i, s.masks[i]);
  for (size_t i = 0; i < s.palette.size(); ++i) {
    Put16(out, palette_at + entry * i, s.palette[i]);
    out[palette_at + entry * i + 2] = static_cast<uint8_t>(s.palette[i] >> 16);
  }
  std::copy(s.pixels.begin(), s.pixels.end(), out.begin() + static_cast<std::ptrdiff_t>(offset));
  return out;
}

// Pixel rows as stored: bottom row first unless the height is negative, each padded to 4 bytes,
// lower bit counts packed from the high bit. value(x, y) is the stored value of pixel (x, y),
// y counted from the top.
Bytes Rows(int32_t width, int32_t signed_height, int bits, const std::function<uint32_t(int32_t, int32_t)>& value) {
  const bool top_down = signed_height < 0;
  const int32_t height = std::abs(signed_height);
  const size_t stride = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
  Bytes out(stride * static_cast<size_t>(height), 0);
  for (int32_t row = 0; row < height; ++row) {
    const int32_t y = top_down ? row : height - 1 - row;
    const size_t start = stride * static_cast<size_t>(row);
    for (int32_t x = 0; x < width; ++x) {
      const uint32_t v = value(x, y);
      if (bits < 8) {
        const size_t bit = static_cast<size_t>(x) * bits;
        out[start + bit / 8] |= static_cast<uint8_t>(v << (8 - bits - bit % 8));
      } else {
        for (int b = 0; b < bits / 8; ++b)
          out[start + static_cast<size_t>(x) * (bits / 8) + b] = static_cast<uint8_t>(v >> (8 * b));
      }
    }
  }
  return out;
}

// Pseudo-random values, so that every stored bit of every pixel matters.
uint32_t Noise(int32_t x, int32_t y) {
  uint32_t h = static_cast<uint32_t>(x) * 0x9E3779B1u ^ static_cast<uint32_t>(y) * 0x85EBCA77u;
  h ^= h >> 15;
  return h * 0x2C1B3C6Du;
}

std::vector<uint32_t> Palette(size_t count) {
  std::vector<uint32_t> colours;
  for (size_t i = 0; i < count; ++i) colours.push_back(Noise(static_cast<int32_t>(i), 99) & 0xFFFFFF);
  return colours;
}

Colour PaletteColour(const BmpLayout& layout, size_t index) {
  const uint32_t c = layout.palette[index];
  return Rgb(static_cast<int>(c >> 16), static_cast<int>(c >> 8), static_cast<int>(c));
}

std::function<uint32_t(int32_t, int32_t)> Indices(uint32_t count) {
  return [count](int32_t x, int32_t y) { return Noise(x, y) % count; };
}

// ---------------------------------------------------------------------------------------------
// Qt's reading, and comparing pictures

Image FromQImage(const QImage& picture) {
  const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
  Image out(rgb.width(), rgb.height());
  for (int y = 0; y < rgb.height(); ++y)
    for (int x = 0; x < rgb.width(); ++x) {
      const QRgb p = rgb.pixel(x, y);
      out.Row(y)[x] = static_cast<uint32_t>(Rgb(qRed(p), qGreen(p), qBlue(p)));
    }
  return out;
}

// Qt leaves pixels that an RLE stream skips uninitialised. Given a zeroed 8-bit picture of the
// right size, it fills that one instead, so skipped pixels come out as colour 0, as ours do.
std::optional<Image> QtRead(const Bytes& bytes) {
  QByteArray data(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "BMP");
  QImage picture;
  if (reader.size().isValid()) {
    picture = QImage(reader.size(), QImage::Format_Indexed8);
    picture.fill(0);
  }
  if (!reader.read(&picture)) return std::nullopt;
  return FromQImage(picture);
}

std::string Hex(uint32_t colour) {
  char text[16];
  std::snprintf(text, sizeof text, "%06X", colour);
  return text;
}

// Pixels compared channel by channel: channels in `near` (bytes of 0x00BBGGRR) may differ by 1.
::testing::AssertionResult SamePicture(const Image& ours, const Image& theirs, uint32_t near = 0) {
  if (ours.width != theirs.width || ours.height != theirs.height)
    return ::testing::AssertionFailure() << "size " << ours.width << "x" << ours.height << ", expected "
                                         << theirs.width << "x" << theirs.height;
  for (int32_t y = 0; y < ours.height; ++y)
    for (int32_t x = 0; x < ours.width; ++x) {
      const uint32_t a = ours.Row(y)[x];
      const uint32_t b = theirs.Row(y)[x];
      bool same = (a & ~near) == (b & ~near);
      for (int shift = 0; shift < 24; shift += 8)
        if ((near >> shift) & 0xFF) same = same && std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) <= 1;
      if (!same)
        return ::testing::AssertionFailure()
               << "pixel (" << x << ", " << y << ") is " << Hex(a) << ", expected " << Hex(b);
    }
  return ::testing::AssertionSuccess();
}

const Image* Decoded(const BmpResult& result) { return std::get_if<Image>(&result); }

std::string Reason(const BmpResult& result) {
  const auto* error = std::get_if<BmpError>(&result);
  return error ? error->reason : "";
}

// ---------------------------------------------------------------------------------------------
// Every layout the reader supports, built here and read by both readers

struct Variant {
  std::string name;
  Bytes bytes;
};

void PrintTo(const Variant& v, std::ostream* os) { *os << v.name; }

BmpLayout Paletted(int32_t width, int32_t height, uint16_t bits, uint32_t colours, uint32_t colours_used) {
  BmpLayout s;
  s.width = width;
  s.height = height;
  s.bits = bits;
  s.colours_used = colours_used;
  s.palette = Palette(colours);
  s.pixels = Rows(width, height, bits, Indices(colours));
  return s;
}

BmpLayout TrueColour(int32_t width, int32_t height, uint16_t bits, std::vector<uint32_t> masks = {},
                   uint32_t header_size = 40) {
  BmpLayout s;
  s.header_size = header_size;
  s.width = width;
  s.height = height;
  s.bits = bits;
  s.compression = masks.empty() ? 0 : 3;
  s.masks = std::move(masks);
  s.pixels = Rows(width, height, bits, Noise);
  return s;
}

// 6 wide, 4 high, 8 colours; rows are listed bottom first.
BmpLayout Rle8(Bytes stream) {
  BmpLayout s;
  s.width = 6;
  s.height = 4;
  s.bits = 8;
  s.compression = 1;
  s.colours_used = 8;
  s.palette = Palette(8);
  s.pixels = std::move(stream);
  return s;
}

// 7 wide (odd, so rows end in half a byte), 3 high, 16 colours.
BmpLayout Rle4(Bytes stream) {
  BmpLayout s;
  s.width = 7;
  s.height = 3;
  s.bits = 4;
  s.compression = 2;
  s.palette = Palette(16);
  s.pixels = std::move(stream);
  return s;
}

// Rows are listed bottom first.
const Bytes kRle8Stream = {
    3, 1, 0, 3, 2, 3, 4, 0,  // run of three 1s, literal 2 3 4 (padded)
    0, 0,                    // end of line
    6, 5, 0, 0,              // a whole row of 5s
    2, 6, 0, 4, 7, 0, 1, 2,  // two 6s, literal 7 0 1 2
    0, 0, 1, 3, 5, 4,        // last row
    0, 1};                   // end of bitmap
const Bytes kRle8DeltaStream = {
    2, 3,              // two 3s
    0, 2, 2, 1,        // jump right 2, up 1
    2, 4, 0, 0,        // two 4s, end of line
    0, 2, 3, 0, 1, 7,  // jump right 3 on the new row; one 7
    0, 2, 0, 1,        // jump up without moving across
    1, 6};             // the stream ends with no end of bitmap
const Bytes kRle4Stream = {
    7, 0x12, 0, 0,              // 1 2 1 2 1 2 1, end of line
    0, 5, 0x34, 0x56, 0x70, 0,  // literal 3 4 5 6 7 (three bytes, padded)
    2, 0x89, 0, 0,              // 8 9, end of line
    0, 2, 2, 0, 6, 0xAB,        // jump right 2; six nibbles, the last one the row's padding
    0, 1};

std::vector<Variant> Variants() {
  std::vector<Variant> v;
  v.push_back({"Pal1", Build(Paletted(13, 5, 1, 2, 0))});
  v.push_back({"Pal4", Build(Paletted(7, 5, 4, 16, 0))});
  v.push_back({"Pal4ShortPalette", Build(Paletted(9, 3, 4, 5, 5))});
  v.push_back({"Pal8", Build(Paletted(5, 4, 8, 256, 0))});
  v.push_back({"Pal8ShortPalette", Build(Paletted(6, 3, 8, 20, 20))});

  v.push_back({"Rgb16Default555", Build(TrueColour(5, 3, 16))});  // the unused top bit is set at random
  v.push_back({"Rgb16Bitfields565", Build(TrueColour(5, 3, 16, {0xF800, 0x07E0, 0x001F}))});
  v.push_back({"Rgb16BitfieldsOdd", Build(TrueColour(5, 3, 16, {0x000F, 0x0070, 0x3F00}))});
  v.push_back({"Rgb24", Build(TrueColour(5, 3, 24))});
  v.push_back({"Rgb32", Build(TrueColour(3, 3, 32))});  // the unused byte is set at random
  v.push_back({"Rgb32Bitfields", Build(TrueColour(3, 3, 32, {0x00FF0000, 0x0000FF00, 0x000000FF}))});
  v.push_back({"Rgb32BitfieldsHighMask", Build(TrueColour(3, 3, 32, {0x000000FF, 0x0000FF00, 0xFF000000}))});
  v.push_back({"Rgb32Bitfields5Bit", Build(TrueColour(3, 3, 32, {0x001F0000, 0x00001F00, 0x0000001F}))});

  v.push_back({"TopDown24", Build(TrueColour(5, -3, 24))});
  v.push_back({"TopDown8", Build(Paletted(5, -3, 8, 9, 9))});

  BmpLayout core8 = Paletted(5, 3, 8, 256, 0);
  core8.header_size = 12;
  v.push_back({"Os2Core8", Build(core8)});
  BmpLayout core24 = TrueColour(5, 3, 24);
  core24.header_size = 12;
  v.push_back({"Os2Core24", Build(core24)});
  BmpLayout os2v2 = Paletted(5, 3, 8, 200, 200);
  os2v2.header_size = 64;
  v.push_back({"Os2V2Header", Build(os2v2)});
  v.push_back({"V4Bitfields32", Build(TrueColour(3, 3, 32, {0x0000FF00, 0x00FF0000, 0xFF000000, 0x000000FF}, 108))});
  v.push_back({"V5Bitfields16", Build(TrueColour(5, 3, 16, {0xF800, 0x07E0, 0x001F, 0}, 124))});
  v.push_back({"V5Rgb24", Build(TrueColour(5, 3, 24, {}, 124))});

  BmpLayout gap = Paletted(5, 3, 8, 4, 4);
  gap.pixel_offset = 14 + 40 + 16 + 10;  // ten unused bytes before the pixels
  v.push_back({"PixelOffsetAfterGap", Build(gap)});

  v.push_back({"Rle8", Build(Rle8(kRle8Stream))});
  v.push_back({"Rle8Deltas", Build(Rle8(kRle8DeltaStream))});
  v.push_back({"Rle4", Build(Rle4(kRle4Stream))});
  return v;
}

class BmpReadVariant : public ::testing::TestWithParam<Variant> {};

TEST_P(BmpReadVariant, MatchesQt) {
  const BmpResult ours = DecodeBmp(GetParam().bytes);
  const std::optional<Image> qt = QtRead(GetParam().bytes);
  ASSERT_TRUE(qt) << "Qt refuses the file";
  ASSERT_TRUE(Decoded(ours)) << Reason(ours);
  EXPECT_TRUE(SamePicture(*Decoded(ours), *qt));
}

// Rows handed over alone, top row first whichever way the file stores them, are those of the
// whole picture, for uncompressed, top-down and run-length coded files alike.
TEST_P(BmpReadVariant, RowsWantedAloneAreThoseOfTheWholePicture) {
  const BmpResult whole = DecodeBmp(GetParam().bytes);
  ASSERT_TRUE(Decoded(whole)) << Reason(whole);
  test::SomeRows some(test::EveryThirdRow);
  const PictureSizeResult read = DecodeBmpRows(GetParam().bytes.data(), GetParam().bytes.size(), some);
  ASSERT_TRUE(std::holds_alternative<PictureSize>(read)) << std::get<PictureError>(read).reason;
  EXPECT_EQ(some.picture, some.Expected(*Decoded(whole)));
  EXPECT_EQ(some.handed_over, some.ExpectedOrder(Decoded(whole)->height));
}

// Rows read from the file as they are asked for are those of the whole picture, for every
// uncompressed layout; a run-length coded file is left to be read whole.
TEST_P(BmpReadVariant, RowsReadFromTheFileAsAskedForAreThoseOfTheWholePicture) {
  const test::TempDir dir;
  const std::string path = dir.File("picture.bmp");
  ASSERT_TRUE(WriteFileAtomically(path, GetParam().bytes));
  const BmpRowsOpened opened = OpenBmpRows(path);
  ASSERT_FALSE(opened.error) << opened.error->reason;
  if (GetParam().name.starts_with("Rle")) {
    EXPECT_FALSE(opened.rows);
    return;
  }
  ASSERT_TRUE(opened.rows);
  const BmpResult whole = DecodeBmp(GetParam().bytes);
  ASSERT_TRUE(Decoded(whole)) << Reason(whole);
  EXPECT_EQ(test::ReadInTwoHalves(*opened.rows), *Decoded(whole));
  EXPECT_FALSE(opened.rows->failed());
}

INSTANTIATE_TEST_SUITE_P(BmpBuilt, BmpReadVariant, ::testing::ValuesIn(Variants()),
                         [](const auto& info) { return info.param.name; });

// Pixels that an RLE stream skips show palette colour 0; Qt's own picture would hold whatever
// its memory held.
TEST(BmpRead, RleSkippedPixelsTakePaletteColourZero) {
  const BmpLayout layout = Rle8({0, 2, 2, 1, 1, 5, 0, 1});  // jump to (2, 1), one 5
  const BmpResult result = DecodeBmp(Build(layout));
  ASSERT_TRUE(Decoded(result)) << Reason(result);
  const Image& image = *Decoded(result);
  EXPECT_EQ(image.At(2, 2), PaletteColour(layout, 5));
  EXPECT_EQ(image.At(0, 3), PaletteColour(layout, 0));
  EXPECT_EQ(image.At(5, 0), PaletteColour(layout, 0));
}

// A last row without its padding bytes still holds all its pixels.
TEST(BmpRead, AcceptsLastRowWithoutPadding) {
  BmpLayout layout = TrueColour(5, 3, 24);  // 15 bytes a row, padded to 16
  layout.pixels.pop_back();
  layout.image_size = 0;
  const BmpResult result = DecodeBmp(Build(layout));
  ASSERT_TRUE(Decoded(result)) << Reason(result);
  layout.pixels.push_back(0);
  EXPECT_TRUE(SamePicture(*Decoded(result), *QtRead(Build(layout))));
}

// ---------------------------------------------------------------------------------------------
// Damaged files: each has one fault and must be refused for that fault

struct BadFile {
  std::string name;
  Bytes bytes;
  std::string reason;  // a part of the expected reason
};

void PrintTo(const BadFile& f, std::ostream* os) { *os << f.name; }

Bytes With32(Bytes bytes, size_t at, uint32_t v) {
  Put32(bytes, at, v);
  return bytes;
}

Bytes Cut(Bytes bytes, size_t size) {
  bytes.resize(size);
  return bytes;
}

BmpLayout Small8() { return Paletted(4, 3, 8, 4, 4); }
BmpLayout Small24() { return TrueColour(3, 2, 24); }

template <typename Change>
Bytes Changed(BmpLayout layout, Change change) {
  change(layout);
  return Build(layout);
}

// Without the size fields, so that a cut file is refused by the later checks.
BmpLayout Unsized(BmpLayout layout) {
  layout.file_size = 0;
  layout.image_size = 0;
  return layout;
}

std::vector<BadFile> BadFiles() {
  const Bytes good8 = Build(Small8());
  const Bytes good24 = Build(Small24());
  const BmpLayout bitfields = TrueColour(2, 2, 16, {0xF800, 0x07E0, 0x001F});
  auto masks = [&](std::vector<uint32_t> m) { return Changed(bitfields, [&](BmpLayout& s) { s.masks = m; }); };
  auto bits = [&](uint16_t b) { return Changed(Small24(), [&](BmpLayout& s) { s.bits = b; }); };
  auto compression = [&](uint32_t c) { return Changed(Small24(), [&](BmpLayout& s) { s.compression = c; }); };
  auto rle8 = [](Bytes stream) { return Build(Rle8(std::move(stream))); };
  auto rle4 = [](Bytes stream) { return Build(Rle4(std::move(stream))); };
  auto os2 = [&](uint32_t c) {
    return Changed(Small24(), [&](BmpLayout& s) {
      s.header_size = 64;
      s.compression = c;
    });
  };

  return {
      {"Empty", {}, "too short"},
      {"OnlyPartOfFileHeader", Cut(good24, 10), "too short"},
      {"WrongMagic", Bytes{'P', 'K', 3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 40, 0, 0, 0}, "BM"},
      {"FileSizeBeyondEnd", With32(good24, 2, static_cast<uint32_t>(good24.size() + 1)), "truncated"},
      {"CutInsideInfoHeader", Cut(Build(Unsized(Small24())), 40), "info header"},
      {"UnknownHeaderSize", Changed(Small24(), [](BmpLayout& s) { s.header_size = 66; }), "header size 66"},
      {"HeaderSizeTooSmall", Changed(Small24(), [](BmpLayout& s) { s.header_size = 8; }), "header size 8"},
      {"ZeroWidth", Changed(Small24(), [](BmpLayout& s) { s.width = 0; }), "width"},
      {"NegativeWidth", Changed(Small24(), [](BmpLayout& s) { s.width = -3; }), "width"},
      {"ZeroHeight", Changed(Small24(), [](BmpLayout& s) { s.height = 0; }), "height"},
      {"LowestHeight", Changed(Small24(), [](BmpLayout& s) { s.height = INT32_MIN; }), "larger than"},
      {"WidthBeyondLimit", Changed(Small24(), [](BmpLayout& s) { s.width = kBmpMaxSide + 1; }), "larger than"},
      {"HeightBeyondLimit", Changed(Small24(), [](BmpLayout& s) { s.height = -(kBmpMaxSide + 1); }), "larger than"},
      {"AreaBeyondLimit", Changed(Small24(), [](BmpLayout& s) { s.width = s.height = 20000; }), "larger than"},
      {"RleAreaBeyondLimit", Changed(Rle8({0, 1}), [](BmpLayout& s) { s.width = s.height = 8192; }), "larger than"},
      {"TwoPlanes", Changed(Small24(), [](BmpLayout& s) { s.planes = 2; }), "plane"},
      {"TwoBits", bits(2), "2 bits"},
      {"ZeroBits", bits(0), "0 bits"},
      {"SixtyFourBits", bits(64), "64 bits"},
      {"Jpeg", compression(4), "JPEG"},
      {"Png", compression(5), "PNG"},
      {"UnknownCompression", compression(7), "compression type 7"},
      {"Os2Huffman", os2(3), "Huffman"},
      {"Os2Rle24", os2(4), "RLE24"},
      {"Rle8With4Bits", Changed(Rle4({0, 1}), [](BmpLayout& s) { s.compression = 1; }), "cannot be used"},
      {"Rle4With8Bits", Changed(Rle8({0, 1}), [](BmpLayout& s) { s.compression = 2; }), "cannot be used"},
      {"BitfieldsWith24Bits", compression(3), "cannot be used"},
      {"ImplausibleDensity", Changed(Small24(), [](BmpLayout& s) { s.density = 30'000'000; }), "pixels per metre"},
      {"PaletteLargerThanBitsAllow", Changed(Paletted(4, 3, 4, 16, 17), [](BmpLayout& s) { s.palette.resize(17); }),
       "larger than 4-bit"},
      {"PalettePastEndOfFile", With32(good8, 46, 200), "past the end"},
      {"MasksPastEndOfFile", Cut(Build(Unsized(bitfields)), 14 + 40 + 8), "masks"},
      {"EmptyMask", masks({0xF800, 0x07E0, 0}), "empty"},
      {"ScatteredMask", masks({0xF000, 0x07E0, 0x0013}), "contiguous"},
      {"OverlappingMasks", masks({0xF800, 0x0FE0, 0x001F}), "overlap"},
      {"MaskWiderThanPixel", masks({0x1F800, 0x07E0, 0x001F}), "beyond"},
      {"PixelOffsetPastEnd", With32(good24, 10, static_cast<uint32_t>(good24.size() + 1)), "offset"},
      {"PixelsCut", Changed(Unsized(Small24()), [](BmpLayout& s) { s.pixels.resize(s.pixels.size() - 4); }),
       "pixel data is truncated"},
      {"ImageSizePastEnd", Changed(Small24(), [](BmpLayout& s) { s.image_size = 1000; }), "pixel data"},
      {"IndexBeyondPalette", Changed(Small8(), [](BmpLayout& s) { s.pixels[1] = 4; }), "colour 4"},
      {"OneBitIndexBeyondPalette", Changed(Paletted(8, 1, 1, 1, 1), [](BmpLayout& s) { s.pixels[0] = 0x01; }),
       "colour 1"},
      {"RleTopDown", Changed(Rle8({0, 1}), [](BmpLayout& s) { s.height = -s.height; }), "top-down"},
      {"Rle8RunPastRow", rle8({7, 1, 0, 1}), "past the end of its row"},
      {"Rle8LiteralPastRow", rle8({4, 1, 0, 3, 1, 2, 3, 0, 0, 1}), "past the end of its row"},
      {"Rle4RunPastRowPadding", rle4({9, 0x11, 0, 1}), "past the end of its row"},
      {"Rle4LiteralPastRowPadding", rle4({0, 9, 0x12, 0x34, 0x56, 0x78, 0x90, 0, 0, 1}), "past the end of its row"},
      {"RleRunAfterRowEnd", rle8({6, 1, 1, 2, 0, 1}), "past the end of its row"},
      {"RleJumpPastRightEdge", rle8({0, 2, 7, 0, 0, 1}), "jump"},
      {"RleJumpPastTop", rle8({0, 2, 0, 5, 0, 1}), "jump"},
      {"RlePixelsAboveTopRow", rle8({0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 1}), "past the last row"},
      {"RleDataEndsInJump", rle8({0, 2, 1}), "inside a jump"},
      {"RleDataEndsInLiteral", rle8({0, 4, 1, 2, 3}), "inside a literal"},
      {"RleIndexBeyondPalette", rle8({2, 8, 0, 1}), "colour 8"},
      {"Rle4SecondNibbleBeyondPalette", Changed(Rle4({2, 0x15, 0, 1}), [](BmpLayout& s) {
         s.palette.resize(5);
         s.colours_used = 5;
       }),
       "colour 5"},
      {"RleLiteralPastImageSize", Changed(Rle8({0, 4, 1, 2, 3, 4, 0, 1}), [](BmpLayout& s) { s.image_size = 4; }),
       "inside a literal"},
  };
}

class BmpReadRefuses : public ::testing::TestWithParam<BadFile> {};

// Also when no row is wanted: what refuses a file may lie in rows left unused.
TEST_P(BmpReadRefuses, WithReason) {
  const BmpResult result = DecodeBmp(GetParam().bytes);
  ASSERT_FALSE(Decoded(result)) << "decoded a damaged file";
  EXPECT_NE(Reason(result).find(GetParam().reason), std::string::npos) << Reason(result);
  NoRows none;
  const PictureSizeResult checked = DecodeBmpRows(GetParam().bytes.data(), GetParam().bytes.size(), none);
  ASSERT_TRUE(std::holds_alternative<PictureError>(checked)) << "checked a damaged file as sound";
  EXPECT_EQ(std::get<PictureError>(checked).reason, Reason(result));
}

// A file refused whole is refused read as its rows are asked for: with the same reason where the
// fault lies before the rows, and as rows that fail where it lies in them; or it is left to be
// read whole, when run-length coded.
TEST_P(BmpReadRefuses, AlsoWhenItsRowsAreReadFromTheFile) {
  const test::TempDir dir;
  const std::string path = dir.File("damaged.bmp");
  ASSERT_TRUE(WriteFileAtomically(path, GetParam().bytes));
  const BmpRowsOpened opened = OpenBmpRows(path);
  if (opened.error) {
    EXPECT_EQ(opened.error->reason, Reason(DecodeBmp(GetParam().bytes)));
  } else if (opened.rows) {
    test::ReadInTwoHalves(*opened.rows);
    EXPECT_TRUE(opened.rows->failed()) << "read a damaged file as sound";
  } else {
    EXPECT_TRUE(GetParam().name.starts_with("Rle")) << "left to be read whole";
  }
}

INSTANTIATE_TEST_SUITE_P(BmpDamaged, BmpReadRefuses, ::testing::ValuesIn(BadFiles()),
                         [](const auto& info) { return info.param.name; });

// Cutting a file anywhere must give a refusal or a picture, never a crash (run under the
// address and undefined-behaviour sanitizers to see it). The sizes in the headers are zeroed
// so the cuts reach the later checks instead of failing the file-size check at once.
TEST(BmpRead, EveryCutIsRefusedOrDecoded) {
  BmpLayout core = Paletted(5, 3, 8, 256, 0);
  core.header_size = 12;
  const std::vector<BmpLayout> files = {
      Paletted(7, 5, 4, 16, 0),
      TrueColour(5, 3, 16, {0xF800, 0x07E0, 0x001F}),
      TrueColour(3, 3, 32, {0x0000FF00, 0x00FF0000, 0xFF000000, 0}, 124),
      core,
      Rle4(kRle4Stream),
      Rle8(kRle8DeltaStream),
  };
  for (const BmpLayout& layout : files) {
    const Bytes file = Build(Unsized(layout));
    ASSERT_TRUE(Decoded(DecodeBmp(file))) << Reason(DecodeBmp(file));
    for (size_t size = 0; size < file.size(); ++size) {
      const BmpResult result = DecodeBmp(file.data(), size);
      if (const Image* image = Decoded(result)) {
        EXPECT_EQ(image->pixels.size(), static_cast<size_t>(image->width) * static_cast<size_t>(image->height));
      } else {
        EXPECT_FALSE(Reason(result).empty()) << "cut at " << size;
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Third-party files

const fs::path kTestData = fs::path(MOZARET_TESTDATA) / "bmp";
const fs::path kSuite = kTestData / "bmpsuite-2.8";

Bytes ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::vector<fs::path> BmpFilesUnder(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file() && entry.path().extension() == ".bmp") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

#define SKIP_WITHOUT_TEST_DATA() \
  if (!fs::is_directory(kSuite)) GTEST_SKIP() << kSuite << " is missing"

TEST(BmpSuite, GoodFilesMatchQt) {
  SKIP_WITHOUT_TEST_DATA();
  const std::vector<fs::path> files = BmpFilesUnder(kSuite / "g");
  EXPECT_EQ(files.size(), 27u);
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.filename().string());
    const Bytes bytes = ReadFile(file);
    const BmpResult ours = DecodeBmp(bytes);
    ASSERT_TRUE(Decoded(ours)) << Reason(ours);
    EXPECT_TRUE(SamePicture(*Decoded(ours), *QtRead(bytes)));
  }
}

TEST(BmpSuite, BadFilesAreRefused) {
  SKIP_WITHOUT_TEST_DATA();
  const std::vector<fs::path> files = BmpFilesUnder(kSuite / "b");
  EXPECT_EQ(files.size(), 20u);
  for (const fs::path& file : files) {
    const BmpResult result = DecodeBmp(ReadFile(file));
    EXPECT_FALSE(Reason(result).empty()) << file.filename() << " was decoded";
  }
}

// What the reader does with each questionable file of the suite.
enum class Outcome {
  kRefused,
  kMatchesQt,
  kMatchesQtReadingOf,  // Qt refuses or misreads it; it holds the same picture as `reference`
  kWideChannels,        // channels wider than 8 bits, which Qt turns to 0: those are within 1
                        // of `reference`, the rest match Qt's reading of the file itself
};

struct QuestionableFile {
  const char* name;
  Outcome outcome;
  const char* reference = nullptr;
  uint32_t wide = 0;  // with kWideChannels: the wide channels' bytes in 0x00BBGGRR
};

constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kBlue = 0xFF0000;

const QuestionableFile kQuestionable[] = {
    {"pal1huffmsb.bmp", Outcome::kRefused},   // OS/2 Huffman coding
    {"pal1p1.bmp", Outcome::kMatchesQt},      // a one-colour palette
    {"pal2.bmp", Outcome::kRefused},          // 2 bits per pixel
    {"pal2color.bmp", Outcome::kRefused},
    {"pal4rlecut.bmp", Outcome::kMatchesQt},  // ends early; the rest is colour 0
    {"pal4rletrns.bmp", Outcome::kMatchesQt}, // skipped pixels are colour 0
    {"pal8offs.bmp", Outcome::kMatchesQt},    // gap before the pixels
    {"pal8os2-hs.bmp", Outcome::kMatchesQt},  // wrong size fields that nothing needs
    {"pal8os2-sz.bmp", Outcome::kMatchesQt},
    {"pal8os2sp.bmp", Outcome::kMatchesQtReadingOf, "g/pal8os2.bmp"},  // palette shorter than 256
    {"pal8os2v2-16.bmp", Outcome::kMatchesQtReadingOf, "g/pal8.bmp"},  // 16-byte OS/2 2.x header
    {"pal8os2v2-40sz.bmp", Outcome::kMatchesQt},
    {"pal8os2v2-sz.bmp", Outcome::kMatchesQt},
    {"pal8os2v2.bmp", Outcome::kMatchesQt},
    {"pal8oversizepal.bmp", Outcome::kRefused},  // 300 colours for 8-bit pixels
    {"pal8rlecut.bmp", Outcome::kMatchesQt},
    {"pal8rletrns.bmp", Outcome::kMatchesQt},
    {"rgb16-231.bmp", Outcome::kMatchesQt},
    {"rgb16-3103.bmp", Outcome::kWideChannels, "g/rgb24.bmp", kGreen},
    {"rgb16faketrns.bmp", Outcome::kMatchesQt},  // the unused bit is set
    {"rgb24jpeg.bmp", Outcome::kRefused},
    {"rgb24largepal.bmp", Outcome::kMatchesQt},
    {"rgb24lprof.bmp", Outcome::kMatchesQt},  // colour profiles are ignored
    {"rgb24png.bmp", Outcome::kRefused},
    {"rgb24prof.bmp", Outcome::kMatchesQt},
    {"rgb24prof2.bmp", Outcome::kMatchesQt},
    {"rgb24rle24.bmp", Outcome::kRefused},  // OS/2 RLE24
    {"rgb32-111110.bmp", Outcome::kWideChannels, "g/rgb24.bmp", kRed | kGreen | kBlue},
    {"rgb32-7187.bmp", Outcome::kWideChannels, "g/rgb24.bmp", kGreen},
    {"rgb32-xbgr.bmp", Outcome::kMatchesQt},
    {"rgb32fakealpha.bmp", Outcome::kMatchesQt},
    {"rgb32h52.bmp", Outcome::kMatchesQtReadingOf, "g/rgb24.bmp"},  // masks inside a 52-byte header
    {"rgba16-1924.bmp", Outcome::kWideChannels, "q/rgba32-1.bmp", kGreen},
    {"rgba16-4444.bmp", Outcome::kMatchesQt},
    {"rgba16-5551.bmp", Outcome::kMatchesQt},
    {"rgba32-1.bmp", Outcome::kMatchesQt},
    {"rgba32-1010102.bmp", Outcome::kWideChannels, "q/rgba32-1.bmp", kRed | kGreen | kBlue},
    {"rgba32-2.bmp", Outcome::kMatchesQt},
    {"rgba32-61754.bmp", Outcome::kWideChannels, "q/rgba32-1.bmp", kGreen},
    {"rgba32-81284.bmp", Outcome::kWideChannels, "q/rgba32-1.bmp", kGreen},
    {"rgba32abf.bmp", Outcome::kMatchesQtReadingOf, "q/rgba32-1.bmp"},  // alpha bit-fields
    {"rgba32h56.bmp", Outcome::kMatchesQtReadingOf, "q/rgba32-1.bmp"},  // masks inside a 56-byte header
    {"rgba64.bmp", Outcome::kRefused},
};

Image WithoutChannels(Image image, uint32_t channels) {
  for (uint32_t& p : image.pixels) p &= ~channels;
  return image;
}

TEST(BmpSuite, QuestionableFileTableListsEveryFile) {
  SKIP_WITHOUT_TEST_DATA();
  std::set<std::string> listed, present;
  for (const QuestionableFile& q : kQuestionable) listed.insert(q.name);
  for (const fs::path& file : BmpFilesUnder(kSuite / "q")) present.insert(file.filename().string());
  EXPECT_EQ(listed, present);
}

TEST(BmpSuite, QuestionableFilesGetTheirChosenOutcome) {
  SKIP_WITHOUT_TEST_DATA();
  for (const QuestionableFile& q : kQuestionable) {
    SCOPED_TRACE(q.name);
    const Bytes bytes = ReadFile(kSuite / "q" / q.name);
    const BmpResult ours = DecodeBmp(bytes);
    if (q.outcome == Outcome::kRefused) {
      EXPECT_FALSE(Reason(ours).empty()) << "decoded";
      continue;
    }
    ASSERT_TRUE(Decoded(ours)) << Reason(ours);
    if (q.outcome == Outcome::kMatchesQt) {
      EXPECT_TRUE(SamePicture(*Decoded(ours), *QtRead(bytes)));
      continue;
    }
    const std::optional<Image> reference = QtRead(ReadFile(kSuite / q.reference));
    ASSERT_TRUE(reference);
    if (q.outcome == Outcome::kMatchesQtReadingOf) {
      EXPECT_TRUE(SamePicture(*Decoded(ours), *reference));
    } else {
      EXPECT_TRUE(SamePicture(WithoutChannels(*Decoded(ours), q.wide), WithoutChannels(*QtRead(bytes), q.wide)))
          << "narrow channels";
      const uint32_t narrow = kRgbMask & ~q.wide;
      EXPECT_TRUE(SamePicture(WithoutChannels(*Decoded(ours), narrow), WithoutChannels(*reference, narrow), q.wide))
          << "wide channels";
    }
  }
}

// The other collections hold damaged files as well as good ones; none may crash the reader.
TEST(BmpOtherCollections, NoFileCrashesTheReader) {
  SKIP_WITHOUT_TEST_DATA();
  size_t count = 0;
  for (const fs::directory_entry& set : fs::directory_iterator(kTestData)) {
    if (!set.is_directory() || set.path() == kSuite) continue;
    for (const fs::path& file : BmpFilesUnder(set.path())) {
      const BmpResult result = DecodeBmp(ReadFile(file));
      if (const Image* image = Decoded(result)) {
        EXPECT_GT(image->width, 0) << file;
        EXPECT_EQ(image->pixels.size(), static_cast<size_t>(image->width) * static_cast<size_t>(image->height)) << file;
      }
      ++count;
    }
  }
  EXPECT_GT(count, 0u);
}

// ---------------------------------------------------------------------------------------------
// The writer

TEST(BmpWrite, QtReadsTheSamePixels) {
  for (const int32_t width : {1, 2, 3, 5, 7}) {  // every row padding from 0 to 3 bytes
    SCOPED_TRACE("width " + std::to_string(width));
    Image image(width, 3);
    for (int32_t y = 0; y < image.height; ++y)
      for (int32_t x = 0; x < width; ++x) image.Row(y)[x] = Noise(x, y) & kRgbMask;
    const Bytes bytes = EncodeBmp24(image);
    const std::optional<Image> qt = QtRead(bytes);
    ASSERT_TRUE(qt);
    EXPECT_TRUE(SamePicture(*qt, image));
    const BmpResult ours = DecodeBmp(bytes);
    ASSERT_TRUE(Decoded(ours)) << Reason(ours);
    EXPECT_TRUE(SamePicture(*Decoded(ours), image));
  }
}

}  // namespace
}  // namespace moz

namespace moz {
namespace {

// 24-bit rows are unpacked several pixels at a time; every width around those steps, with the
// last row's padding present or cut off, must give back every pixel.
TEST(BmpRead, TwentyFourBitRowsOfEveryWidthRoundTrip) {
  for (int32_t width = 1; width <= 21; ++width) {
    Image img(width, 3);
    for (int32_t y = 0; y < 3; ++y)
      for (int32_t x = 0; x < width; ++x) img.Row(y)[x] = static_cast<uint32_t>(Rgb(x * 11 + 1, y * 70 + 2, x * y + 3));
    std::vector<uint8_t> bytes = EncodeBmp24(img);
    const BmpResult padded = DecodeBmp(bytes);
    ASSERT_TRUE(std::holds_alternative<Image>(padded)) << width;
    EXPECT_EQ(std::get<Image>(padded), img) << width;
    bytes.resize(bytes.size() - (Bmp24Stride(width) - static_cast<size_t>(width) * 3));
    const auto size = static_cast<uint32_t>(bytes.size());
    for (int i = 0; i < 4; ++i) {
      bytes[2 + static_cast<size_t>(i)] = static_cast<uint8_t>(size >> (8 * i));  // file size
      bytes[34 + static_cast<size_t>(i)] = static_cast<uint8_t>((size - 54) >> (8 * i));  // pixel bytes
    }
    const BmpResult cut = DecodeBmp(bytes);
    ASSERT_TRUE(std::holds_alternative<Image>(cut)) << width << ": " << std::get<BmpError>(cut).reason;
    EXPECT_EQ(std::get<Image>(cut), img) << width << " without the last row's padding";
  }
}

}  // namespace
}  // namespace moz
