#include "catalogue/composition.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <iterator>
#include <random>
#include <string>

#include "platform/staged_file.h"
#include "support/address_space_limit.h"
#include "support/sprite_fixture.h"

namespace moz {
namespace {

using test::PictureColour;
using test::SheetFixture;

constexpr Colour kBack = Rgb(1, 2, 3);

struct Size {
  int32_t w, h;
};
struct ExpectedRect {
  int32_t x, y, w, h;
};
// A pixel of the sheet: `picture` 0 means the sheet background.
struct Probe {
  int32_t x, y, picture;
};

struct ReadSettings {
  int16_t Read_Syu = 0;
  int32_t Size_W = 80, Size_H = 80;
  int16_t Stretch = 0, Center = 1;
};

struct Case {
  const char* name;
  int32_t sheet_width;
  ReadSettings read;
  std::vector<Size> pictures;
  std::vector<ExpectedRect> rects;
  Size sheet;
  std::vector<Probe> probes;
};

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"empty catalogue: height 0 at the same width", 80, {}, {}, {}, {80, 0}, {}},
      {"third of three 30s wraps to the next row", 80, {}, {{30, 10}, {30, 12}, {30, 5}},
       {{0, 0, 30, 10}, {30, 0, 30, 12}, {0, 12, 30, 5}}, {80, 17},
       {{29, 9, 1}, {59, 11, 2}, {0, 12, 3}, {60, 0, 0}, {0, 10, 0}}},
      {"a row may end exactly at the sheet width", 80, {}, {{40, 10}, {40, 10}},
       {{0, 0, 40, 10}, {40, 0, 40, 10}}, {80, 10}, {{79, 9, 2}}},
      {"a picture wider than the sheet first in a row widens it", 80, {}, {{100, 10}, {30, 10}},
       {{0, 0, 100, 10}, {0, 10, 30, 10}}, {100, 20}, {{99, 9, 1}, {30, 10, 0}}},
      {"a wide picture after others wraps, then widens", 80, {}, {{30, 10}, {100, 10}, {60, 5}},
       {{0, 0, 30, 10}, {0, 10, 100, 10}, {0, 20, 60, 5}}, {100, 25}, {{40, 5, 0}, {99, 19, 2}}},
      {"the row is as high as its tallest; the space below a short one is background", 80, {},
       {{30, 20}, {30, 50}, {30, 5}}, {{0, 0, 30, 20}, {30, 0, 30, 50}, {0, 50, 30, 5}}, {80, 55},
       {{10, 19, 1}, {10, 20, 0}, {10, 49, 0}, {10, 50, 3}}},
      {"fixed cell, stretched", 80, {1, 80, 80, 0, 1}, {{160, 40}}, {{0, 0, 80, 80}}, {80, 80},
       {{0, 0, 1}, {79, 79, 1}}},
      {"fixed cell, proportions kept and centred", 80, {1, 80, 80, 2, 1}, {{160, 40}}, {{0, 0, 80, 80}}, {80, 80},
       {{0, 29, 0}, {0, 30, 1}, {79, 49, 1}, {79, 50, 0}}},
      {"fixed cell, proportions kept at the top left", 80, {1, 80, 80, 2, 0}, {{40, 160}}, {{0, 0, 80, 80}},
       {80, 80}, {{0, 0, 1}, {19, 79, 1}, {20, 0, 0}}},
      {"fixed cell, own size centred and cut at the bottom", 80, {1, 80, 80, 1, 1}, {{40, 100}},
       {{0, 0, 80, 80}}, {80, 80}, {{19, 0, 0}, {20, 0, 1}, {59, 79, 1}, {60, 79, 0}}},
      {"fixed cell, own size at the top left, larger than the cell", 80, {1, 30, 30, 1, 0}, {{40, 40}, {10, 10}},
       {{0, 0, 30, 30}, {30, 0, 30, 30}}, {80, 30}, {{29, 29, 1}, {39, 9, 2}, {40, 10, 0}}},
      {"fixed cell, own size centred with an odd margin rounds to even", 80, {1, 11, 11, 1, 1}, {{6, 6}},
       {{0, 0, 11, 11}}, {80, 11}, {{1, 1, 0}, {2, 2, 1}, {7, 7, 1}, {8, 8, 0}}},
      {"an unknown stretch method stretches to the cell", 80, {1, 20, 20, 7, 1}, {{5, 5}}, {{0, 0, 20, 20}},
       {80, 20}, {{0, 0, 1}, {19, 19, 1}}},
  };
  return cases;
}

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class SheetMakeCase : public ::testing::TestWithParam<Case> {};

