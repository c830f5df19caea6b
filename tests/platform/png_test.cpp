#include "platform/png.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>
#include <spng.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "platform/bmp.h"
#include "platform/picture_file.h"
#include "platform/staged_file.h"
#include "platform/surface.h"
#include "support/row_sinks.h"
#include "support/temp_dir.h"

namespace moz {
namespace {

constexpr Colour kSeeThrough = Rgb(255, 0, 255);

// One kind of PNG file: colour type, bit depth, interlacing, and the transparency it carries.
struct Kind {
  const char* name;
  uint8_t colour_type;
  uint8_t depth;
  bool interlaced = false;
  bool trns = false;  // palette alphas, or a grey or RGB colour key
  // Qt 6.4 misreads 16-bit RGB with a colour key (its channels come out shifted), so its
  // expectation comes from the same picture at 8 bits, which holds the same values.
  uint8_t reference_depth = 0;
};

int ChannelsOf(uint8_t colour_type) {
  switch (colour_type) {
    case SPNG_COLOR_TYPE_TRUECOLOR: return 3;
    case SPNG_COLOR_TYPE_GRAYSCALE_ALPHA: return 2;
    case SPNG_COLOR_TYPE_TRUECOLOR_ALPHA: return 4;
    default: return 1;
  }
}

// A spread of 8-bit values over the whole range, so alphas fall on both sides of 128.
uint8_t Spread(int x, int y, int channel) { return static_cast<uint8_t>((x * 41 + y * 97 + channel * 59 + x * y) % 256); }

// Sample (x, y, channel) of a `depth`-bit file. 16-bit samples are v * 257, which every decoder
// brings back to v whether it rounds or cuts.
uint32_t Sample(int x, int y, int channel, int depth) {
  const uint8_t v = Spread(x, y, channel);
  return depth == 16 ? v * 257u : v >> (8 - depth);
}

// Packs samples into PNG rows as the file stores them, high bits first, 16-bit big-endian.
std::vector<uint8_t> RawRows(const Kind& kind, int w, int h) {
  const int channels = ChannelsOf(kind.colour_type);
  const size_t row_bytes = (static_cast<size_t>(w) * channels * kind.depth + 7) / 8;
  std::vector<uint8_t> raw(row_bytes * h, 0);
  for (int y = 0; y < h; ++y) {
    size_t bit = 0;
    for (int x = 0; x < w; ++x) {
      for (int c = 0; c < channels; ++c, bit += kind.depth) {
        const uint32_t s = Sample(x, y, c, kind.depth);
        uint8_t* p = raw.data() + y * row_bytes + bit / 8;
        if (kind.depth == 16) {
          p[0] = static_cast<uint8_t>(s >> 8);
          p[1] = static_cast<uint8_t>(s);
        } else {
          *p |= static_cast<uint8_t>(s << (8 - kind.depth - bit % 8));
        }
      }
    }
  }
  return raw;
}

std::vector<uint8_t> WriteKind(const Kind& kind, int w, int h) {
  spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
  spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
  spng_ihdr ihdr{static_cast<uint32_t>(w), static_cast<uint32_t>(h), kind.depth, kind.colour_type, 0, 0,
                 static_cast<uint8_t>(kind.interlaced ? SPNG_INTERLACE_ADAM7 : SPNG_INTERLACE_NONE)};
  EXPECT_EQ(spng_set_ihdr(ctx, &ihdr), 0);
  spng_trns trns{};
  if (kind.colour_type == SPNG_COLOR_TYPE_INDEXED) {
    spng_plte plte{};
    plte.n_entries = 1u << kind.depth;
    for (uint32_t i = 0; i < plte.n_entries; ++i) {
      plte.entries[i] = {static_cast<uint8_t>(i * 3), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 7), 0};
      trns.type3_alpha[i] = static_cast<uint8_t>(i * 37 + 11);
    }
    EXPECT_EQ(spng_set_plte(ctx, &plte), 0);
    trns.n_type3_entries = (plte.n_entries + 1) / 2;  // the entries beyond are opaque
  } else {
    // A colour key that the picture's own pixel (1, 1) has.
    trns.gray = static_cast<uint16_t>(Sample(1, 1, 0, kind.depth));
    trns.red = static_cast<uint16_t>(Sample(1, 1, 0, kind.depth));
    trns.green = static_cast<uint16_t>(Sample(1, 1, 1, kind.depth));
    trns.blue = static_cast<uint16_t>(Sample(1, 1, 2, kind.depth));
  }
  if (kind.trns) {
    EXPECT_EQ(spng_set_trns(ctx, &trns), 0);
  }
  const std::vector<uint8_t> raw = RawRows(kind, w, h);
  EXPECT_EQ(spng_encode_image(ctx, raw.data(), raw.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE), 0) << kind.name;
  size_t size = 0;
  int error = 0;
  auto* bytes = static_cast<uint8_t*>(spng_get_png_buffer(ctx, &size, &error));
  std::vector<uint8_t> file(bytes, bytes + size);
  free(bytes);
  spng_ctx_free(ctx);
  return file;
}

// What the picture must be, from Qt's own reading of the same file.
Image AsQtReadsIt(const std::vector<uint8_t>& file, Colour transparent) {
  QImage q;
  EXPECT_TRUE(q.loadFromData(file.data(), static_cast<int>(file.size()), "PNG"));
  q = q.convertToFormat(QImage::Format_ARGB32);
  Image expected(q.width(), q.height());
  for (int y = 0; y < q.height(); ++y)
    for (int x = 0; x < q.width(); ++x) {
      const QRgb p = q.pixel(x, y);
      expected.Row(y)[x] = static_cast<uint32_t>(qAlpha(p) < 128 ? transparent : Rgb(qRed(p), qGreen(p), qBlue(p)));
    }
  return expected;
}

std::vector<Kind> Kinds() {
  constexpr auto kGrey = SPNG_COLOR_TYPE_GRAYSCALE;
  constexpr auto kRgb = SPNG_COLOR_TYPE_TRUECOLOR;
  constexpr auto kPalette = SPNG_COLOR_TYPE_INDEXED;
  constexpr auto kGreyAlpha = SPNG_COLOR_TYPE_GRAYSCALE_ALPHA;
  constexpr auto kRgba = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
  const std::vector<Kind> plain = {
      {"grey1", kGrey, 1},           {"grey2", kGrey, 2},          {"grey4", kGrey, 4},
      {"grey8", kGrey, 8},           {"grey16", kGrey, 16},        {"grey8key", kGrey, 8, false, true},
      {"grey16key", kGrey, 16, false, true}, {"rgb8", kRgb, 8},   {"rgb16", kRgb, 16},
      {"rgb8key", kRgb, 8, false, true},     {"rgb16key", kRgb, 16, false, true, 8},
      {"palette1", kPalette, 1},     {"palette2", kPalette, 2},    {"palette4", kPalette, 4},
      {"palette8", kPalette, 8},     {"palette1alpha", kPalette, 1, false, true},
      {"palette4alpha", kPalette, 4, false, true},                 {"palette8alpha", kPalette, 8, false, true},
      {"greyalpha8", kGreyAlpha, 8}, {"greyalpha16", kGreyAlpha, 16},
      {"rgba8", kRgba, 8},           {"rgba16", kRgba, 16},
  };
  std::vector<Kind> kinds = plain;
  for (Kind k : plain) {
    k.interlaced = true;
    kinds.push_back(k);
  }
  return kinds;
}

class PngKind : public ::testing::TestWithParam<Kind> {};

TEST_P(PngKind, DecodesAsQtWithMostlyTransparentPixelsInTheTransparentColour) {
  // Odd sizes: rows end inside a byte, and every pass of the interlacing has pixels.
  const Kind& kind = GetParam();
  const std::vector<uint8_t> file = WriteKind(kind, 13, 11);
  const PictureResult ours = DecodePng(file.data(), file.size(), kSeeThrough);
  ASSERT_TRUE(std::holds_alternative<Image>(ours)) << std::get<PictureError>(ours).reason;
  Kind reference = kind;
  if (kind.reference_depth) reference.depth = kind.reference_depth;
  EXPECT_EQ(std::get<Image>(ours), AsQtReadsIt(WriteKind(reference, 13, 11), kSeeThrough));
}

// Rows handed over alone are those of the whole picture, interlaced or not.
TEST_P(PngKind, RowsWantedAloneAreThoseOfTheWholePicture) {
  const std::vector<uint8_t> file = WriteKind(GetParam(), 13, 11);
  const PictureResult whole = DecodePng(file.data(), file.size(), kSeeThrough);
  ASSERT_TRUE(std::holds_alternative<Image>(whole)) << std::get<PictureError>(whole).reason;
  test::SomeRows some(test::EveryThirdRow);
  const PictureSizeResult read = DecodePngRows(file.data(), file.size(), kSeeThrough, some);
  ASSERT_TRUE(std::holds_alternative<PictureSize>(read)) << std::get<PictureError>(read).reason;
  EXPECT_EQ(some.picture, some.Expected(std::get<Image>(whole)));
  EXPECT_EQ(some.handed_over, some.ExpectedOrder(11));
}

INSTANTIATE_TEST_SUITE_P(EveryColourTypeAndDepth, PngKind, ::testing::ValuesIn(Kinds()),
                         [](const auto& info) { return std::string(info.param.name) + (info.param.interlaced ? "_interlaced" : ""); });

TEST(PngAlpha, BelowHalfIsTransparentFromHalfOnTheColourStays) {
  QImage q(4, 1, QImage::Format_ARGB32);
  const int alphas[] = {0, 127, 128, 255};
  for (int x = 0; x < 4; ++x) q.setPixel(x, 0, qRgba(10, 20, 30, alphas[x]));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(q.save(&buffer, "PNG"));
  const PictureResult ours = DecodePicture(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), kSeeThrough);
  ASSERT_TRUE(std::holds_alternative<Image>(ours));
  const Image& image = std::get<Image>(ours);
  EXPECT_EQ(image.At(0, 0), kSeeThrough);
  EXPECT_EQ(image.At(1, 0), kSeeThrough);
  EXPECT_EQ(image.At(2, 0), Rgb(10, 20, 30));
  EXPECT_EQ(image.At(3, 0), Rgb(10, 20, 30));
}

