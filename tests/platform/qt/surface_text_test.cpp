/*
 * Tests text printing onto a Surface. TextExtent measures a string in a font, and SurfacePrinter
 * draws it at CurrentX and CurrentY, then moves CurrentX on by the text's width. Only pixels in
 * the text colour may change, all of them inside the measured box. The alpha byte of the stored
 * pixels stays zero, the surface's picture is left as it was, and text wholly off the surface
 * changes nothing.
 */
#include "platform/qt/surface_text.h"

#include <gtest/gtest.h>

namespace moz {
namespace {

constexpr Colour kRed = Rgb(255, 0, 0);
const TextFont kFont{20, true};

// Stripes of two colours, so that a background painted behind the text would show.
Surface Striped(int width, int height) {
  Surface surface;
  surface.Resize(width, height);
  // Each Box is one column wide. Even columns take one colour and odd columns the other.
  for (int x = 0; x < width; x += 2) surface.Box(x, 0, x, height - 1, Rgb(10, 200, 30), true);
  for (int x = 1; x < width; x += 2) surface.Box(x, 0, x, height - 1, Rgb(40, 50, 160), true);
  return surface;
}

TEST(SurfaceTextTest, PrintsInTheTextColourOnlyAndMovesThePrintPositionOn) {
  Surface surface = Striped(300, 80);
  const Image before = surface.image();
  const QString text = QStringLiteral("モザ  ");
  const QSize extent = TextExtent(text, kFont);
  {
    SurfacePrinter printer(surface, kFont);
    printer.SetColour(kRed);
    printer.CurrentX = 10;
    printer.CurrentY = 20;
    printer.Print(text);
    // The text "モザ  " ends in two blanks, whose width is counted in the step CurrentX takes.
    EXPECT_EQ(printer.CurrentX, 10 + extent.width());
    EXPECT_EQ(printer.CurrentY, 20);
  }
  int printed = 0;
  for (int y = 0; y < 80; ++y) {
    for (int x = 0; x < 300; ++x) {
      const Colour now = surface.Point(x, y);
      // Only changed pixels are checked. Each must be red and inside the box from (10, 20) that is
      // extent.width() wide and extent.height() tall.
      if (now == before.At(x, y)) continue;
      ASSERT_EQ(now, kRed) << x << "," << y;
      EXPECT_TRUE(x >= 10 && x < 10 + extent.width() && y >= 20 && y < 20 + extent.height()) << x << "," << y;
      ++printed;
    }
  }
  // Requiring more than 50 changed pixels guards against passing when nothing was printed.
  EXPECT_GT(printed, 50);
  for (const uint32_t p : surface.image().pixels) ASSERT_EQ(p & 0xFF000000u, 0u);
}

// Trailing blanks count in a text's width, so that copies printed in a row stay apart.
TEST(SurfaceTextTest, TrailingBlanksWidenTheText) {
  EXPECT_GT(TextExtent(QStringLiteral("モザ  "), kFont).width(), TextExtent(QStringLiteral("モザ"), kFont).width());
  EXPECT_EQ(TextExtent(QStringLiteral("モザ"), kFont).height(), TextExtent(QStringLiteral("モザ  "), kFont).height());
}

TEST(SurfaceTextTest, PrintingLeavesTheSurfacesPictureAlone) {
  Surface surface = Striped(120, 50);
  surface.Snapshot();
  // The picture is taken after Snapshot, so printing afterwards must change only the image.
  const Image picture = surface.picture();
  {
    SurfacePrinter printer(surface, kFont);
    printer.Print(QStringLiteral("モ"));
  }
  EXPECT_EQ(surface.picture(), picture);
  EXPECT_NE(surface.image(), picture);
}

TEST(SurfaceTextTest, TextOutsideTheSurfaceChangesNothing) {
  Surface surface = Striped(100, 40);
  const Image before = surface.image();
  {
    SurfacePrinter printer(surface, kFont);
    // A height of 40 leaves rows 0 to 39, so printing at row 40 falls just below the surface. At
    // -500, a single character lies wholly to the left of it.
    printer.CurrentY = 40;
    printer.Print(QStringLiteral("モザレット"));
    printer.CurrentX = -500;
    printer.CurrentY = 0;
    printer.Print(QStringLiteral("モ"));
  }
  EXPECT_EQ(surface.image(), before);
}

}  // namespace
}  // namespace moz