TEST_P(SheetMakeCase, PlacesPicturesAndPaintsTheSheet) {
  const Case& c = GetParam();
  SheetFixture fx(c.sheet_width, kBack);
  SheetSettings& s = fx.program.state.settings;
  s.Read_Syu = c.read.Read_Syu;
  s.Size_W = c.read.Size_W;
  s.Size_H = c.read.Size_H;
  s.Stretch = c.read.Stretch;
  s.Center = c.read.Center;
  for (Size p : c.pictures) fx.AddPicture(p.w, p.h);

  Sheet_Make(fx.program);

  const Catalogue& cat = fx.program.state.catalogue;
  ASSERT_EQ(cat.Count(), static_cast<int32_t>(c.rects.size()));
  for (int32_t i = 1; i <= cat.Count(); ++i) {
    const ExpectedRect& e = c.rects[static_cast<size_t>(i - 1)];
    EXPECT_EQ((std::array{cat[i].X, cat[i].Y, cat[i].Width, cat[i].Height}), (std::array{e.x, e.y, e.w, e.h}))
        << "picture " << i;
    EXPECT_EQ(cat[i].State, kStateInSheet);
  }
  const SheetSurfaces& sheet = fx.program.sheet;
  EXPECT_EQ(sheet.picMain.Width(), c.sheet.w);
  EXPECT_EQ(sheet.picMain.Height(), c.sheet.h);
  EXPECT_EQ(s.SheetWidth, c.sheet.w);
  for (const Probe& p : c.probes) {
    EXPECT_EQ(fx.SheetAt(p.x, p.y), p.picture ? PictureColour(p.picture) : kBack) << p.x << "," << p.y;
  }
  EXPECT_EQ(sheet.picMain_Dump.picture(), sheet.picMain.picture()) << "the clean copy holds the same sheet";
  EXPECT_EQ(sheet.picMain.picture(), sheet.picMain.image());
  EXPECT_EQ(fx.program.state.Dirty, kYes);
  EXPECT_FALSE(fx.services.Busy());
  EXPECT_TRUE(fx.services.Messages().empty());
}

