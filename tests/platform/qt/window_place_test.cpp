#include "platform/qt/window_place.h"

#include <gtest/gtest.h>

#include <QMargins>
#include <QWidget>

#include "support/window_driver.h"

namespace moz {
namespace {

TEST(WindowPlaceTest, AWindowIsCentredByItsFrame) {
  struct Case {
    const char* what;
    ScreenMetrics screen;
    QSize inner;
    QMargins frame;
    QPoint top_left;  // of the frame
  };
  const ScreenMetrics vga{1024 * 15, 768 * 15, 15, 15};
  const Case cases[] = {
      {"no frame", vga, {493, 370}, {}, {266, 199}},
      // Centred by the inside alone it would stand at (266, 199), 4 and 14 pixels off.
      {"a window manager's title bar and border", vga, {493, 370}, {4, 24, 4, 4}, {262, 185}},
      {"12 twips a pixel", {1280 * 12, 1024 * 12, 12, 12}, {496, 376}, {2, 22, 2, 2}, {390, 312}},
      {"taller than the screen: the title bar stays on it", vga, {600, 900}, {4, 24, 4, 4}, {208, 0}},
      {"wider than the screen", vga, {1100, 300}, {4, 24, 4, 4}, {0, 220}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QSize outer = c.inner.grownBy(c.frame);
    EXPECT_EQ(CentredTopLeft(c.screen, outer), c.top_left);
  }
}

TEST(WindowPlaceTest, AWindowIsFittedAndPlacedIntoTheAvailableArea) {
  struct Case {
    const char* what;
    ScreenMetrics screen;
    QSize outer;
    QSize fitted;
    QPoint top_left;  // of the fitted window
  };
  const Case cases[] = {
      {"fits: centred on the whole screen", {1000 * 10, 800 * 10, 10, 10, 0, 30, 1000, 770}, {600, 400}, {600, 400}, {200, 200}},
      {"centred under a panel: moved below it", {1000 * 10, 800 * 10, 10, 10, 0, 30, 1000, 770}, {600, 760}, {600, 760}, {200, 30}},
      {"centred over a dock: moved above it", {1000 * 10, 800 * 10, 10, 10, 0, 0, 1000, 760}, {600, 780}, {600, 760}, {200, 0}},
      {"larger than the area", {1000 * 10, 800 * 10, 10, 10, 60, 30, 940, 770}, {2000, 1600}, {940, 770}, {60, 30}},
      {"no area told: the whole screen", {1000 * 10, 800 * 10, 10, 10}, {3065, 1733}, {1000, 800}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FittedToScreen(c.screen, c.outer), c.fitted);
    EXPECT_EQ(CentredTopLeft(c.screen, c.fitted), c.top_left);
  }
}

// The inside of a window asked for at an outer size, once its frame is known: the frame comes
// whole onto the available area, also for a window as large as the screen (as maximising leaves
// it stored), and the outer size asked for is what the window then has.
TEST(WindowPlaceTest, TheInsideIsPlacedSoThatTheFrameFitsTheArea) {
  struct Case {
    const char* what;
    ScreenMetrics screen;
    QSize outer;
    QMargins frame;
    QRect inside;
  };
  const QMargins openbox(1, 20, 1, 5);
  const Case cases[] = {
      {"the screen's size, 1600 x 1000", {1600 * 15, 1000 * 15, 15, 15}, {1600, 1000}, openbox, {1, 20, 1598, 975}},
      {"the screen's size, 1280 x 1024", {1280 * 15, 1024 * 15, 15, 15}, {1280, 1024}, openbox, {1, 20, 1278, 999}},
      {"larger than the screen", {1280 * 15, 1024 * 15, 15, 15}, {1600, 1200}, openbox, {1, 20, 1278, 999}},
      {"smaller: centred with its frame", {1600 * 15, 1000 * 15, 15, 15}, {1211, 866}, openbox, {195, 87, 1209, 841}},
      {"under a panel", {1600 * 15, 1000 * 15, 15, 15, 0, 30, 1600, 970}, {1600, 1000}, openbox, {1, 50, 1598, 945}},
      {"frame not known yet: the outer size inside", {1600 * 15, 1000 * 15, 15, 15}, {1600, 1000}, {}, {0, 0, 1600, 1000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QRect inside = CentredInside(c.screen, c.outer, c.frame);
    EXPECT_EQ(inside, c.inside);
    EXPECT_TRUE(AvailableArea(c.screen).contains(inside.marginsAdded(c.frame)));
  }
}

TEST(WindowPlaceTest, OnlyAPlausibleFrameIsTakenForOne) {
  struct Case {
    const char* what;
    QMargins frame;
    bool plausible;
  };
  const QSize screen(1600, 1000);
  const Case cases[] = {
      {"none", {}, true},
      {"a title bar and a border", {1, 22, 1, 1}, true},
      {"a frame not yet real: -(w - 1)", {-1532, -865, -1532, -865}, false},
      {"one side below 0", {4, -1, 4, 4}, false},
      {"a quarter of the screen", {400, 24, 4, 4}, false},
      {"just below a quarter", {4, 249, 4, 4}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(PlausibleFrame(c.frame, screen), c.plausible) << c.what;
}

// X11 window managers are asked for no minimise and no maximise box, and no resizing of a
// window of a fixed size: the bits of _MOTIF_WM_HINTS as Motif defines them.
TEST(WindowPlaceTest, WindowManagersAreAskedForNoMinimiseOrMaximiseBox) {
  struct Case {
    const char* what;
    bool sizable, closable;
    MotifHints hints;
  };
  const Case cases[] = {
      {"a fixed dialog: move and close; border, title and menu", false, true, {3, 4 | 32, 2 | 8 | 16}},
      {"a sizable window: resize too, with the handles", true, true, {3, 2 | 4 | 32, 2 | 4 | 8 | 16}},
      {"the About box: a title bar alone", false, false, {3, 4, 2 | 8}},
  };
  for (const Case& c : cases) EXPECT_EQ(HintsWithoutMinMaxBoxes(c.sizable, c.closable), c.hints) << c.what;
}

TEST(WindowPlaceTest, AWindowIsCentredAgainOnceItsFrameIsKnown) {
  // The offscreen platform gives a shown window a frame of 2 pixels, as a window manager would,
  // and none before.
  QWidget window;
  window.resize(300, 200);
  CentreOnScreen(window, {1024 * 15, 768 * 15, 15, 15});
  window.show();
  test::ProcessEvents();
  const QRect frame = window.frameGeometry();
  ASSERT_EQ(frame.size(), QSize(304, 204));
  EXPECT_EQ(frame.topLeft(), QPoint(360, 282));

  window.move(10, 20);  // the user's move stays
  test::ProcessEvents();
  EXPECT_EQ(window.frameGeometry().topLeft(), QPoint(10, 20));
}

}  // namespace
}  // namespace moz
