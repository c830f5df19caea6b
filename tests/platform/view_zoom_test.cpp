#include "platform/view_zoom.h"

#include <gtest/gtest.h>

#include <vector>

namespace moz {
namespace {

TEST(ViewZoom, StepsThroughTheFactorsAndStopsAtTheEnds) {
  struct Case {
    int factor, in, out;
  };
  const std::vector<Case> cases = {{1, 2, 1}, {2, 3, 1}, {3, 4, 2}, {4, 6, 3}, {6, 8, 4}, {8, 8, 6},
                                   // Not a factor: the nearest factor on that side.
                                   {5, 6, 4}, {0, 1, 1}, {9, 8, 8}};
  for (const Case& c : cases) {
    EXPECT_EQ(ZoomedIn(c.factor), c.in) << c.factor;
    EXPECT_EQ(ZoomedOut(c.factor), c.out) << c.factor;
  }
  EXPECT_EQ(ZoomStepped(2, 3), 6);
  EXPECT_EQ(ZoomStepped(6, -2), 3);
  EXPECT_EQ(ZoomStepped(3, 9), 8);
  EXPECT_EQ(ZoomStepped(3, 0), 3);
}

TEST(ViewZoom, AStoredFactorOtherThanTheFactorsIsOne) {
  const std::vector<std::pair<int64_t, int>> cases = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {6, 6}, {8, 8}, {0, 1},
                                                      {5, 1}, {7, 1}, {9, 1}, {16, 1}, {-2, 1}, {int64_t{1} << 33, 1},
                                                      {(int64_t{1} << 32) + 2, 1}};
  for (const auto& [stored, factor] : cases) EXPECT_EQ(ZoomFactorOr1(stored), factor) << stored;
}

// Screen pixel s of a picture at factor f lies on picture pixel floor(s / f), before the
// picture too.
TEST(ViewZoom, ScreenPixelsMapToThePicturePixelTheyShow) {
  struct Case {
    int factor;
    int32_t screen, picture;
  };
  const std::vector<Case> cases = {
      {1, 0, 0},  {1, 7, 7},   {1, -1, -1}, {2, 0, 0},   {2, 1, 0},   {2, 2, 1},   {2, -1, -1}, {2, -2, -1},
      {2, -3, -2}, {3, 8, 2},  {3, 9, 3},   {4, 15, 3},  {4, 16, 4},  {6, 11, 1},  {6, 12, 2},  {8, 7, 0},
      {8, 8, 1},  {8, 63, 7},  {8, -1, -1}, {8, -8, -1}, {8, -9, -2}, {8, 524279, 65534},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToPicture(c.screen, c.factor), c.picture) << c.factor << " " << c.screen;
    // The pixel's first screen pixel maps back to it.
    EXPECT_EQ(ToPicture(ToScreen(c.picture, c.factor), c.factor), c.picture);
  }
  const Rect r = ToScreen(Rect{3, 5, 16, 9}, 6);
  EXPECT_EQ((std::vector<int32_t>{r.x, r.y, r.w, r.h}), (std::vector<int32_t>{18, 30, 96, 54}));
}

TEST(ViewZoom, ScrollMaximumIsTheZoomedLengthBeyondTheView) {
  struct Case {
    int32_t length;
    int factor;
    int32_t view, maximum;
  };
  const std::vector<Case> cases = {{640, 1, 500, 140}, {640, 2, 500, 780}, {640, 8, 500, 4620}, {400, 1, 500, 0},
                                   {400, 2, 500, 300}, {250, 2, 500, 0},   {0, 8, 500, 0},      {65535, 8, 1080, 523200}};
  for (const Case& c : cases) EXPECT_EQ(ScrollMaximum(c.length, c.factor, c.view), c.maximum) << c.length << " " << c.factor;
}

// Every change of factor at every pointer place keeps the picture pixel under the pointer,
// when the range leaves room for it.
TEST(ViewZoom, ZoomingAroundThePointerKeepsItsPicturePixelUnderIt) {
  constexpr int32_t kUnbounded = 1 << 24;
  for (const int from : kZoomFactors) {
    for (const int to : kZoomFactors) {
      for (const int32_t scroll : {0, 1, 5, 37, 1000}) {
        for (const int32_t pointer : {0, 1, 7, 250, 499}) {
          const int32_t kept = ScrollKeeping(pointer, scroll, from, to, kUnbounded);
          const int32_t under = ToPicture(pointer + scroll, from);
          if (ToScreen(under, to) + to <= pointer) continue;  // would need a place before the picture's start
          EXPECT_EQ(ToPicture(pointer + kept, to), under) << from << "->" << to << " at " << pointer << "+" << scroll;
        }
      }
    }
  }
}

TEST(ViewZoom, ZoomingAroundThePointerStaysInTheScrollRange) {
  struct Case {
    int32_t pointer, scroll;
    int from, to;
    int32_t maximum, kept;
  };
  const std::vector<Case> cases = {
      {100, 0, 1, 2, 1000, 100},    // pixel 100 from screen 200 on, at the pointer
      {101, 0, 2, 4, 1000, 101},    // halfway into pixel 50 at both factors
      {103, 0, 4, 8, 1000, 103},    // three quarters into pixel 25 at both factors
      {100, 0, 2, 1, 1000, 0},      // zooming out from the top left
      {10, 0, 1, 8, 1000, 70},      // pixel 10 from screen 80 on
      {10, 0, 1, 8, 50, 50},        // the range ends first
      {400, 600, 2, 1, 1000, 100},  // pixel 500 from screen 500 on
      {400, 100, 2, 1, 1000, 0},    // pixel 250 would need the picture to start right of the view's edge
      {0, 0, 1, 1, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScrollKeeping(c.pointer, c.scroll, c.from, c.to, c.maximum), c.kept)
        << c.pointer << "+" << c.scroll << " " << c.from << "->" << c.to;
  }
}

}  // namespace
}  // namespace moz