INSTANTIATE_TEST_SUITE_P(EdgeCases, SheetMakeCase, ::testing::ValuesIn(Cases()), [](const auto& info) {
  std::string n;
  for (const char* p = info.param.name; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return n;
});

TEST(SheetMake, DoesNothingWhileTheSheetIsHidden) {
  SheetFixture fx;
  fx.AddPicture(10, 10);
  fx.program.sheet.picMain.SetVisible(false);
  Sheet_Make(fx.program);
  EXPECT_EQ(fx.program.state.catalogue[1].State, kStateToRead);
  EXPECT_EQ(fx.program.state.Dirty, kNo);
}

TEST(SheetMake, PicturesInTheSheetKeepTheirPixelsWhateverTheSettingsNow) {
  SheetFixture fx(100, kBack);
  SheetSettings& s = fx.program.state.settings;
  s.Read_Syu = 1;
  s.Size_W = s.Size_H = 20;
  s.Stretch = 1;
  fx.AddPicture(10, 10);  // centred in a 20 cell: background at (0, 0) inside the cell
  Sheet_Make(fx.program);

  s.Read_Syu = 0;
  s.Pic_Back_Color = Rgb(9, 9, 9);
  fx.program.sheet.picMain.SetBackColor(s.Pic_Back_Color);
  fx.AddPicture(30, 40);
  Sheet_Make(fx.program);

  const Catalogue& cat = fx.program.state.catalogue;
  EXPECT_EQ((std::array{cat[1].Width, cat[1].Height}), (std::array{20, 20}));
  EXPECT_EQ((std::array{cat[2].X, cat[2].Width, cat[2].Height}), (std::array{20, 30, 40}));
  EXPECT_EQ(fx.SheetAt(0, 0), kBack) << "the background kept inside an earlier cell stays";
  EXPECT_EQ(fx.SheetAt(10, 10), PictureColour(1));
  EXPECT_EQ(fx.SheetAt(5, 30), Rgb(9, 9, 9)) << "the background around pictures is refilled";
  EXPECT_EQ(fx.SheetAt(60, 0), Rgb(9, 9, 9));
}

TEST(SheetMake, RemovingTheLastRowShrinksTheSheetToTheLowestPicture) {
  SheetFixture fx(80, kBack);
  fx.AddPicture(50, 10);
  fx.AddPicture(50, 30);
  Sheet_Make(fx.program);
  ASSERT_EQ(fx.program.sheet.picMain.Height(), 40);
  fx.program.state.catalogue.records().pop_back();
  Sheet_Make(fx.program);
  EXPECT_EQ(fx.program.sheet.picMain.Height(), 10);
  EXPECT_EQ(fx.program.sheet.picMain_Dump.Height(), 10);
}

TEST(SheetMake, RecompositionReadsNoFileAndGivesTheSameSheet) {
  SheetFixture fx(64, kBack);
  for (int i = 0; i < 12; ++i) fx.AddPicture(10 + i, 20 - i);
  Sheet_Make(fx.program);
  const Image first = fx.program.sheet.picMain.picture();
  const auto records = fx.program.state.catalogue.records();
  for (const ImageRecord& r : records) RemoveFile(r.FileName);
  Sheet_Make(fx.program);
  EXPECT_EQ(fx.program.sheet.picMain.picture(), first);
  EXPECT_EQ(fx.program.state.catalogue.records(), records);
}

// Gives the fixture's composed sheet the look of one opened from a file: other colours in some
// of the rows around the pictures (the background in the others), rows to spare, and a selection
// frame. Returns the clean sheet as it then is.
Image LookOpenedFromAFile(SheetFixture& fx) {
  Image opened = fx.program.sheet.picMain_Dump.picture();
  for (size_t i = 0; i < opened.pixels.size(); ++i) {
    const bool odd_row = i / static_cast<size_t>(opened.width) % 2 == 1;
    if (opened.pixels[i] == static_cast<uint32_t>(kBack) && odd_row) opened.pixels[i] = static_cast<uint32_t>(Rgb(7, 7, 7));
  }
  opened.pixels.resize(opened.pixels.size() + static_cast<size_t>(opened.width) * 6, static_cast<uint32_t>(Rgb(8, 8, 8)));
  opened.height += 6;
  Surface& picMain = fx.program.sheet.picMain;
  picMain.SetAutoSize(true);
  picMain.SetPicture(opened);
  picMain.SetAutoSize(false);
  fx.program.sheet.picMain_Dump.TakeSizeAndPicture(picMain);
  picMain.DrawOutline(0, 0, 29, 9, Rgb(255, 255, 0));
  return opened;
}

constexpr Size kBefore[] = {{30, 10}, {30, 20}, {50, 5}};

// Adding pictures at the end composes in the clean sheet itself, without a second sheet, and
// gives what composing every picture afresh gives, whatever the clean sheet held around them.
TEST(SheetMake, AddingAtTheEndComposesInTheCleanSheetItself) {
  const Size added[] = {{20, 8}, {70, 9}};
  SheetFixture fx(80, kBack);
  for (const Size s : kBefore) fx.AddPicture(s.w, s.h);
  Sheet_Make(fx.program);
  LookOpenedFromAFile(fx);
  const Image* clean = &fx.program.sheet.picMain_Dump.picture();

  for (const Size s : added) fx.AddPicture(s.w, s.h);
  Sheet_Make(fx.program);

  EXPECT_EQ(&fx.program.sheet.picMain_Dump.picture(), clean) << "composed where it lies";
  SheetFixture fresh(80, kBack);
  for (const Size s : kBefore) fresh.AddPicture(s.w, s.h);
  for (const Size s : added) fresh.AddPicture(s.w, s.h);
  Sheet_Make(fresh.program);
  EXPECT_EQ(fx.program.sheet.picMain.picture(), fresh.program.sheet.picMain.picture());
  EXPECT_EQ(fx.program.state.catalogue.records().back().Y, fresh.program.state.catalogue.records().back().Y);
}

// Refused by the size limit after the sheet was cleared around its pictures, the addition gives
// back every pixel it overwrote.
TEST(SheetMake, AnAdditionRefusedInTheCleanSheetGivesBackEveryPixel) {
  SheetFixture fx(80, kBack);
  for (const Size s : kBefore) fx.AddPicture(s.w, s.h);
  Sheet_Make(fx.program);
  const Image opened = LookOpenedFromAFile(fx);
  for (int i = 0; i < 7; ++i) fx.AddPicture(80, 10000);  // 70,000 rows: past the limit
  const auto records = fx.program.state.catalogue.records();

  EXPECT_FALSE(Sheet_Make(fx.program));

  EXPECT_EQ(fx.program.sheet.picMain_Dump.picture(), opened);
  EXPECT_EQ(fx.program.state.catalogue.records(), records);
  ASSERT_EQ(fx.services.Messages().size(), 1u);
  EXPECT_EQ(fx.services.Messages()[0].title, "シートサイズエラー");
}

// Changes that move pictures already in the sheet (deleting, inserting or replacing before the
// end) give exactly what composing every picture afresh from its file gives, and, where the new
// pictures are small next to the sheet and the width stays, they compose in the clean sheet
// itself. Pictures have a pattern of their own, so a picture moved upside down or shifted shows.
TEST(SheetMake, MovingChangesGiveWhatAFreshCompositionGives) {
  std::mt19937 random(20261213);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  int files = 0;
  int composed_in_place = 0;
  for (int round = 0; round < 60; ++round) {
    SheetFixture fx(pick(40, 120), kBack);
    auto new_record = [&](int w, int h) {
      Image picture(w, h);
      for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) picture.Row(y)[x] = static_cast<uint32_t>(Rgb(files % 251, x * 7 % 256, y * 5 % 256));
      }
      const std::string path = fx.dir.File("q" + std::to_string(++files) + ".bmp");
      EXPECT_TRUE(WriteFileAtomically(path, EncodeBmp24(picture)));
      return ImageRecord{"q", path, 0, 0, 0, 0, kStateToRead};
    };
    std::vector<ImageRecord>& records = fx.program.state.catalogue.records();
    for (int i = pick(3, 30); i > 0; --i) records.push_back(new_record(pick(1, 40), pick(1, 40)));
    ASSERT_TRUE(Sheet_Make(fx.program));
    const int32_t width = fx.program.sheet.picMain.Width();

    switch (pick(0, 2)) {
      case 0:  // delete some
        for (int i = pick(1, 3); i > 0 && records.size() > 1; --i) records.erase(records.begin() + pick(0, int(records.size()) - 1));
        break;
      case 1:  // insert some before others
        for (int i = pick(1, 3); i > 0; --i) {
          records.insert(records.begin() + pick(0, int(records.size()) - 1), new_record(pick(1, 20), pick(1, 20)));
        }
        break;
      default:  // replace one
        records[size_t(pick(0, int(records.size()) - 1))] = new_record(pick(1, 30), pick(1, 30));
        break;
    }
    const Image* clean = &fx.program.sheet.picMain_Dump.picture();
    ASSERT_TRUE(Sheet_Make(fx.program)) << round;
    if (&fx.program.sheet.picMain_Dump.picture() == clean) ++composed_in_place;

    SheetFixture fresh(width, kBack);
    for (const ImageRecord& r : records) fresh.program.state.catalogue.records().push_back({r.Name, r.FileName, 0, 0, 0, 0, kStateToRead});
    ASSERT_TRUE(Sheet_Make(fresh.program));
    ASSERT_EQ(fx.program.sheet.picMain.image(), fresh.program.sheet.picMain.image()) << round;
    ASSERT_EQ(fx.program.sheet.picMain_Dump.picture(), fresh.program.sheet.picMain.image()) << round;
    ASSERT_EQ(records, fresh.program.state.catalogue.records()) << round;
  }
  EXPECT_GT(composed_in_place, 30);
}

