#include "decor/gradient.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <map>

#include "platform/whole_number.h"
#include "platform/qt/surface_text.h"
#include "support/scripted_services.h"

namespace moz {
namespace {

constexpr Colour kWhite = Rgb(255, 255, 255);
constexpr Colour kBlack = Rgb(0, 0, 0);
constexpr Colour kGrey = Rgb(128, 128, 128);

Surface SurfaceOf(int32_t width, int32_t height, Colour fill) {
  Surface surface;
  surface.Resize(width, height);
  surface.FillAll(fill);
  return surface;
}

// Every row of a gradient is one colour from edge to edge; the colour of each row, top first.
std::vector<Colour> RowColours(const Surface& surface) {
  std::vector<Colour> rows;
  for (int32_t y = 0; y < surface.Height(); ++y) {
    const Colour first = surface.Point(0, y);
    for (int32_t x = 1; x < surface.Width(); ++x) {
      if (surface.Point(x, y) != first) ADD_FAILURE() << "row " << y << " is not one colour";
    }
    rows.push_back(first);
  }
  return rows;
}

TEST(GradientTest, BandColoursRunFromBlackToTheSchemesFullColour) {
  struct Case {
    int16_t scheme;
    Colour band_128;
    Colour band_255;
  };
  const Case cases[] = {
      {1, Rgb(128, 0, 0), Rgb(255, 0, 0)},     {2, Rgb(0, 128, 0), Rgb(0, 255, 0)},
      {3, Rgb(0, 0, 128), Rgb(0, 0, 255)},     {4, Rgb(128, 128, 0), Rgb(255, 255, 0)},
      {5, Rgb(128, 0, 128), Rgb(255, 0, 255)}, {6, Rgb(0, 128, 128), Rgb(0, 255, 255)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scheme);
    EXPECT_EQ(BandColour(c.scheme, 0), kBlack);
    EXPECT_EQ(BandColour(c.scheme, 128), c.band_128);
    EXPECT_EQ(BandColour(c.scheme, 255), c.band_255);
  }
}

// 400 rows for 256 bands: every band gets one or two rows, in order, black at the top and the
// full colour at the bottom. Lower surfaces show fewer bands, still in order.
TEST(GradientTest, BandsShareTheHeightTopToBottom) {
  for (const int32_t height : {400, 1080, 256, 300, 100, 1}) {
    SCOPED_TRACE(height);
    Surface surface = SurfaceOf(37, height, kGrey);
    Grad_Back_Disp(surface, 4, kModeGradient);
    const std::vector<Colour> rows = RowColours(surface);
    std::map<Colour, int> rows_per_colour;
    for (size_t y = 1; y < rows.size(); ++y) EXPECT_GE(RedOf(rows[y]), RedOf(rows[y - 1]));
    for (const Colour c : rows) {
      EXPECT_EQ(c, BandColour(4, RedOf(c)));
      ++rows_per_colour[c];
    }
    if (height < kBandCount) continue;
    EXPECT_EQ(rows.front(), kBlack);
    EXPECT_EQ(rows.back(), Rgb(255, 255, 0));
    EXPECT_EQ(rows_per_colour.size(), size_t{kBandCount});
    const int most = (height + kBandCount - 1) / kBandCount;
    for (const auto& [colour, count] : rows_per_colour) {
      EXPECT_TRUE(count == most || count == most - 1) << RedOf(colour) << ": " << count;
    }
  }
}

TEST(GradientTest, NothingIsDrawnOnASurfaceWithoutHeight) {
  Surface surface = SurfaceOf(50, 0, kGrey);
  const uint64_t version = surface.ImageVersion();
  Grad_Back_Disp(surface, 1, kModeTitle);
  EXPECT_EQ(surface.ImageVersion(), version);
  EXPECT_FALSE(surface.AutoRedraw());
}

std::vector<std::string> qt_messages;

// A window shrunk to no width has nothing to print the title on, and no painter is started.
TEST(GradientTest, ASurfaceWithoutWidthTakesTheTitleQuietly) {
  Surface surface = SurfaceOf(0, 30, kGrey);
  qt_messages.clear();
  const QtMessageHandler previous = qInstallMessageHandler(
      [](QtMsgType, const QMessageLogContext&, const QString& text) { qt_messages.push_back(text.toStdString()); });
  Grad_Back_Disp(surface, 1, kModeTitle);
  qInstallMessageHandler(previous);
  EXPECT_EQ(qt_messages, std::vector<std::string>{});
  EXPECT_EQ(surface.Height(), 30);
}

TEST(GradientTest, PersistentDrawingIsAsBefore) {
  for (const bool before : {false, true}) {
    Surface surface = SurfaceOf(20, 20, kGrey);
    surface.SetAutoRedraw(before);
    Grad_Back_Disp(surface, 2, kModeTitle);
    EXPECT_EQ(surface.AutoRedraw(), before);
  }
}

TEST(GradientTest, OnlyModeTAddsTheTitle) {
  for (const std::string_view mode : {kModeTitle, kModeGradient, std::string_view("t"), std::string_view("")}) {
    SCOPED_TRACE(mode);
    Surface surface = SurfaceOf(300, 200, kGrey);
    Grad_Back_Disp(surface, 3, mode);
    bool white = false;
    for (const uint32_t p : surface.image().pixels) white = white || p == static_cast<uint32_t>(kWhite);
    EXPECT_EQ(white, mode == kModeTitle);
  }
}

// The title is printed into the surface's own colours: no pixel gets a top byte.
TEST(GradientTest, TitlePixelsAreSurfaceColours) {
  Surface surface = SurfaceOf(400, 300, kGrey);
  Grad_Back_Disp(surface, 6, kModeTitle);
  for (const uint32_t p : surface.image().pixels) ASSERT_EQ(p & 0xFF000000u, 0u);
}

class TileTextTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 500;
  static constexpr int kHeight = 400;

