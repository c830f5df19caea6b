/*
 * Tests Surface, which keeps a drawn image separate from its picture. Drawing calls change only
 * the image. Snapshot copies the image into the picture. HandOver gives a surface another
 * surface's picture, and PaintPicture always copies from a source's picture, with a raster
 * operation, scaling and clipping. Surfaces can share one picture, and drawing on one of them must
 * never reach the others. The tests also cover resizing, outlines kept over the image, the image
 * version counter, loading and saving BMP files, and what Point returns outside the surface.
 */
#include "platform/surface.h"

#include <QImage>
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "platform/bmp.h"
#include "platform/staged_file.h"
#include "support/temp_dir.h"

namespace moz {
namespace {

constexpr Colour kRed = Rgb(255, 0, 0);
constexpr Colour kGreen = Rgb(0, 255, 0);
constexpr Colour kBlue = Rgb(0, 0, 255);
constexpr Colour kGrey = Rgb(128, 128, 128);

// A surface whose picture is a w by h gradient: pixel (x, y) has red x*16 and green y*16.
Surface Gradient(int32_t w, int32_t h) {
  Image img(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) img.Row(y)[x] = static_cast<uint32_t>(Rgb(x * 16, y * 16, 0x40));
  // Auto sizing is on only during SetPicture, so the surface takes the image's size. After that
  // the surface keeps its size unless the size is changed explicitly.
  Surface s;
  s.SetAutoSize(true);
  s.SetPicture(img);
  s.SetAutoSize(false);
  return s;
}

// This must repeat the formula in Gradient. The components stay below 256 for coordinates up to
// 15, which covers every gradient used here (at most 10 wide).
Colour GradientAt(int32_t x, int32_t y) { return Rgb(x * 16, y * 16, 0x40); }

// The back colour is set before Resize, so any area that appears is already c. Snapshot then makes
// the picture equal the image, because PaintPicture and HandOver read the picture.
Surface Filled(int32_t w, int32_t h, Colour c) {
  Surface s;
  s.SetBackColor(c);
  s.Resize(w, h);
  s.FillAll(c);
  s.Snapshot();
  return s;
}

TEST(SurfaceSize, GrowingKeepsDrawingAndShowsBackgroundShrinkingCuts) {
  Surface s;
  s.SetBackColor(kGrey);
  // Box(0,0,1,1) fills a 2 by 2 square because both corners are included.
  s.Resize(2, 2);
  s.Box(0, 0, 1, 1, kRed, true);
  s.SetBackColor(kBlue);
  // The new area takes the back colour at the moment of the resize (blue), not the colour set when
  // the surface was first sized (grey).
  s.Resize(4, 3);
  EXPECT_EQ(s.Point(1, 1), kRed);
  EXPECT_EQ(s.Point(3, 0), kBlue);
  EXPECT_EQ(s.Point(0, 2), kBlue);
  s.Resize(1, 1);
  EXPECT_EQ(s.Width(), 1);
  EXPECT_EQ(s.Height(), 1);
  EXPECT_EQ(s.Point(0, 0), kRed);
  // After shrinking to 1 by 1, (1,0) is outside, which gives kInvalidColour rather than any drawn
  // colour.
  EXPECT_EQ(s.Point(1, 0), kInvalidColour);
  // A negative size is clamped to 0.
  s.Resize(-5, -5);
  EXPECT_EQ(s.Width(), 0);
}

TEST(SurfaceSize, CuttingTheWidthKeepsWhatIsLeftAndLeavesSharersAlone) {
  const Surface original = Gradient(6, 4);
  struct Case {
    const char* name;
    int32_t width, height;
  };
  for (const Case& c : {Case{"narrower", 4, 4}, Case{"narrower and lower", 3, 2}, Case{"wider", 8, 4}}) {
    SCOPED_TRACE(c.name);
    Surface shared;  // shares its picture with another surface
    shared.Resize(6, 4);
    // shared now holds original's picture, so resizing it must not change original.
    shared.HandOver(original);
    Surface alone = Gradient(6, 4);
    alone.MutableImage();  // now holds its image alone, apart from its picture
    alone.Resize(c.width, c.height);
    shared.Resize(c.width, c.height);
    // Cutting or growing gives the same pixels whether the image was shared or held alone.
    EXPECT_EQ(alone.image(), shared.image());
    for (int32_t y = 0; y < std::min(c.height, 4); ++y)
      for (int32_t x = 0; x < std::min(c.width, 6); ++x) EXPECT_EQ(alone.Point(x, y), GradientAt(x, y));
    EXPECT_EQ(original.image(), Gradient(6, 4).image()) << "the sharer is untouched";
  }
}

// b's picture is also held by sharer, while a's picture is held by nobody else. The combined call
// must match SetWidth followed by Snapshot in both cases.
TEST(SurfaceSize, SetWidthAndSnapshotIsSetWidthThenSnapshot) {
  Surface a = Gradient(6, 3);
  Surface b = Gradient(6, 3);
  Surface sharer;
  sharer.Resize(6, 3);
  sharer.HandOver(b);
  b.Box(0, 0, 0, 0, kRed, true);
  b.Snapshot();
  a.Box(0, 0, 0, 0, kRed, true);
  a.SetWidth(4);
  a.Snapshot();
  b.SetWidthAndSnapshot(4);
  EXPECT_EQ(b.picture(), a.picture());
  EXPECT_EQ(b.image(), a.image());
  Surface c = Gradient(6, 3);  // its picture is its image, shared with nobody else
  // With the picture and the image being the same buffer, the surviving pixels must still be kept.
  // For example, (1,2) keeps its gradient colour after a cut to 2 columns.
  c.SetWidthAndSnapshot(2);
  EXPECT_EQ(c.Width(), 2);
  EXPECT_EQ(c.picture(), c.image());
  EXPECT_EQ(c.Point(1, 2), GradientAt(1, 2));
}

TEST(SurfaceSize, GrowingRowByRowIsAmortised) {
  Surface s;
  s.Resize(2048, 0);
  std::set<const uint32_t*> buffers;
  // The surface grows 2000 times by one row of 2048 pixels each. Fewer than 30 distinct buffer
  // addresses means the storage grows by more than one row at a time.
  for (int32_t h = 1; h <= 2000; ++h) {
    s.SetHeight(h);
    buffers.insert(s.image().pixels.data());
  }
  EXPECT_LT(buffers.size(), 30u) << "each growth must not reallocate the whole surface";
  // The last row added shows the back colour.
  EXPECT_EQ(s.Point(2047, 1999), s.BackColor());
}

TEST(SurfacePicture, DrawingIsSeparateFromThePictureUntilSnapshot) {
  Surface s = Filled(3, 3, kGrey);
  s.Box(1, 1, 1, 1, kRed, true);
  EXPECT_EQ(s.Point(1, 1), kRed);
  // The Box changed only the image; the picture stays grey until Snapshot.
  EXPECT_EQ(s.picture().At(1, 1), kGrey);

  Surface other;
  other.Resize(3, 3);
  // HandOver copies s's picture, which is still grey, so the red drawn on s does not reach other.
  other.HandOver(s);  // takes the picture, not the drawing
  EXPECT_EQ(other.Point(1, 1), kGrey);

  s.Snapshot();
  EXPECT_EQ(s.picture().At(1, 1), kRed);
  other.Box(0, 0, 0, 0, kBlue, true);
  // Once s has snapshotted its red, the hand-over also wipes out other's own blue pixel at (0,0)
  // and shows the grey from s's picture.
  other.HandOver(s);  // replaces the drawing too
  EXPECT_EQ(other.Point(1, 1), kRed);
  EXPECT_EQ(other.Point(0, 0), kGrey);
}

TEST(SurfacePicture, DrawingOnOneSurfaceNeverShowsOnAnotherSharingItsPicture) {
  Surface a = Filled(2, 2, kGrey);
  Surface b;
  b.Resize(2, 2);
  b.HandOver(a);
  // b draws on the picture it shares with a. Neither a's image nor a's picture may change.
  b.Box(0, 0, 1, 1, kRed, true);
  EXPECT_EQ(a.Point(0, 0), kGrey);
  EXPECT_EQ(a.picture().At(0, 0), kGrey);
}

TEST(SurfaceLoad, AutomaticSizingAndLoadingNothing) {
  test::TempDir dir;
  const std::string path = dir.File("p.bmp");
  Image pic(3, 2, kRed);
  ASSERT_TRUE(WriteFileAtomically(path, EncodeBmp24(pic)));

  Surface fixed;
  fixed.SetBackColor(kBlue);
  fixed.Resize(5, 1);
  // Without auto sizing, the 3 by 2 picture is drawn into the existing 5 by 1 surface: x 0 to 2
  // are red, and x 3 onward keeps the blue back colour.
  ASSERT_TRUE(fixed.Load(path).ok);
  EXPECT_EQ(fixed.Width(), 5);
  EXPECT_EQ(fixed.Height(), 1);
  EXPECT_EQ(fixed.Point(2, 0), kRed);
  EXPECT_EQ(fixed.Point(3, 0), kBlue);

  Surface sized;
  sized.SetAutoSize(true);
  ASSERT_TRUE(sized.Load(path).ok);
  EXPECT_EQ(sized.Width(), 3);
  EXPECT_EQ(sized.Height(), 2);
  EXPECT_EQ(sized.picture(), pic);

  // With no picture, Point shows the back colour.
  sized.ClearPicture();
  EXPECT_EQ(sized.picture().width, 0);
  EXPECT_EQ(sized.Point(0, 0), sized.BackColor());

  EXPECT_FALSE(sized.Load(dir.File("missing.bmp")).ok);
  EXPECT_EQ(sized.Width(), 3) << "a failed load changes nothing";
}

// The codes are the usual Windows GDI raster-operation values, named in each case. The expected
// values follow bit by bit. For example, SRCPAINT gives 0x12|0x0F=0x1F, 0x34|0x0F=0x3F and
// 0x56|0x0F=0x5F, which makes 0x1F3F5F. NOTSRCCOPY of 0x0000FF gives 0xFFFF00 within 24 bits.
struct RopCase {
  const char* name;
  uint32_t rop;
  Colour dst, src, expected;
};

class SurfaceRasterOp : public ::testing::TestWithParam<RopCase> {};

TEST_P(SurfaceRasterOp, CombinesBitByBit) {
  const RopCase& c = GetParam();
  // The destination is 2 pixels wide, so the second pixel shows that the operation stays inside
  // the target rectangle.
  Surface dst = Filled(2, 1, c.dst);
  Surface src = Filled(1, 1, c.src);
  dst.PaintPicture(src, Rect{0, 0, 1, 1}, std::nullopt, c.rop);
  EXPECT_EQ(dst.Point(0, 0), c.expected);
  EXPECT_EQ(dst.Point(1, 0), c.dst);
}

// The last argument names each instantiated test after its case.
INSTANTIATE_TEST_SUITE_P(Codes, SurfaceRasterOp,
                         ::testing::Values(RopCase{"SRCCOPY", 0x00CC0020, 0x123456, 0x0F0F0F, 0x0F0F0F},
                                           RopCase{"SRCPAINT", 0x00EE0086, 0x123456, 0x0F0F0F, 0x1F3F5F},
                                           RopCase{"SRCAND", 0x008800C6, 0x123456, 0x0F0F0F, 0x020406},
                                           RopCase{"SRCINVERT", 0x00660046, 0xFFFFFF, 0xFFFFFF, 0x000000},
                                           RopCase{"SRCINVERT_partial", 0x00660046, 0xFFFFFF, 0xFFFFFE, 0x000001},
                                           RopCase{"NOTSRCCOPY", 0x00330008, 0x123456, 0x0000FF, 0xFFFF00}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each Rect is {x, y, w, h}. In "doubled", destination (5,4) reads source (5/2, 4/2) = (2,2). In
// "halved", destination pixel d samples the source at the centre, (d+0.5)*2, so 0 reads 1 and 1
// reads 3. In "source starting left", destination x 0 maps to source x -1, which is outside the
// picture, so that pixel stays blue.
TEST(SurfaceCopy, SourceRectanglesAndClipping) {
  const Surface src = Gradient(4, 4);
  struct Case {
    const char* name;
    Rect to;
    std::optional<Rect> from;
    // Expected colour at destination (x, y): the gradient at the given source point, or none.
    std::vector<std::tuple<int, int, int, int>> drawn;  // dx, dy, sx, sy
    std::vector<std::pair<int, int>> untouched;
  };
  const std::vector<Case> cases = {
      {"omitted source is the whole picture at its size", {1, 1, 4, 4}, std::nullopt,
       {{1, 1, 0, 0}, {4, 4, 3, 3}}, {{0, 0}, {5, 5}}},
      {"part of the source", {0, 0, 2, 2}, Rect{2, 1, 2, 2}, {{0, 0, 2, 1}, {1, 1, 3, 2}}, {{2, 0}, {0, 2}}},
      {"source reaching beyond the picture draws only what is inside", {0, 0, 3, 3}, Rect{2, 2, 3, 3},
       {{0, 0, 2, 2}, {1, 1, 3, 3}}, {{2, 0}, {0, 2}, {2, 2}}},
      {"source starting left of the picture", {0, 0, 2, 1}, Rect{-1, 0, 2, 1}, {{1, 0, 0, 0}}, {{0, 0}}},
      {"destination beyond this surface is clipped", {4, 4, 4, 4}, std::nullopt, {{4, 4, 0, 0}, {5, 5, 1, 1}}, {}},
      {"doubled (nearest neighbour)", {0, 0, 8, 8}, std::nullopt, {{0, 0, 0, 0}, {1, 1, 0, 0}, {2, 3, 1, 1}, {5, 4, 2, 2}},
       {}},
      {"doubled from a source reaching beyond the picture", {0, 0, 4, 4}, Rect{3, 3, 2, 2},
       {{0, 0, 3, 3}, {1, 1, 3, 3}}, {{2, 0}, {0, 2}, {3, 3}}},
      {"halved (nearest neighbour, sampling centres)", {0, 0, 2, 2}, std::nullopt, {{0, 0, 1, 1}, {1, 1, 3, 3}}, {{2, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh blue destination for each case makes every pixel left unwritten read kBlue.
    Surface dst = Filled(6, 6, kBlue);
    dst.PaintPicture(src, c.to, c.from);
    for (auto [dx, dy, sx, sy] : c.drawn) EXPECT_EQ(dst.Point(dx, dy), GradientAt(sx, sy)) << dx << "," << dy;
    for (auto [dx, dy] : c.untouched) EXPECT_EQ(dst.Point(dx, dy), kBlue) << dx << "," << dy;
  }
}

// Each Copy is {to, from}. The batched call must match the same copies applied in order, including
// the cases clipped on either side.
TEST(SurfaceCopy, ManyCopiesScanlineByScanlineEqualOneByOne) {
  const Surface src = Gradient(10, 10);
  const std::vector<Surface::Copy> copies = {
      {{0, 0, 3, 2}, {1, 1, 3, 2}},     // plain
      {{4, 0, 3, 5}, {7, 6, 3, 5}},     // source reaching beyond the picture
      {{8, 1, 4, 2}, {0, 0, 4, 2}},     // destination beyond the surface
      {{-2, 6, 4, 3}, {0, 0, 4, 3}},    // destination left of the surface
      {{3, 7, 2, 2}, {-1, -1, 2, 2}},   // source starting outside the picture
  };
  Surface one_by_one = Filled(10, 10, kBlue);
  for (const Surface::Copy& c : copies) one_by_one.PaintPicture(src, c.to, c.from);
  Surface together = Filled(10, 10, kBlue);
  together.PaintPictures(src, copies);
  EXPECT_EQ(together.image(), one_by_one.image());
}

TEST(SurfaceCopy, OntoItselfReadsThePictureNotTheDrawing) {
  Surface s = Gradient(4, 1);
  s.Box(0, 0, 0, 0, kRed, true);
  // The source is s itself. The copy reads s's picture, which holds gradient (0,0), and not the
  // red that was drawn but never snapshotted.
  s.PaintPicture(s, Rect{1, 0, 1, 1}, Rect{0, 0, 1, 1});
  EXPECT_EQ(s.Point(1, 0), GradientAt(0, 0));
}

TEST(SurfaceBox, BothCornersIncluded) {
  Surface s = Filled(6, 6, kBlue);
  // Corners given in either order give the same outline, which covers 1 to 4 inclusive on both
  // axes.
  s.Box(4, 4, 1, 1, kRed, false);  // corners in either order
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(s.Point(i, 1), kRed);
    EXPECT_EQ(s.Point(i, 4), kRed);
    EXPECT_EQ(s.Point(1, i), kRed);
    EXPECT_EQ(s.Point(4, i), kRed);
  }
  EXPECT_EQ(s.Point(2, 2), kBlue);
  EXPECT_EQ(s.Point(5, 5), kBlue);
  s.Box(2, 2, 3, 3, kGreen, true);
  EXPECT_EQ(s.Point(3, 3), kGreen);
  // The filled 2 to 3 box did not reach (4,3), which keeps the red of the outline.
  EXPECT_EQ(s.Point(4, 3), kRed);
  // Only row 5 lies inside the surface, and it is drawn across the full width from 0 to 5.
  s.Box(-3, 5, 10, 9, kGreen, false);  // partly outside: only the inside is drawn
  EXPECT_EQ(s.Point(0, 5), kGreen);
  EXPECT_EQ(s.Point(5, 5), kGreen);
}

// Whether two surfaces show the same colour at every pixel, and first where they differ.
std::string ShownDifference(const Surface& a, const Surface& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return "sizes differ";
  for (int32_t y = 0; y < a.Height(); ++y) {
    for (int32_t x = 0; x < a.Width(); ++x) {
      if (a.Point(x, y) != b.Point(x, y)) return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
    }
  }
  return "";
}

// An outline kept over the image shows as the same outline drawn into it, whatever follows.
TEST(SurfaceOutline, ShowsAsABoxOutlineDrawnIntoThePixels) {
  using Outline = std::function<void(Surface&, int32_t, int32_t, int32_t, int32_t, Colour)>;
  // Both lambdas take the same arguments, so each case can draw the same outline either into the
  // pixels or kept over them.
  const Outline into_pixels = [](Surface& s, int32_t x1, int32_t y1, int32_t x2, int32_t y2, Colour c) {
    s.Box(x1, y1, x2, y2, c, false);
  };
  const Outline kept_over = [](Surface& s, int32_t x1, int32_t y1, int32_t x2, int32_t y2, Colour c) {
    s.DrawOutline(x1, y1, x2, y2, c);
  };
  struct Case {
    const char* what;
    std::function<void(Surface&, const Surface&, const Outline&)> after;
  };
  const Case cases[] = {
      {"nothing", [](Surface&, const Surface&, const Outline&) {}},
      {"a box over part of it", [](Surface& s, const Surface&, const Outline&) { s.Box(0, 0, 3, 3, kGrey, true); }},
      {"the same corners in another colour",
       [](Surface& s, const Surface&, const Outline& outline) { outline(s, 5, 4, 1, 1, kGreen); }},
      {"a crossing outline", [](Surface& s, const Surface&, const Outline& outline) { outline(s, 3, 0, 7, 2, kBlue); }},
      {"a copy over part of it",
       [](Surface& s, const Surface& o, const Outline&) { s.PaintPicture(o, Rect{4, 3, 3, 3}); }},
      {"a cut through it and growth",
       [](Surface& s, const Surface&, const Outline&) {
         // Rows cut away and then grown back must show the back colour on both surfaces, with no
         // remains of the outline.
         s.SetHeight(3);
         s.SetHeight(8);
       }},
      {"a cut to nothing and growth",
       [](Surface& s, const Surface&, const Outline&) {
         s.SetHeight(0);
         s.SetHeight(8);
       }},
      {"a snapshot and a copy from itself",
       [](Surface& s, const Surface&, const Outline&) {
         s.Snapshot();
         // Copying from itself reads the picture, so for the kept outline to match the drawn one,
         // Snapshot must include it.
         s.PaintPicture(s, Rect{6, 6, 2, 2}, Rect{1, 1, 2, 2});
       }},
      {"a hand-over", [](Surface& s, const Surface& o, const Outline&) { s.HandOver(o); }},
  };
  const Surface other = Filled(8, 8, kBlue);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Surface drawn = Gradient(8, 8);
    Surface outlined = Gradient(8, 8);
    // The same calls run on both surfaces; only the way the outline is drawn differs.
    for (auto [surface, outline] : {std::pair{&drawn, into_pixels}, std::pair{&outlined, kept_over}}) {
      outline(*surface, 1, 1, 5, 4, kRed);
      outline(*surface, -2, 6, 3, 9, kRed);  // partly outside
      c.after(*surface, other, outline);
    }
    EXPECT_EQ(ShownDifference(drawn, outlined), "");
  }
}

TEST(SurfaceOutline, KeepsSharingThePictureAndRemovesWhatLiesInside) {
  Surface clean = Gradient(10, 10);
  Surface shown;
  // shown takes clean's size and picture without drawing anything of its own.
  shown.TakeSizeAndPicture(clean);
  shown.DrawOutline(0, 0, 3, 3, kRed);
  shown.DrawOutline(5, 5, 8, 9, kGreen);
  // The address comparison shows that outlines are kept beside the shared picture, not drawn into
  // a copy of it.
  EXPECT_EQ(&shown.image(), &clean.picture()) << "outlines need no pixels of their own";
  EXPECT_EQ(shown.Point(3, 2), kRed);
  // The rectangle covers 0 to 2, but the first outline reaches 3, so nothing is removed. 4 by 4
  // covers 0 to 3 and removes it, while the outline at 5 to 8 by 5 to 9 stays.
  EXPECT_FALSE(shown.RemoveOutlinesInside(Rect{0, 0, 3, 3})) << "an outline crosses its edge";
  EXPECT_EQ(shown.Outlines().size(), 2u);
  EXPECT_TRUE(shown.RemoveOutlinesInside(Rect{0, 0, 4, 4}));
  EXPECT_EQ(shown.Point(3, 2), GradientAt(3, 2));
  EXPECT_EQ(shown.Point(8, 9), kGreen);
  shown.RemoveOutlines();
  EXPECT_EQ(ShownDifference(shown, clean), "");
}

// The version must change whenever Point could give a different answer. An outline therefore
// counts as a change, while a resize to the same size, a move, hiding, Snapshot and an empty copy
// do not.
TEST(SurfaceImageVersion, ChangesWithTheImageOnly) {
  struct Case {
    const char* operation;
    std::function<void(Surface&, const Surface&)> act;
    bool changes;
  };
  const Case cases[] = {
      {"box", [](Surface& s, const Surface&) { s.Box(0, 0, 1, 1, kRed, false); }, true},
      {"fill", [](Surface& s, const Surface&) { s.FillAll(kRed); }, true},
      {"copy", [](Surface& s, const Surface& o) { s.PaintPicture(o, Rect{0, 0, 1, 1}); }, true},
      {"hand-over", [](Surface& s, const Surface& o) { s.HandOver(o); }, true},
      {"picture", [](Surface& s, const Surface&) { s.SetPicture(Image(3, 3, kRed)); }, true},
      {"no picture", [](Surface& s, const Surface&) { s.ClearPicture(); }, true},
      {"height", [](Surface& s, const Surface&) { s.SetHeight(5); }, true},
      {"width", [](Surface& s, const Surface&) { s.SetWidth(5); }, true},
      {"direct access", [](Surface& s, const Surface&) { s.MutableImage(); }, true},
      {"same size", [](Surface& s, const Surface&) { s.Resize(3, 3); }, false},
      {"move", [](Surface& s, const Surface&) { s.Move(-10, -20); }, false},
      {"hide", [](Surface& s, const Surface&) { s.SetVisible(false); }, false},
      {"snapshot", [](Surface& s, const Surface&) { s.Snapshot(); }, false},
      {"outline", [](Surface& s, const Surface&) { s.DrawOutline(0, 0, 1, 1, kRed); }, true},
      {"copy of nothing", [](Surface& s, const Surface& o) { s.PaintPicture(o, Rect{0, 0, 0, 0}); }, false},
  };
  const Surface other = Filled(3, 3, kGreen);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation);
    Surface s = Filled(3, 3, kBlue);
    // After this Box the image differs from the picture before each operation runs.
    s.Box(1, 1, 1, 1, kGrey, true);
    const uint64_t before = s.ImageVersion();
    c.act(s, other);
    EXPECT_EQ(s.ImageVersion() != before, c.changes);
  }
}

TEST(SurfacePoint, OutsideIsNeverBlack) {
  // The surface is filled with 0, and no point outside it may give 0, so an outside point can
  // never be mistaken for a black pixel.
  Surface s = Filled(2, 2, 0);
  for (auto [x, y] : std::vector<std::pair<int, int>>{{-1, 0}, {0, -1}, {2, 0}, {0, 2}}) {
    EXPECT_NE(s.Point(x, y), 0);
  }
  EXPECT_EQ(s.Point(1, 1), 0);
}

TEST(SurfaceSave, EveryColourExactAsQtReadsIt) {
  test::TempDir dir;
  // With 24-bit BMP, each row of 7 pixels takes 21 bytes and is padded to a multiple of 4, which
  // is 24.
  Image img(7, 3);  // odd width: rows are padded
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 7; ++x) img.Row(y)[x] = static_cast<uint32_t>(Rgb(x * 37 + 1, y * 91 + 2, x * y + 3));
  Surface s;
  s.SetAutoSize(true);
  s.SetPicture(img);
  s.Box(0, 0, 0, 0, kGreen, true);  // drawing not snapshotted is not saved
  const std::string path = dir.File("out.bmp");
  // SaveBmp writes the picture, so the green box drawn after it was set must not appear in the
  // file Qt reads.
  ASSERT_TRUE(s.SaveBmp(path).ok);
  QImage q(QString::fromStdString(path), "BMP");
  ASSERT_EQ(q.width(), 7);
  ASSERT_EQ(q.height(), 3);
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 7; ++x) {
      const QRgb p = q.pixel(x, y);
      EXPECT_EQ(Rgb(qRed(p), qGreen(p), qBlue(p)), img.At(x, y)) << x << "," << y;
    }
  // A folder that does not exist makes the save fail.
  EXPECT_FALSE(s.SaveBmp(dir.File("no/such/folder/out.bmp")).ok);
}

}  // namespace
}  // namespace moz