// Memory running out part-way changes nothing: whether the composition works in the clean
// sheet (adding at the end) or beside it (a picture inserted before the others).
TEST(SheetMake, MemoryRunningOutPartWayChangesNothing) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "the address sanitizer's own mappings need the address space the limit takes away";
#endif
  for (const bool at_the_end : {true, false}) {
    SheetFixture fx(80, kBack);
    for (const Size s : kBefore) fx.AddPicture(s.w, s.h);
    Sheet_Make(fx.program);
    const Image sheet = fx.program.sheet.picMain_Dump.picture();
    fx.AddPicture(2048, 2048);  // 16 MiB to decode
    if (!at_the_end) std::rotate(fx.program.state.catalogue.records().begin(),
                                 fx.program.state.catalogue.records().end() - 1,
                                 fx.program.state.catalogue.records().end());
    const auto records = fx.program.state.catalogue.records();
    bool made = true;
    {
      const test::AddressSpaceLimit limit(size_t{4} << 20);
      made = Sheet_Make(fx.program);
    }
    EXPECT_FALSE(made) << at_the_end;
    EXPECT_EQ(fx.program.sheet.picMain_Dump.picture(), sheet) << at_the_end;
    EXPECT_EQ(fx.program.sheet.picMain.image(), sheet) << at_the_end;
    EXPECT_EQ(fx.program.state.catalogue.records(), records) << at_the_end;
    ASSERT_EQ(fx.services.Messages().size(), 1u) << at_the_end;
    EXPECT_EQ(fx.services.Messages()[0].title, "メモリ不足エラー") << at_the_end;
  }
}

