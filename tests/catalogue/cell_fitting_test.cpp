// Pictures read into a cell a row at a time: the same cell as painting the whole decoded picture
// into it, and memory bounded by the cell rather than the picture.

#include <gtest/gtest.h>
#include <spng.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "catalogue/cell_fitting.h"
#include "platform/bmp.h"
#include "platform/picture_file.h"
#include "platform/png.h"
#include "platform/staged_file.h"
#include "platform/surface.h"
#include "support/address_space_limit.h"
#include "support/temp_dir.h"

namespace moz {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr Colour kBack = Rgb(1, 2, 3);
constexpr Colour kSeeThrough = Rgb(250, 0, 250);  // Mask_Back_Color
constexpr Colour kDrawnSeeThrough = Rgb(0, 0, 0);  // what a PNG file calls see-through

Colour PatternAt(int32_t x, int32_t y) { return Rgb(x * 7, y * 13, (x ^ y) * 3); }
uint8_t IndexAt(int32_t x, int32_t y) { return static_cast<uint8_t>((x / 3 + y) % 4); }
const Colour kPalette[4] = {Rgb(10, 20, 30), Rgb(200, 40, 0), Rgb(0, 220, 90), Rgb(255, 255, 255)};

Image Pattern(int32_t w, int32_t h) {
  Image image(w, h);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) image.Row(y)[x] = static_cast<uint32_t>(PatternAt(x, y));
  }
  return image;
}

void PutLittle32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// A BMP of `bits` per pixel (1 or 8) with the four colour palette, `pixels` after it.
Bytes PalettedBmp(int32_t w, int32_t h, uint16_t bits, const Bytes& pixels, uint32_t compression) {
  Bytes file(54 + 16, 0);
  PutBmpHeaders(file.data(), {w, h, bits, 16, static_cast<uint32_t>(pixels.size()), 2835});
  PutLittle32(file.data() + 30, compression);
  for (size_t i = 0; i < 4; ++i) {
    file[54 + 4 * i] = static_cast<uint8_t>(BlueOf(kPalette[i]));
    file[55 + 4 * i] = static_cast<uint8_t>(GreenOf(kPalette[i]));
    file[56 + 4 * i] = static_cast<uint8_t>(RedOf(kPalette[i]));
  }
  file.insert(file.end(), pixels.begin(), pixels.end());
  return file;
}

Bytes Bmp24(int32_t w, int32_t h, bool top_down) {
  Bytes file = EncodeBmp24(Pattern(w, h));
  if (top_down) PutLittle32(file.data() + 22, static_cast<uint32_t>(-h));
  return file;
}

Bytes Bmp1(int32_t w, int32_t h) {
  const size_t stride = (static_cast<size_t>(w) + 31) / 32 * 4;
  Bytes pixels(stride * static_cast<size_t>(h), 0);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      if (IndexAt(x, y) & 1) pixels[static_cast<size_t>(y) * stride + static_cast<size_t>(x / 8)] |= 0x80 >> (x % 8);
    }
  }
  return PalettedBmp(w, h, 1, pixels, 0);
}

// Runs of up to `run` pixels; on every fourth row a jump a column on and a row up, past pixels
// that take palette colour 0.
Bytes Rle8(int32_t w, int32_t h, int32_t run = 3) {
  Bytes codes;
  int32_t x = 0;
  for (int32_t r = 0; r < h; ++r) {
    while (x < w) {
      const int32_t n = std::min(run, w - x);
      codes.push_back(static_cast<uint8_t>(n));
      codes.push_back(IndexAt(x, r));
      x += n;
      if (r % 4 == 1 && x + 1 < w && r + 1 < h) {
        codes.insert(codes.end(), {0, 2, 1, 1});
        x += 1;
        ++r;
      }
    }
    codes.insert(codes.end(), {0, 0});
    x = 0;
  }
  codes.insert(codes.end(), {0, 1});
  return PalettedBmp(w, h, 8, codes, 1);
}

spng_ctx* NewEncoder() {
  spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
  spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
  return ctx;
}

// The file an encoder made, the encoder freed.
Bytes Finished(spng_ctx* ctx) {
  size_t size = 0;
  int error = 0;
  auto* bytes = static_cast<uint8_t*>(spng_get_png_buffer(ctx, &size, &error));
  Bytes file(bytes, bytes + size);
  free(bytes);
  spng_ctx_free(ctx);
  return file;
}

