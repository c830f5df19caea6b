// The engine pages: where the frames go with padding, extrusion, trimming and a largest page
// size, and what the pages hold.

#include "engine/engine_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace moz {
namespace {

constexpr Colour kClear = Rgb(255, 0, 255);     // the transparent colour
constexpr Colour kSheetBack = Rgb(1, 2, 3);     // the sheet around its pictures, never on a page

struct Picture {
  int32_t w;
  int32_t h;
  Rect content;  // the part that is not transparent; empty for a picture transparent throughout
};

// Pictures of several sizes and borders: none, on some sides only, one pixel left, and none at
// all. Trimming keeps the transparent pixels within: a hole inside the second, and a notch in
// each corner of the eighth.
const Picture kPictures[] = {
    {40, 32, {0, 0, 40, 32}},  {48, 40, {6, 4, 30, 28}},  {20, 60, {2, 10, 16, 40}},
    {32, 32, {0, 0, 0, 0}},    {60, 24, {12, 0, 40, 24}}, {24, 24, {4, 4, 1, 1}},
    {36, 52, {0, 8, 36, 36}},  {44, 28, {10, 6, 24, 16}}, {28, 44, {4, 0, 20, 44}},
};
constexpr size_t kCount = std::size(kPictures);
constexpr int32_t kSheetWidth = 128;

bool Inside(const Rect& r, int32_t x, int32_t y) { return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h; }

Rect Grown(const Rect& r, int32_t by) { return Rect{r.x - by, r.y - by, r.w + 2 * by, r.h + 2 * by}; }

bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool Cut(size_t i, const Picture& p, int32_t x, int32_t y) {
  const bool corner = (x == p.content.x || x == p.content.x + p.content.w - 1) &&
                      (y == p.content.y || y == p.content.y + p.content.h - 1);
  return (i == 1 && x == 12 && y == 12) || (i == 7 && corner);
}

// The pictures one under the other in a sheet, every pixel of their content a colour of its own.
struct Sheet {
  Image image;
  std::vector<ImageRecord> records;

  Sheet() {
    int32_t height = 0;
    for (const Picture& p : kPictures) height += p.h;
    image = Image(kSheetWidth + 10, height, kSheetBack);  // wider than its pictures, as before a save
    int32_t y = 0;
    for (size_t i = 0; i < kCount; ++i) {
      const Picture& p = kPictures[i];
      // Ending at kSheetWidth: rows are as wide as the pictures reach.
      const int32_t x = kSheetWidth - p.w;
      records.push_back({"p" + std::to_string(i + 1), "", p.w, p.h, x, y, kStateInSheet});
      for (int32_t py = 0; py < p.h; ++py) {
        for (int32_t px = 0; px < p.w; ++px) {
          const bool content = Inside(p.content, px, py) && !Cut(i, p, px, py);
          image.Row(y + py)[x + px] = static_cast<uint32_t>(content ? Rgb(20 + 20 * int(i), 7 * px, 9 * py) : kClear);
        }
      }
      y += p.h;
    }
  }