// Keeps the calling thread, and the composition on it, on one processor for the guard's life:
// pictures are then decoded one at a time as they are placed, none ahead.
class OneProcessor {
 public:
  OneProcessor() {
    sched_getaffinity(0, sizeof saved_, &saved_);
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
      if (!CPU_ISSET(cpu, &saved_)) continue;
      CPU_SET(cpu, &one);
      break;
    }
    sched_setaffinity(0, sizeof one, &one);
  }
  ~OneProcessor() { sched_setaffinity(0, sizeof saved_, &saved_); }
  OneProcessor(const OneProcessor&) = delete;
  OneProcessor& operator=(const OneProcessor&) = delete;

 private:
  cpu_set_t saved_{};
};

// Several pictures added at the end, painted into the clean sheet's own area (at (50, 20), (70,
// 20) and (0, 25) of an 80 x 31 sheet), and one of them failing, first, between them or last:
// memory running out while it is decoded, or the sheet refused as too large once it is read
// (its file grew after the sheet was laid out). Whatever had been painted, the sheet comes back
// as it was, gaps of other colours and background alike, and so do the records.
TEST(SheetMake, APictureFailingAmongSeveralAddedGivesBackTheSheetAsItWas) {
  struct Failure {
    const char* what;
    const char* title;
  };
  const Failure failures[] = {{"memory runs out", "メモリ不足エラー"}, {"the sheet grows too large", "シートサイズエラー"}};
  const Size added[] = {{20, 5}, {10, 5}, {40, 6}};
  for (const Failure& failure : failures) {
    const bool memory = std::string(failure.what) == "memory runs out";
#ifdef __SANITIZE_ADDRESS__
    if (memory) continue;  // the address sanitizer's own mappings need the address space the limit takes away
#endif
    for (size_t failing_at = 0; failing_at <= std::size(added); ++failing_at) {
      SCOPED_TRACE(testing::Message() << failure.what << ", picture " << failing_at + 1 << " of the added");
      SheetFixture fx(80, kBack);
      for (const Size s : kBefore) fx.AddPicture(s.w, s.h);
      ASSERT_TRUE(Sheet_Make(fx.program));
      const Image opened = LookOpenedFromAFile(fx);
      std::string failing_file;
      for (size_t i = 0; i <= std::size(added); ++i) {
        if (i == failing_at) {
          fx.AddPicture(memory ? 2048 : 1, memory ? 2048 : 1);  // 16 MiB to decode, or laid out as 1 x 1
          failing_file = fx.program.state.catalogue.records().back().FileName;
        }
        if (i < std::size(added)) fx.AddPicture(added[i].w, added[i].h);
      }
      const auto records = fx.program.state.catalogue.records();
      bool made = true;
      if (memory) {
        const test::AddressSpaceLimit limit(size_t{12} << 20);
        made = Sheet_Make(fx.program);
      } else {
        bool grown = false;
        fx.program.sheet.picMain.SetListener([&](Surface::Change) {
          if (grown) return;
          grown = true;  // 65,535 rows below the first row: past the limit
          EXPECT_TRUE(WriteFileAtomically(failing_file, EncodeBmp24(Image(1, 65535, PictureColour(9)))));
        });
        const OneProcessor one;
        made = Sheet_Make(fx.program);
        fx.program.sheet.picMain.SetListener({});
      }
      EXPECT_FALSE(made);
      EXPECT_EQ(fx.program.sheet.picMain_Dump.picture(), opened);
      EXPECT_EQ(fx.program.sheet.picMain.image(), opened);
      EXPECT_EQ(fx.program.state.catalogue.records(), records);
      ASSERT_EQ(fx.services.Messages().size(), 1u);
      EXPECT_EQ(fx.services.Messages()[0].title, failure.title);
    }
  }
}

