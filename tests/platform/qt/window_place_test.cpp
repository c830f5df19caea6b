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