// The pattern with every fifth pixel see-through, as 8-bit RGBA.
Bytes PngRgba(int32_t w, int32_t h) {
  spng_ctx* ctx = NewEncoder();
  spng_ihdr ihdr{static_cast<uint32_t>(w), static_cast<uint32_t>(h), 8, SPNG_COLOR_TYPE_TRUECOLOR_ALPHA, 0, 0, 0};
  spng_set_ihdr(ctx, &ihdr);
  Bytes raw;
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      const Colour c = PatternAt(x, y);
      const bool see_through = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) % 5 == 0;
      raw.insert(raw.end(), {static_cast<uint8_t>(RedOf(c)), static_cast<uint8_t>(GreenOf(c)),
                             static_cast<uint8_t>(BlueOf(c)), static_cast<uint8_t>(see_through ? 0 : 255)});
    }
  }
  EXPECT_EQ(spng_encode_image(ctx, raw.data(), raw.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE), 0);
  return Finished(ctx);
}

// 4-bit palette indices, the palette's first colour see-through.
Bytes PngPalette(int32_t w, int32_t h, bool interlaced) {
  spng_ctx* ctx = NewEncoder();
  spng_ihdr ihdr{static_cast<uint32_t>(w), static_cast<uint32_t>(h), 4, SPNG_COLOR_TYPE_INDEXED, 0, 0,
                 static_cast<uint8_t>(interlaced ? SPNG_INTERLACE_ADAM7 : SPNG_INTERLACE_NONE)};
  spng_set_ihdr(ctx, &ihdr);
  spng_plte plte{};
  plte.n_entries = 4;
  for (uint32_t i = 0; i < 4; ++i) {
    plte.entries[i] = {static_cast<uint8_t>(RedOf(kPalette[i])), static_cast<uint8_t>(GreenOf(kPalette[i])),
                       static_cast<uint8_t>(BlueOf(kPalette[i])), 0};
  }
  spng_set_plte(ctx, &plte);
  spng_trns trns{};
  trns.n_type3_entries = 1;
  trns.type3_alpha[0] = 0;
  spng_set_trns(ctx, &trns);
  const size_t stride = (static_cast<size_t>(w) + 1) / 2;
  Bytes raw(stride * static_cast<size_t>(h), 0);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      raw[static_cast<size_t>(y) * stride + static_cast<size_t>(x / 2)] |= static_cast<uint8_t>(IndexAt(x, y) << (x % 2 ? 0 : 4));
    }
  }
  EXPECT_EQ(spng_encode_image(ctx, raw.data(), raw.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE), 0);
  return Finished(ctx);
}

struct Kind {
  const char* name;
  std::function<Bytes(int32_t w, int32_t h)> write;
};

const std::vector<Kind>& Kinds() {
  static const std::vector<Kind> kinds = {
      {"bmp24_bottom_up", [](int32_t w, int32_t h) { return Bmp24(w, h, false); }},
      {"bmp24_top_down", [](int32_t w, int32_t h) { return Bmp24(w, h, true); }},
      {"bmp1", Bmp1},
      {"bmp_rle8", [](int32_t w, int32_t h) { return Rle8(w, h); }},
      {"png_rgba", PngRgba},
      {"png_palette", [](int32_t w, int32_t h) { return PngPalette(w, h, false); }},
      {"png_palette_interlaced", [](int32_t w, int32_t h) { return PngPalette(w, h, true); }},
  };
  return kinds;
}

// What the cell was when the whole picture was decoded and painted into it.
Image WholePictureFitted(const std::string& path, const SheetSettings& s) {
  Surface picture;
  picture.SetAutoSize(true);
  EXPECT_TRUE(picture.Load(path, s.Mask_Back_Color));
  Surface cell;
  cell.Resize(s.Size_W, s.Size_H);
  cell.FillAll(kBack);
  if (const auto placed = PlacementInCell(s, picture.Width(), picture.Height())) {
    cell.PaintPicture(picture, placed->to, placed->from);
  }
  return cell.image();
}

struct CellSize {
  int32_t w, h;
};

// Every kind of file, pictures smaller and larger than the cell and of odd sizes, a very thin
// one, and every way of fitting.
TEST(ReadIntoCell, GivesTheCellOfTheWholePicture) {
  test::TempDir dir;
  const std::vector<CellSize> pictures = {{3, 2}, {13, 9}, {101, 67}, {1, 40}, {40, 1}};
  const std::vector<CellSize> cells = {{7, 5}, {16, 16}, {64, 48}};
  for (const Kind& kind : Kinds()) {
    for (const CellSize& size : pictures) {
      const std::string path = dir.File(std::string(kind.name) + "_" + std::to_string(size.w) + "x" + std::to_string(size.h));
      ASSERT_TRUE(WriteFileAtomically(path, kind.write(size.w, size.h)));
      for (const CellSize& cell : cells) {
        for (const int16_t stretch : {0, 1, 2}) {
          for (const int16_t center : {0, 1}) {
            SheetSettings s;
            s.Read_Syu = 1;
            s.Size_W = cell.w;
            s.Size_H = cell.h;
            s.Stretch = stretch;
            s.Center = center;
            s.Mask_Back_Color = kSeeThrough;
            const PictureResult read = ReadIntoCell(path, s, kBack);
            const std::string where = path + " into " + std::to_string(cell.w) + "x" + std::to_string(cell.h) +
                                      " stretch " + std::to_string(stretch) + " center " + std::to_string(center);
            ASSERT_TRUE(std::holds_alternative<Image>(read)) << where << ": " << std::get<PictureError>(read).reason;
            EXPECT_EQ(std::get<Image>(read), WholePictureFitted(path, s)) << where;
          }
        }
      }
    }
  }
}

