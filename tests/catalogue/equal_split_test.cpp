/*
 * Checks how SplitPicture turns one catalogue picture into a grid of numbered pieces, which counts
 * it refuses, how field text becomes a count, and that preview rectangles match the pieces. Each
 * test builds records from Placed rows with CatalogueOf and reads them back with PlacesOf, so a
 * refused split must leave exactly the rows it was given.
 */
#include "catalogue/equal_split.h"

#include <gtest/gtest.h>

namespace moz {
namespace {

// A picture as the split leaves it: name and rectangle in the sheet.
struct Placed {
  std::string name;
  int32_t x, y, w, h;
  friend bool operator==(const Placed&, const Placed&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Placed& p) {
    return os << p.name << " (" << p.x << ", " << p.y << ", " << p.w << ", " << p.h << ")";
  }
};

Catalogue CatalogueOf(const std::vector<Placed>& pictures) {
  Catalogue catalogue;
  // Each record takes its name plus ".bmp" as its file name; the record takes width and height
  // before x and y, the reverse of Placed.
  for (const Placed& p : pictures) catalogue.records().push_back({p.name, p.name + ".bmp", p.w, p.h, p.x, p.y, kStateInSheet});
  return catalogue;
}

std::vector<Placed> PlacesOf(const Catalogue& catalogue) {
  std::vector<Placed> places;
  for (const ImageRecord& r : catalogue.records()) places.push_back({r.Name, r.X, r.Y, r.Width, r.Height});
  return places;
}

TEST(EqualSplit, RewritesTheCatalogue) {
  const std::vector<Placed> three = {{"a", 0, 0, 10, 10}, {"walk", 10, 0, 40, 20}, {"z", 50, 0, 10, 10}};
  struct Case {
    const char* name;
    std::vector<Placed> before;
    int32_t c;
    SplitCounts counts;
    std::vector<Placed> after;  // empty: refused, nothing changes
  };
  // Picture numbers start at 1. In the three-across case 100 / 3 gives 33, so pieces start at 5,
  // 38 and 71 and column 104 is in none. Splitting "walk" (40 by 20) two by two gives 20 by 10
  // pieces in row order and moves "z" from place 3 to 6.
  const std::vector<Case> cases = {
      {"1 by 1 keeps the picture as one piece with 1 appended", three, 2, {1, 1},
       {{"a", 0, 0, 10, 10}, {"walk1", 10, 0, 40, 20}, {"z", 50, 0, 10, 10}}},
      {"2 by 2: rows top to bottom, later pictures 3 places down", three, 2, {2, 2},
       {{"a", 0, 0, 10, 10}, {"walk1", 10, 0, 20, 10}, {"walk2", 30, 0, 20, 10}, {"walk3", 10, 10, 20, 10},
        {"walk4", 30, 10, 20, 10}, {"z", 50, 0, 10, 10}}},
      {"100 pixels in 3: 33 wide, the last column belongs to no piece", {{"w", 5, 7, 100, 9}}, 1, {3, 1},
       {{"w1", 5, 7, 33, 9}, {"w2", 38, 7, 33, 9}, {"w3", 71, 7, 33, 9}}},
      {"the last picture only appends", three, 3, {1, 2},
       {{"a", 0, 0, 10, 10}, {"walk", 10, 0, 40, 20}, {"z1", 50, 0, 10, 5}, {"z2", 50, 5, 10, 5}}},
      {"the first picture moves all others", three, 1, {2, 1},
       {{"a1", 0, 0, 5, 10}, {"a2", 5, 0, 5, 10}, {"walk", 10, 0, 40, 20}, {"z", 50, 0, 10, 10}}},
      {"a 1 pixel wide picture still splits with 1", {{"thin", 3, 4, 1, 6}}, 1, {1, 3},
       {{"thin1", 3, 4, 1, 2}, {"thin2", 3, 6, 1, 2}, {"thin3", 3, 8, 1, 2}}},
      {"51 across a picture 101 wide is refused", {{"p", 0, 0, 101, 1}}, 1, {51, 1}, {}},
      {"2 across a picture 1 wide is refused", {{"thin", 0, 0, 1, 6}}, 1, {2, 1}, {}},
      {"0 is refused", three, 2, {0, 1}, {}},
      {"a negative count is refused", three, 2, {1, -2}, {}},
      {"a number beyond the catalogue is refused", three, 4, {1, 1}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Catalogue catalogue = CatalogueOf(c.before);
    EXPECT_EQ(SplitPicture(catalogue, c.c, c.counts), !c.after.empty());
    // On refusal the split must return false and the rows must stay as before; otherwise it must
    // return true and give exactly the after rows.
    EXPECT_EQ(PlacesOf(catalogue), c.after.empty() ? c.before : c.after);
  }
}

TEST(EqualSplit, TheLargestCountsGivePiecesAtLeastAPixelWide) {
  struct Case {
    int32_t width, count, piece_width, last_x;
  };
  // 101 / 50 gives pieces 2 wide, and the 50th starts at 49 × 2 = 98. 103 / 52 gives pieces 1
  // wide, the last at 51. The largest accepted count never yields a piece of width zero.
  for (const Case& c : {Case{101, 50, 2, 98}, Case{103, 52, 1, 51}}) {
    Catalogue catalogue = CatalogueOf({{"p", 0, 0, c.width, 1}});
    ASSERT_TRUE(SplitPicture(catalogue, 1, {c.count, 1})) << c.width;
    ASSERT_EQ(catalogue.Count(), c.count);
    EXPECT_EQ(PlacesOf(catalogue).back(), (Placed{"p" + std::to_string(c.count), c.last_x, 0, c.piece_width, 1}));
  }
}

// 8192 x 8192 cut 4096 x 4096 would ask for some 16.7 million records: refused before anything
// is made, as is any split whose catalogue would pass the limit; 1 x 1 always splits.
TEST(EqualSplit, TooManyPiecesForTheCatalogueAreRefused) {
  struct Case {
    const char* what;
    int32_t others;  // pictures besides the one split
    SplitCounts counts;
    bool splits;
  };
  // 256 × 256 is 65536 pieces. That is accepted alone but refused when one more picture would make
  // 65537. A 1 × 1 split adds no record, so it passes even with 70001 pictures.
  const Case cases[] = {
      {"4096 x 4096", 0, {4096, 4096}, false},
      {"just the limit", 0, {256, 256}, true},
      {"one past it with another picture", 1, {256, 256}, false},
      {"one piece in a catalogue past the limit", 70000, {1, 1}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Catalogue catalogue = CatalogueOf(std::vector<Placed>(static_cast<size_t>(c.others) + 1, {"big", 0, 0, 8192, 8192}));
    EXPECT_EQ(SplitFitsCatalogue(catalogue.Count(), c.counts), c.splits);
    EXPECT_EQ(SplitPicture(catalogue, 1, c.counts), c.splits);
    EXPECT_EQ(catalogue.Count(), c.splits ? PicturesAfterSplit(c.others + 1, c.counts) : c.others + 1);
  }
}

TEST(EqualSplit, PiecesComeFromTheSheetWithTheSourceFile) {
  Catalogue catalogue = CatalogueOf({{"walk", 10, 0, 40, 20}});
  // The picture starts out marked to be read from its file. Every piece must still come out in the
  // sheet, with the source file name.
  catalogue[1].State = kStateToRead;
  ASSERT_TRUE(SplitPicture(catalogue, 1, {2, 1}));
  for (const ImageRecord& r : catalogue.records()) {
    EXPECT_EQ(r.FileName, "walk.bmp");
    EXPECT_EQ(r.State, kStateInSheet);
  }
}

TEST(EqualSplit, CountsFromTheFields) {
  struct Case {
    const char* text;
    int32_t side;
    std::optional<int32_t> count;
  };
  // From these cases, "50.4" on a side of 101 is refused though it rounds to 50, so the limit of
  // 50 is checked against the unrounded value. "1" passes on sides 1 and 0 even though
  // SplitCountLimit(1) is 0.
  const std::vector<Case> cases = {
      {"50", 101, 50},  {"51", 101, std::nullopt}, {"52", 103, 52}, {"53", 103, std::nullopt},
      {"1", 1, 1},      {"2", 1, std::nullopt},    {"1", 0, 1},     {"0", 100, std::nullopt},
      {"", 100, std::nullopt}, {"abc", 100, std::nullopt}, {"1.0", 100, std::nullopt}, {"-1", 100, std::nullopt},
      // Fractions pass the check and are rounded, halves to even.
      {"2.5", 100, 2},  {"3.5", 100, 4}, {"2.7", 100, 3}, {"50.5", 102, 50}, {"50.4", 101, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SplitCountOf(c.text, c.side), c.count) << c.text << " on " << c.side;
  }
  EXPECT_EQ(SplitCountLimit(101), 50);
  EXPECT_EQ(SplitCountLimit(103), 52);
  EXPECT_EQ(SplitCountLimit(1), 0);
}

TEST(EqualSplit, FractionalCountsWriteExactlyAsManyPiecesAsTheCatalogueGrows) {
  Catalogue catalogue = CatalogueOf({{"a", 0, 0, 10, 10}, {"w", 10, 0, 40, 40}, {"z", 50, 0, 10, 10}});
  // "2.5" rounds to 2 across and "3.5" to 4 down, so "w" (40 by 40) becomes 8 pieces of 20 by 10
  // and the catalogue grows from 3 to 10. w8 is column 2 of row 4, at x 10 + 20 = 30 and y 3 × 10
  // = 30.
  const SplitCounts counts{*SplitCountOf("2.5", 40), *SplitCountOf("3.5", 40)};
  ASSERT_TRUE(SplitPicture(catalogue, 2, counts));
  ASSERT_EQ(catalogue.Count(), 3 + 2 * 4 - 1);
  for (int32_t s = 1; s <= 8; ++s) EXPECT_EQ(catalogue[1 + s].Name, "w" + std::to_string(s));
  EXPECT_EQ(catalogue[10].Name, "z");
  EXPECT_EQ(catalogue[9], (ImageRecord{"w8", "w.bmp", 20, 10, 30, 30, kStateInSheet}));
}

TEST(EqualSplit, PreviewRectanglesMatchThePieces) {
  // 100 / 3 gives columns at 0, 33 and 66, and 21 / 2 gives rows 10 high. The second row starts at
  // 10, and the last pixel row is in no piece.
  const std::vector<Rect> pieces = SplitPieces(100, 21, {3, 2});
  ASSERT_EQ(pieces.size(), 6u);
  EXPECT_EQ((std::vector<int32_t>{pieces[0].x, pieces[1].x, pieces[2].x, pieces[3].y}), (std::vector<int32_t>{0, 33, 66, 10}));
  EXPECT_EQ(pieces[5].w, 33);
  EXPECT_EQ(pieces[5].h, 10);
}

}  // namespace
}  // namespace moz