  // Picture i as its file gave it.
  Image PictureOf(size_t i) const {
    const ImageRecord& r = records[i];
    Image picture(r.Width, r.Height);
    for (int32_t y = 0; y < r.Height; ++y) std::copy_n(image.Row(r.Y + y) + r.X, r.Width, picture.Row(y));
    return picture;
  }
};

EngineSet LaidOut(const Sheet& sheet, const EngineOptions& options) {
  LayoutResult result = LayOutPages(sheet.records, sheet.image, kClear, options);
  EXPECT_TRUE(std::holds_alternative<EngineSet>(result));
  return std::holds_alternative<EngineSet>(result) ? std::get<EngineSet>(result) : EngineSet{};
}

// The smallest page size that puts the pictures on three pages.
int32_t SizeForThreePages(const Sheet& sheet, EngineOptions options) {
  for (options.max_size = kMinPageSize; options.max_size < 1024; ++options.max_size) {
    const LayoutResult result = LayOutPages(sheet.records, sheet.image, kClear, options);
    if (std::holds_alternative<EngineSet>(result) && std::get<EngineSet>(result).pages.size() == 3) return options.max_size;
  }
  ADD_FAILURE() << "no page size gives three pages";
  return 0;
}

void ExpectFramesInCatalogueOrder(const EngineSet& set) {
  ASSERT_EQ(set.frames.size(), kCount);
  ASSERT_FALSE(set.pages.empty());
  EXPECT_EQ(set.pages.front().first, 0u);
  EXPECT_EQ(set.pages.back().end, kCount);
  for (size_t p = 0; p < set.pages.size(); ++p) {
    const EnginePage& page = set.pages[p];
    EXPECT_LT(page.first, page.end) << "page " << p << " is empty";
    if (p + 1 < set.pages.size()) {
      EXPECT_EQ(page.end, set.pages[p + 1].first);
    }
    for (size_t i = page.first; i < page.end; ++i) {
      EXPECT_EQ(set.frames[i].page, p);
      if (i + 1 == page.end || !set.shaped) continue;
      // Reading order: on along the row, or on a row further down.
      const Rect& a = set.frames[i].frame;
      const Rect& b = set.frames[i + 1].frame;
      EXPECT_TRUE(b.y > a.y ? b.x <= a.x : b.y == a.y && b.x > a.x) << i;
    }
  }
}

void ExpectRectangles(const Sheet& sheet, const EngineSet& set, const EngineOptions& options) {
  const int32_t e = options.extrude;
  const int32_t pad = options.padding;
  for (size_t i = 0; i < kCount; ++i) {
    SCOPED_TRACE("picture " + std::to_string(i + 1));
    const Picture& p = kPictures[i];
    const EngineFrame& f = set.frames[i];
    const bool empty = p.content.w == 0;
    const Rect source = !options.trim ? Rect{0, 0, p.w, p.h} : empty ? Rect{0, 0, 1, 1} : p.content;
    EXPECT_EQ((std::vector{f.source.x, f.source.y, f.source.w, f.source.h}),
              (std::vector{source.x, source.y, source.w, source.h}));
    EXPECT_EQ((std::vector{f.frame.w, f.frame.h, f.source_w, f.source_h}), (std::vector{source.w, source.h, p.w, p.h}));
    EXPECT_EQ(f.trimmed, source.w != p.w || source.h != p.h);
    EXPECT_EQ((std::vector{f.sheet.x, f.sheet.y}), (std::vector{sheet.records[i].X + source.x, sheet.records[i].Y + source.y}));
    // The ring and the padding inside the page, and apart from every other frame's ring.
    const EnginePage& page = set.pages[f.page];
    const Rect ring = Grown(f.frame, e);
    EXPECT_TRUE(ring.x >= pad && ring.y >= pad && ring.x + ring.w + pad <= page.width &&
                ring.y + ring.h + pad <= page.height);
    for (size_t j = page.first; j < page.end; ++j) {
      if (j != i) {
        EXPECT_FALSE(Overlap(Grown(f.frame, e + pad), Grown(set.frames[j].frame, e))) << "and " << j + 1;
      }
    }
  }
  for (const EnginePage& page : set.pages) {
    if (options.max_size != 0) {
      EXPECT_TRUE(page.width <= options.max_size && page.height <= options.max_size);
    }
  }
}

// Page p as the PNG writer takes it, a row at a time.
Image PageImage(const EngineSet& set, size_t p, const Sheet& sheet) {
  Image page(set.pages[p].width, set.pages[p].height);
  const PageRows rows(set, p, sheet.image, kClear);
  for (int32_t y = 0; y < page.height; ++y) rows.Row(y, page.Row(y));
  return page;
}

// Every pixel of every page: a frame's own, a ring's copy of the nearest edge pixel of its
// frame, or else transparent.
void ExpectPagePixels(const Sheet& sheet, const EngineSet& set) {
  for (size_t p = 0; p < set.pages.size(); ++p) {
    const Image page = PageImage(set, p, sheet);
    int wrong = 0;
    for (int32_t y = 0; y < page.height; ++y) {
      for (int32_t x = 0; x < page.width; ++x) {
        Colour expected = kClear;
        for (size_t i = set.pages[p].first; i < set.pages[p].end; ++i) {
          const EngineFrame& f = set.frames[i];
          if (!Inside(Grown(f.frame, set.extrude), x, y)) continue;
          const int32_t fx = std::clamp(x - f.frame.x, 0, f.frame.w - 1);
          const int32_t fy = std::clamp(y - f.frame.y, 0, f.frame.h - 1);
          expected = sheet.image.At(f.sheet.x + fx, f.sheet.y + fy);
        }
        if (page.At(x, y) != expected && ++wrong <= 3) ADD_FAILURE() << "page " << p << " at " << x << "," << y;
      }
    }
  }
}

// Each frame put back at its place in a transparent picture of its source size gives the picture.
void ExpectFramesComposeThePictures(const Sheet& sheet, const EngineSet& set) {
  std::vector<Image> pages;
  for (size_t p = 0; p < set.pages.size(); ++p) pages.push_back(PageImage(set, p, sheet));
  for (size_t i = 0; i < kCount; ++i) {
    const EngineFrame& f = set.frames[i];
    Image composed(f.source_w, f.source_h, kClear);
    for (int32_t y = 0; y < f.frame.h; ++y) {
      std::copy_n(pages[f.page].Row(f.frame.y + y) + f.frame.x, f.frame.w, composed.Row(f.source.y + y) + f.source.x);
    }
    EXPECT_EQ(composed, sheet.PictureOf(i)) << "picture " << i + 1;
  }
}

TEST(EngineLayout, PaddingExtrusionTrimmingAndPagesTogether) {
  const Sheet sheet;
  for (const int32_t padding : {0, 1, 3}) {
    for (const int32_t extrude : {0, 1, 2}) {
      for (const bool trim : {false, true}) {
        for (const size_t pages : {1u, 3u}) {
          EngineOptions options;
          options.padding = padding;
          options.extrude = extrude;
          options.trim = trim;
          if (pages == 3) options.max_size = SizeForThreePages(sheet, options);
          SCOPED_TRACE("padding " + std::to_string(padding) + ", extrude " + std::to_string(extrude) +
                       (trim ? ", trimmed" : "") + ", largest page " + std::to_string(options.max_size));
          const EngineSet set = LaidOut(sheet, options);
          ASSERT_EQ(set.pages.size(), pages);
          ExpectFramesInCatalogueOrder(set);
          ExpectRectangles(sheet, set, options);
          if (!set.shaped) continue;  // the PNG is then the sheet itself
          ExpectPagePixels(sheet, set);
          ExpectFramesComposeThePictures(sheet, set);
        }
      }
    }
  }
}

TEST(EngineLayout, WithoutOptionsTheOnePageIsTheSheetCutToItsPictures) {
  const Sheet sheet;
  const EngineSet set = LaidOut(sheet, EngineOptions{});
  EXPECT_FALSE(set.shaped);
  ASSERT_EQ(set.pages.size(), 1u);
  EXPECT_EQ((std::vector{set.pages[0].width, set.pages[0].height}), (std::vector{kSheetWidth, sheet.image.height}));
  for (size_t i = 0; i < kCount; ++i) {
    const Rect& f = set.frames[i].frame;
    const ImageRecord& r = sheet.records[i];
    EXPECT_EQ((std::vector{f.x, f.y, f.w, f.h}), (std::vector{r.X, r.Y, r.Width, r.Height}));
    EXPECT_FALSE(set.frames[i].trimmed);
  }
}

TEST(EngineLayout, RowsAreAsWideAsThePicturesReachWithoutALargestPageSize) {
  const Sheet sheet;
  EngineOptions options;
  options.padding = 1;
  const EngineSet set = LaidOut(sheet, options);
  ASSERT_EQ(set.pages.size(), 1u);
  // 1 + 40 + 1 + 48 + 1 = 91; the third (20 wide) and its padding end at 112, within 128; the
  // fourth (32 wide) would not.
  EXPECT_EQ((std::vector{set.frames[1].frame.x, set.frames[2].frame.x, set.frames[3].frame.x}),
            (std::vector{42, 91, 1}));
  EXPECT_EQ(set.frames[3].frame.y, 62) << "below the tallest of the first row (60) and the padding";
  EXPECT_LE(set.pages[0].width, kSheetWidth);
}

TEST(EngineLayout, APictureLargerThanAPageOrAPageTooLargeIsRefused) {
  const Sheet sheet;
  EngineOptions options;
  options.padding = 2;
  options.extrude = 1;
  // Pictures 3 (20 x 60) and 5 (60 x 24) are the largest: 66 with their rings and padding. The
  // first is named.
  options.max_size = 66;
  EXPECT_TRUE(std::holds_alternative<EngineSet>(LayOutPages(sheet.records, sheet.image, kClear, options)));
  options.max_size = 65;
  LayoutResult refused = LayOutPages(sheet.records, sheet.image, kClear, options);
  ASSERT_TRUE(std::holds_alternative<LayoutRefusal>(refused));
  const LayoutRefusal& why = std::get<LayoutRefusal>(refused);
  EXPECT_EQ(why.why, LayoutRefusal::kPictureTooLarge);
  EXPECT_EQ((std::vector<size_t>{why.picture, size_t(why.width), size_t(why.height)}), (std::vector<size_t>{2, 26, 66}));

  // Without a largest size, a page may not pass what a page can be: 1,100 one-pixel pictures,
  // each on a row of its own 65 pixels apart, make a page 71,564 high.
  Image narrow(1, 1100, kSheetBack);
  std::vector<ImageRecord> records;
  for (int32_t y = 0; y < 1100; ++y) records.push_back({"n", "", 1, 1, 0, y, kStateInSheet});
  EngineOptions padded;
  padded.padding = kMaxPadding;
  refused = LayOutPages(records, narrow, kClear, padded);
  ASSERT_TRUE(std::holds_alternative<LayoutRefusal>(refused));
  EXPECT_EQ(std::get<LayoutRefusal>(refused).why, LayoutRefusal::kPageTooLarge);
  EXPECT_GT(std::get<LayoutRefusal>(refused).height, kMaxPageSize);
}

TEST(Pivot, ReadAsTwoFractionsAndWrittenAsShortAsTheyReadBack) {
  struct Case {
    std::string text;
    std::optional<Pivot> pivot;
    std::string written;
  };
  const Case cases[] = {
      {"0.5,1", Pivot{0.5, 1}, "0.5,1"},
      {"0,0", Pivot{0, 0}, "0,0"},
      {"1.0,0.25", Pivot{1, 0.25}, "1,0.25"},
      {"0.1,0.333", Pivot{0.1, 0.333}, "0.1,0.333"},
      {"1.5,0", std::nullopt, ""},
      {"-0.1,0", std::nullopt, ""},
      {"0.5", std::nullopt, ""},
      {"0.5,", std::nullopt, ""},
      {"0.5,1,1", std::nullopt, ""},
      {"nan,0", std::nullopt, ""},
      {"inf,1", std::nullopt, ""},
      {"1e-1,0", std::nullopt, ""},
      {"0,5,1", std::nullopt, ""},
      {"", std::nullopt, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParsePivot(c.text), c.pivot) << c.text;
    if (c.pivot) {
      EXPECT_EQ(PivotText(*c.pivot), c.written);
    }
  }
}

}  // namespace
}  // namespace moz