TEST(ReadIntoCell, AFileThatCannotBeReadWholeCannotBeReadIntoACell) {
  test::TempDir dir;
  Bytes cut = Bmp1(40, 30);
  cut.resize(cut.size() - 20);
  Bytes beyond_palette = Rle8(20, 10);
  beyond_palette[beyond_palette.size() - 5] = 9;  // a run's colour in the last row, top of the picture
  SheetSettings s;
  for (const auto& [name, bytes] : {std::pair{"cut", cut}, std::pair{"beyond_palette", beyond_palette}}) {
    const std::string path = dir.File(name);
    ASSERT_TRUE(WriteFileAtomically(path, bytes));
    ASSERT_TRUE(std::holds_alternative<PictureError>(ReadPictureFile(path, 0))) << name;
    EXPECT_TRUE(std::holds_alternative<PictureError>(ReadIntoCell(path, s, kBack))) << name;
  }
}

// One colour, grey, written a row at a time so that the test itself never holds the picture.
Bytes LargeGreyPng(int32_t w, int32_t h, bool interlaced = false) {
  spng_ctx* ctx = NewEncoder();
  spng_ihdr ihdr{static_cast<uint32_t>(w), static_cast<uint32_t>(h), 8, SPNG_COLOR_TYPE_GRAYSCALE, 0, 0,
                 static_cast<uint8_t>(interlaced ? SPNG_INTERLACE_ADAM7 : SPNG_INTERLACE_NONE)};
  spng_set_ihdr(ctx, &ihdr);
  const Bytes pixels(static_cast<size_t>(w) * static_cast<size_t>(h), 0x80);
  EXPECT_EQ(spng_encode_image(ctx, pixels.data(), pixels.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE), 0);
  return Finished(ctx);
}

Bytes LargeBmp1(int32_t w, int32_t h) {
  const size_t stride = (static_cast<size_t>(w) + 31) / 32 * 4;
  return PalettedBmp(w, h, 1, Bytes(stride * static_cast<size_t>(h), 0x5A), 0);
}

// Noise, which deflate cannot shrink: a file of 31 MiB, which is not read whole.
Bytes StoredPng(int32_t w, int32_t h) {
  Image noise(w, h);
  uint32_t state = 1;
  for (uint32_t& pixel : noise.pixels) pixel = (state = state * 1664525u + 1013904223u) >> 8;
  return *EncodePng(noise, kDrawnSeeThrough);
}

// Pictures whose whole decoding takes 43 to 256 MiB, interlaced or not, are read into a cell
// with 32 MiB to spare, where decoding them whole runs out of memory.
TEST(ReadIntoCell, MemoryIsBoundedByTheCellNotThePicture) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "the address sanitizer's own mappings need the address space the limit takes away";
#endif
  test::TempDir dir;
  const std::vector<std::pair<const char*, Bytes>> files = {
      {"png", LargeGreyPng(8192, 8192)},
      {"png_interlaced", LargeGreyPng(8192, 8192, true)},
      {"bmp1", LargeBmp1(8192, 8192)},
      {"rle8", Rle8(4096, 8192, 255)},
      {"png_stored", StoredPng(3300, 3300)},
  };
  SheetSettings s;
  s.Size_W = 64;
  s.Size_H = 64;
  s.Stretch = 2;
  for (const auto& [name, bytes] : files) {
    const std::string path = dir.File(name);
    ASSERT_TRUE(WriteFileAtomically(path, bytes));
    PictureResult read;
    {
      const test::AddressSpaceLimit limit(size_t{32} << 20);
      EXPECT_THROW(ReadPictureFile(path, 0), std::bad_alloc) << name;
      read = ReadIntoCell(path, s, kBack);
    }
    ASSERT_TRUE(std::holds_alternative<Image>(read)) << name << ": " << std::get<PictureError>(read).reason;
    EXPECT_EQ(std::get<Image>(read).width, 64) << name;
  }
}

}  // namespace
}  // namespace moz