TEST(SheetMake, AnUnreadableFileIsReportedAndLeavesTheCatalogue) {
  SheetFixture fx(80, kBack);
  fx.AddPicture(30, 10);
  fx.AddPicture(30, 10);
  fx.AddPicture(30, 10);
  fx.AddPicture(30, 10);
  ImageRecord& broken = fx.program.state.catalogue[2];
  ASSERT_TRUE(WriteFileAtomically(broken.FileName, std::vector<uint8_t>{'B', 'M', 1, 2, 3}));
  const std::string broken_path = broken.FileName;
  RemoveFile(fx.program.state.catalogue[4].FileName);
  const std::string gone_path = fx.program.state.catalogue[4].FileName;
  fx.program.state.selection.SelectOnly(3);
  fx.program.state.selection.Append(2);
  fx.program.state.selection.Append(1);

  Sheet_Make(fx.program);

  const Catalogue& cat = fx.program.state.catalogue;
  ASSERT_EQ(cat.Count(), 2);
  EXPECT_EQ(cat[1].Name, "p1");
  EXPECT_EQ(cat[2].Name, "p3");
  EXPECT_EQ((std::array{cat[2].X, cat[2].Y}), (std::array{30, 0})) << "the others pack as if it was never there";
  EXPECT_EQ(fx.program.state.selection.numbers(), (std::vector<int32_t>{2, 1}));
  EXPECT_EQ(fx.SheetAt(60, 0), kBack);
  EXPECT_EQ(fx.program.sheet.picMain_Dump.picture(), fx.program.sheet.picMain.picture());
  ASSERT_EQ(fx.services.Messages().size(), 1u);
  const test::ScriptedServices::Message& m = fx.services.Messages()[0];
  EXPECT_NE(m.text.find(broken_path), std::string::npos);
  EXPECT_NE(m.text.find(gone_path), std::string::npos);
  EXPECT_EQ(m.style, kMsgExclamation);
  EXPECT_EQ(m.title, "読込エラー");
  EXPECT_TRUE(m.text.ends_with("！"));
}

TEST(SheetClear, FillsWithTheBackgroundAndMakesItThePicture) {
  SheetFixture fx(5, kBack);
  Surface& s = fx.program.sheet.picMain;
  s.Resize(5, 4);
  s.Box(0, 0, 2, 2, Rgb(200, 0, 0), true);
  Sheet_Clear(s);
  EXPECT_EQ(s.picture(), Image(5, 4, kBack));
}

}  // namespace
}  // namespace moz