uint32_t Crc(const uint8_t* p, size_t n) {
  uint32_t crc = 0xFFFFFFFF;
  for (size_t i = 0; i < n; ++i) {
    crc ^= p[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

void Put32Big(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

void Put32Little(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// The file with its header's width and height replaced, checksum kept right.
std::vector<uint8_t> WithSize(std::vector<uint8_t> file, uint32_t w, uint32_t h) {
  Put32Big(file.data() + 16, w);
  Put32Big(file.data() + 20, h);
  Put32Big(file.data() + 29, Crc(file.data() + 12, 17));  // over the type and 13 data bytes
  return file;
}

// Whether the file is refused; decoding it row by row, no row wanted, must agree.
bool Refused(const std::vector<uint8_t>& file) {
  const bool refused = std::holds_alternative<PictureError>(DecodePicture(file, kSeeThrough));
  NoRows none;
  const bool refused_by_rows =
      std::holds_alternative<PictureError>(DecodePngRows(file.data(), file.size(), kSeeThrough, none));
  EXPECT_EQ(refused_by_rows, refused) << file.size() << " bytes";
  return refused;
}

TEST(PngDamaged, EveryCutAndEveryChangedByteIsRefused) {
  const std::vector<uint8_t> file = WriteKind({"rgba8", SPNG_COLOR_TYPE_TRUECOLOR_ALPHA, 8}, 9, 7);
  ASSERT_FALSE(Refused(file));
  // Up to the end marker: only the checksum of that empty last chunk may be missing.
  for (size_t size = 0; size < file.size() - 4; ++size) {
    EXPECT_TRUE(Refused(std::vector<uint8_t>(file.begin(), file.begin() + size))) << "cut at " << size;
  }
  for (size_t i = 0; i < file.size(); ++i) {
    std::vector<uint8_t> changed = file;
    changed[i] ^= 0x55;
    EXPECT_TRUE(Refused(changed)) << "byte " << i;
  }
}

TEST(PngDamaged, SizesTooLargeOrBeyondWhatTheFileHoldsAreRefusedBeforeAllocating) {
  const std::vector<uint8_t> file = WriteKind({"grey1", SPNG_COLOR_TYPE_GRAYSCALE, 1}, 8, 8);
  struct Case {
    uint32_t w, h;
  };
  // 65536 is beyond the largest side; 60000 by 60000 1-bit pixels cannot come out of a file this
  // short, and a reader that believed it would allocate 13 GiB.
  for (const Case& c : std::vector<Case>{{65536, 1}, {1, 65536}, {0, 8}, {60000, 60000}, {16384, 16384}}) {
    EXPECT_TRUE(Refused(WithSize(file, c.w, c.h))) << c.w << " x " << c.h;
  }
}

TEST(PictureFile, TheFirstBytesChooseTheCodecNotTheName) {
  test::TempDir dir;
  Image picture(3, 2, Rgb(1, 2, 3));
  picture.Row(1)[2] = static_cast<uint32_t>(Rgb(200, 100, 50));
  const std::vector<uint8_t> png = *EncodePng(picture, Rgb(9, 9, 9));
  ASSERT_TRUE(WriteFileAtomically(dir.File("png.bmp"), png));
  ASSERT_TRUE(WriteFileAtomically(dir.File("bmp.png"), EncodeBmp24(picture)));
  ASSERT_TRUE(WriteFileAtomically(dir.File("text.png"), std::vector<uint8_t>{'h', 'i'}));
  for (const char* name : {"png.bmp", "bmp.png"}) {
    Surface s;
    s.SetAutoSize(true);
    ASSERT_TRUE(s.Load(dir.File(name)).ok) << name;
    EXPECT_EQ(s.picture(), picture) << name;
  }
  Surface s;
  EXPECT_FALSE(s.Load(dir.File("text.png")).ok);
  EXPECT_FALSE(s.Load(dir.File("missing.png")).ok);
}

// A FIFO would hold either reader until a writer came; a large PNG is not taken for a BMP to
// be streamed.
TEST(PictureFile, NoFileIsRefusedAtOnceAndALargePngIsReadWhole) {
  test::TempDir dir;
  ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
  for (const PictureResult& read : {ReadBmpFile(dir.File("fifo")), ReadPictureFile(dir.File("fifo"), 0)}) {
    ASSERT_TRUE(std::holds_alternative<PictureError>(read));
    EXPECT_NE(std::get<PictureError>(read).reason.find("is a FIFO"), std::string::npos);
  }

  // Noise of 1200 x 1300 pixels, which deflate cannot shrink, makes a file past 4 MiB.
  Image noise(1200, 1300);
  uint32_t state = 1;
  for (uint32_t& pixel : noise.pixels) pixel = (state = state * 1664525u + 1013904223u) >> 8;
  const std::vector<uint8_t> png = *EncodePng(noise, Rgb(1, 1, 1));
  ASSERT_GT(png.size(), size_t{4} << 20);
  EXPECT_TRUE(WriteFileAtomically(dir.File("large.png"), png));
  const PictureResult read = ReadPictureFile(dir.File("large.png"), Rgb(1, 1, 1));
  ASSERT_TRUE(std::holds_alternative<Image>(read)) << std::get<PictureError>(read).reason;
  EXPECT_EQ(std::get<Image>(read), noise);
}

// A file past 4 MiB is decoded as it is read: the rows handed over, top row first, are those
// of the whole picture, for a BMP whichever way it stores them, across its blocks of rows, and
// for a PNG; cut short, both are refused as when read whole.
TEST(PictureFile, RowsOfALargeFileAreThoseOfTheWholePicture) {
  test::TempDir dir;
  Image noise(1200, 1300);
  uint32_t state = 1;
  for (uint32_t& pixel : noise.pixels) pixel = (state = state * 1664525u + 1013904223u) >> 8;
  const std::vector<uint8_t> bottom_up = EncodeBmp24(noise);
  std::vector<uint8_t> top_down = bottom_up;
  Put32Little(top_down.data() + 22, static_cast<uint32_t>(-noise.height));
  const std::vector<uint8_t> png = *EncodePng(noise, Rgb(1, 1, 1));
  const std::vector<std::pair<const char*, std::vector<uint8_t>>> files = {
      {"bottom-up.bmp", bottom_up},
      {"top-down.bmp", top_down},
      {"stored.png", png},
      {"cut.bmp", std::vector<uint8_t>(bottom_up.begin(), bottom_up.end() - 5000)},
      {"cut.png", std::vector<uint8_t>(png.begin(), png.end() - 5000)},
  };
  for (const auto& [name, bytes] : files) {
    ASSERT_GT(bytes.size(), size_t{4} << 20) << name;
    const std::string path = dir.File(name);
    ASSERT_TRUE(WriteFileAtomically(path, bytes));
    const PictureResult whole = ReadPictureFile(path, Rgb(1, 1, 1));
    test::SomeRows some(test::EveryThirdRow);
    const PictureSizeResult rows = ReadPictureRows(path, Rgb(1, 1, 1), some);
    ASSERT_EQ(std::holds_alternative<PictureError>(rows), std::holds_alternative<PictureError>(whole)) << name;
    if (std::holds_alternative<PictureError>(whole)) continue;
    EXPECT_EQ(some.picture, some.Expected(std::get<Image>(whole))) << name;
    EXPECT_EQ(some.handed_over, some.ExpectedOrder(noise.height)) << name;
  }
}

constexpr Colour kWhite = Rgb(255, 255, 255);

// `count` colours, each pixel the next (so every one is there once the picture has as many
// pixels), the last white when `with_white`; the first is next to white.
Image WithColours(int32_t w, int32_t h, int count, bool with_white) {
  std::vector<Colour> colours = {Rgb(255, 255, 254)};
  for (int k = 1; k < count; ++k) colours.push_back(Rgb(k % 256, k / 256, 7));
  if (with_white) colours.back() = kWhite;
  Image image(w, h);
  for (size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = static_cast<uint32_t>(colours[i % colours.size()]);
  return image;
}

// A sheet large enough to be compressed in two pieces at once: bands of noise, of shading and
// of flat shapes, white between them and in every fifth pixel of the noise.
Image MixedSheet() {
  Image image(701, 401, kWhite);
  uint32_t state = 7;
  for (int32_t y = 0; y < image.height; ++y) {
    for (int32_t x = 0; x < image.width; ++x) {
      uint32_t& pixel = image.Row(y)[x];
      if (y < 130 && (x + y) % 5 != 0) {
        pixel = (state = state * 1664525u + 1013904223u) >> 8;
      } else if (y >= 135 && y < 260) {
        pixel = static_cast<uint32_t>(Rgb(x * 3 + y, y * 5, x ^ y));
      } else if (y >= 265 && (x / 40 + y / 30) % 3 == 0) {
        pixel = static_cast<uint32_t>(Rgb(x / 40 * 20, y / 30 * 40, 90));
      }
    }
  }
  return image;
}

// A sheet of few colours, as large.
Image FewColoursSheet() {
  Image image(701, 401, kWhite);
  for (int32_t y = 0; y < image.height; ++y) {
    for (int32_t x = 0; x < image.width; ++x) {
      if ((x / 9 + y / 7) % 4 != 0) image.Row(y)[x] = static_cast<uint32_t>(Rgb((x / 9) % 20 * 12, (y / 7) % 10 * 25, 0));
    }
  }
  return image;
}

// The pixels as libspng decodes them to 8-bit RGBA, the file's transparency applied.
std::vector<uint8_t> DecodedRgba(const std::vector<uint8_t>& file) {
  spng_ctx* ctx = spng_ctx_new(0);
  spng_set_png_buffer(ctx, file.data(), file.size());
  size_t size = 0;
  std::vector<uint8_t> rgba;
  if (spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &size) == 0) {
    rgba.resize(size);
    EXPECT_EQ(spng_decode_image(ctx, rgba.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS), 0);
  }
  spng_ctx_free(ctx);
  return rgba;
}

// Pixels whose decoded RGBA is not the picture's colour with alpha 0 exactly where it is the
// transparent colour, 255 elsewhere.
int WrongPixels(const Image& picture, Colour transparent, const std::vector<uint8_t>& rgba) {
  if (rgba.size() != picture.pixels.size() * 4) return -1;
  int wrong = 0;
  for (size_t i = 0; i < picture.pixels.size(); ++i) {
    const auto c = static_cast<Colour>(picture.pixels[i]);
    const uint8_t* p = rgba.data() + 4 * i;
    wrong += Rgb(p[0], p[1], p[2]) != c || p[3] != (c == transparent ? 0 : 255);
  }
  return wrong;
}

TEST(PngWrite, EverySheetDecodesToItsColoursWithAlphaZeroExactlyWhereTheTransparentColourIs) {
  constexpr uint8_t kPalette = SPNG_COLOR_TYPE_INDEXED;
  constexpr uint8_t kRgb = SPNG_COLOR_TYPE_TRUECOLOR;
  struct Case {
    const char* name;
    Image picture;
    uint8_t colour_type;
  };
  const Case cases[] = {
      {"one colour", Image(5, 3, Rgb(10, 20, 30)), kPalette},
      {"only the transparent colour", Image(3, 4, kWhite), kPalette},
      {"two colours, one transparent", WithColours(7, 5, 2, true), kPalette},
      {"256 colours, one transparent", WithColours(40, 30, 256, true), kPalette},
      {"256 colours, none transparent", WithColours(40, 30, 256, false), kPalette},
      {"257 colours, one transparent", WithColours(40, 30, 257, true), kRgb},
      {"257 colours, none transparent", WithColours(40, 30, 257, false), kRgb},
      {"one pixel", Image(1, 1, kWhite), kPalette},
      {"a column of many colours", WithColours(1, 300, 300, true), kRgb},
      {"a large sheet of many colours", MixedSheet(), kRgb},
      {"a large sheet of few colours", FewColoursSheet(), kPalette},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string reason;
    const auto png = EncodePng(c.picture, kWhite, &reason);
    ASSERT_TRUE(png) << reason;
    ASSERT_GT(png->size(), size_t{25});
    EXPECT_EQ((*png)[24], 8) << "bits a sample";
    EXPECT_EQ((*png)[25], c.colour_type);
    EXPECT_EQ(WrongPixels(c.picture, kWhite, DecodedRgba(*png)), 0);
    // Read back as a picture, the transparent pixels take the reader's transparent colour.
    const PictureResult read = DecodePng(png->data(), png->size(), kWhite);
    ASSERT_TRUE(std::holds_alternative<Image>(read)) << std::get<PictureError>(read).reason;
    EXPECT_EQ(std::get<Image>(read), c.picture);
    // Rows made only as they are asked for, into the writer's own row, give the same file.
    const PngRows made = [&c](int32_t y, uint32_t* scratch) {
      std::copy_n(c.picture.Row(y), c.picture.width, scratch);
      return static_cast<const uint32_t*>(scratch);
    };
    std::vector<uint8_t> from_rows;
    const PngSink append = [&from_rows](const uint8_t* data, size_t size) {
      from_rows.insert(from_rows.end(), data, data + size);
      return true;
    };
    ASSERT_TRUE(WritePngRows(c.picture.width, c.picture.height, made, kWhite, append));
    EXPECT_TRUE(from_rows == *png);
    // So do rows made by a source of their own for each pass, each asked for in order.
    std::atomic<int> out_of_order = 0;
    const PngPass pass = [&] {
      return PngRows([&, next = -1](int32_t y, uint32_t* scratch) mutable {
        out_of_order += next >= 0 && y != next;
        next = y + 1;
        return made(y, scratch);
      });
    };
    std::vector<uint8_t> from_passes;
    const PngSink append_pass = [&from_passes](const uint8_t* data, size_t size) {
      from_passes.insert(from_passes.end(), data, data + size);
      return true;
    };
    ASSERT_TRUE(WritePngPasses(c.picture.width, c.picture.height, pass, kWhite, append_pass));
    EXPECT_TRUE(from_passes == *png);
    EXPECT_EQ(out_of_order, 0);
  }
  std::string reason;
  EXPECT_FALSE(EncodePng(Image(0, 4), 0, &reason));
  EXPECT_FALSE(reason.empty());
}

}  // namespace
}  // namespace moz