  Surface Tiled(bool shadow) {
    Surface surface = SurfaceOf(kWidth, kHeight, kGrey);
    Tile_Text_Disp(surface, 20, true, kTitleText, kWhite, shadow, 4);
    return surface;
  }

  const QSize extent = TextExtent(kTitleText, TextFont{20, true});
};

// The shadow is the text's own pattern in black, 4 pixels to the right and 4 down, under the
// text: each pixel is the text's white, else the shadow's black, else the background.
TEST_F(TileTextTest, ShadowFallsFourPixelsRightAndDown) {
  const Surface plain = Tiled(false);
  const Surface shadowed = Tiled(true);
  int black = 0;
  for (int y = 4; y < kHeight; ++y) {
    for (int x = 4; x < kWidth; ++x) {
      const Colour expected = plain.Point(x, y) == kWhite         ? kWhite
                              : plain.Point(x - 4, y - 4) == kWhite ? kBlack
                                                                    : kGrey;
      ASSERT_EQ(shadowed.Point(x, y), expected) << x << "," << y;
      black += expected == kBlack;
    }
  }
  EXPECT_GT(black, 100);
}

// Rows are two text lines apart, and each starts half a text width left of the one above.
TEST_F(TileTextTest, EachRowShiftsLeftByHalfATextWidth) {
  const Surface plain = Tiled(false);
  const int half = static_cast<int>(RoundHalfEven(extent.width() / 2.0));
  const int first_row = static_cast<int>(RoundHalfEven(extent.height() / 2.0));
  int white = 0;
  for (int row = 0; first_row + 2 * extent.height() * (row + 1) + extent.height() <= kHeight; ++row) {
    const int top = first_row + 2 * extent.height() * row;
    for (int y = top; y < top + extent.height(); ++y) {
      for (int x = 0; x + half < kWidth; ++x) {
        ASSERT_EQ(plain.Point(x, y + 2 * extent.height()), plain.Point(x + half, y)) << x << "," << y;
        white += plain.Point(x, y) == kWhite;
      }
    }
  }
  EXPECT_GT(white, 100);
  // Nothing is printed between the rows.
  for (int x = 0; x < kWidth; ++x) EXPECT_EQ(plain.Point(x, first_row + extent.height() + 2), kGrey);
}

// A window taller than wide is covered to its bottom edge too.
TEST_F(TileTextTest, RowsReachTheBottomOfANarrowWindow) {
  Surface surface = SurfaceOf(120, 900, kGrey);
  Tile_Text_Disp(surface, 20, true, kTitleText, kWhite, false, 4);
  bool white_near_bottom = false;
  for (int y = 900 - 2 * extent.height(); y < 900; ++y) {
    for (int x = 0; x < 120; ++x) white_near_bottom = white_near_bottom || surface.Point(x, y) == kWhite;
  }
  EXPECT_TRUE(white_near_bottom);
}

TEST(RandomSchemeTest, SplitsTheUnitIntervalIntoSixSchemes) {
  struct Case {
    double random;
    int16_t scheme;
  };
  const Case cases[] = {{0.0, 1}, {0.1666, 1}, {0.1667, 2}, {0.5, 4}, {0.8334, 6}, {0.99999999, 6}};
  test::ScriptedServices services;
  for (const Case& c : cases) {
    services.QueueRandom(c.random);
    EXPECT_EQ(RandomScheme(services), c.scheme) << c.random;
  }
}

TEST(PaintLoadGradientTest, PaintsABackgroundBehindTheControlsThatFollowsTheWindow) {
  test::ScriptedServices services;
  QDialog window;
  auto* label = new QLabel(QStringLiteral("前"), &window);
  window.resize(300, 280);

  services.QueueRandom(0.5);  // yellow
  Surface& background = PaintLoadGradient(window, services);
  EXPECT_EQ(background.Width(), 300);
  EXPECT_EQ(background.Height(), 280);
  EXPECT_EQ(background.Point(150, 0), kBlack);
  EXPECT_EQ(background.Point(150, 279), Rgb(255, 255, 0));
  EXPECT_EQ(window.children().indexOf(label), window.children().size() - 1) << "the label lies above";

  services.QueueRandom(0.0);  // red, on the same background
  EXPECT_EQ(&PaintLoadGradient(window, services), &background);
  EXPECT_EQ(background.Point(150, 279), Rgb(255, 0, 0));

  window.show();
  window.resize(320, 240);
  EXPECT_EQ(background.Width(), 320);
  EXPECT_EQ(background.Height(), 240);
}

}  // namespace
}  // namespace moz
