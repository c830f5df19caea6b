#include "platform/qt/surface_widget.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QScreen>
#include <QtTest/QTest>
#include <set>
#include <vector>

#include "platform/qt/qt_text.h"
#include "support/window_driver.h"

namespace moz {
namespace {

struct Press {
  int button, shift, x, y;
  friend bool operator==(const Press&, const Press&) = default;
};

struct Key {
  int code, shift;
  friend bool operator==(const Key&, const Key&) = default;
};

// Every pixel different, with red, green and blue all different, so a swapped channel or a
// shifted row shows.
Colour PatternAt(int x, int y) { return Rgb(10 + x * 5, 200 - y * 5, 60 + x + y); }

// A surface in a shown window, with what the widget reports.
class SurfaceWidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    surface.Resize(40, 30);
    Image& image = surface.MutableImage();
    for (int y = 0; y < 30; ++y) {
      for (int x = 0; x < 40; ++x) image.Row(y)[x] = static_cast<uint32_t>(PatternAt(x, y));
    }
    window.resize(100, 80);
    window.setStyleSheet("background: rgb(1, 2, 3)");
    widget = new SurfaceWidget(surface, &window);
    QObject::connect(widget, &SurfaceWidget::MouseDown,
                     [this](int button, int shift, int x, int y) { presses.push_back({button, shift, x, y}); });
    QObject::connect(widget, &SurfaceWidget::KeyDown, [this](int code, int shift) { keys.push_back({code, shift}); });
    QObject::connect(widget, &SurfaceWidget::DblClick, [this] { ++double_clicks; });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }

  QImage WindowPixels() { return window.grab().toImage(); }

  Surface surface;  // outlives the widget
  QWidget window;
  SurfaceWidget* widget = nullptr;
  std::vector<Press> presses;
  std::vector<Key> keys;
  int double_clicks = 0;
};

struct MouseCase {
  Qt::MouseButton button;
  Qt::KeyboardModifiers modifiers;
  QPoint surface_at;  // where the surface lies in the window
  QPoint click;       // in window coordinates
  Press expected;
};

TEST_F(SurfaceWidgetTest, MousePressGivesButtonShiftStateAndSurfacePixel) {
  const MouseCase cases[] = {
      {Qt::LeftButton, Qt::NoModifier, {0, 0}, {5, 7}, {1, 0, 5, 7}},
      {Qt::RightButton, Qt::ShiftModifier, {0, 0}, {1, 0}, {2, 1, 1, 0}},  // QTest takes (0, 0) for "the centre"
      {Qt::MiddleButton, Qt::ControlModifier, {0, 0}, {39, 29}, {4, 2, 39, 29}},
      {Qt::LeftButton, Qt::AltModifier, {0, 0}, {1, 2}, {1, 4, 1, 2}},
      {Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier, {0, 0}, {3, 3}, {1, 7, 3, 3}},
      // Scrolled: the point is counted from the surface's own corner, not the window's.
      {Qt::LeftButton, Qt::NoModifier, {-10, -5}, {3, 4}, {1, 0, 13, 9}},
      {Qt::LeftButton, Qt::NoModifier, {20, 30}, {25, 31}, {1, 0, 5, 1}},
  };
  for (const MouseCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "click at " << c.click.x() << "," << c.click.y());
    surface.Move(c.surface_at.x(), c.surface_at.y());
    presses.clear();
    QTest::mouseClick(window.windowHandle(), c.button, c.modifiers, c.click);
    EXPECT_EQ(presses, std::vector<Press>{c.expected});
  }
}

TEST_F(SurfaceWidgetTest, TakesTheKeyboardFocusWhenClicked) {
  ASSERT_FALSE(widget->hasFocus());
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
  EXPECT_TRUE(widget->hasFocus());
}

TEST_F(SurfaceWidgetTest, KeyPressGivesKeyCodeAndShiftState) {
  struct KeyCase {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    Key expected;
  };
  const KeyCase cases[] = {
      {Qt::Key_Insert, Qt::NoModifier, {45, 0}},
      {Qt::Key_Insert, Qt::ShiftModifier, {45, 1}},
      {Qt::Key_Return, Qt::NoModifier, {13, 0}},
      {Qt::Key_Enter, Qt::KeypadModifier, {13, 0}},
      {Qt::Key_Delete, Qt::NoModifier, {46, 0}},
      {Qt::Key_Space, Qt::NoModifier, {32, 0}},
      {Qt::Key_Left, Qt::NoModifier, {37, 0}},
      {Qt::Key_Up, Qt::ControlModifier, {38, 2}},
      {Qt::Key_Right, Qt::ShiftModifier, {39, 1}},
      {Qt::Key_Down, Qt::AltModifier, {40, 4}},
      {Qt::Key_A, Qt::NoModifier, {'A', 0}},
      {Qt::Key_7, Qt::NoModifier, {'7', 0}},
      {Qt::Key_F1, Qt::ShiftModifier | Qt::ControlModifier, {0, 3}},
      // Punctuation whose Qt values equal the codes above must not pass for those keys.
      {Qt::Key_Period, Qt::NoModifier, {0, 0}},
      {Qt::Key_Minus, Qt::NoModifier, {0, 0}},
      {Qt::Key_Apostrophe, Qt::NoModifier, {0, 0}},
      {Qt::Key_ParenLeft, Qt::NoModifier, {0, 0}},
      {Qt::Key_Ampersand, Qt::NoModifier, {0, 0}},
      {Qt::Key_Percent, Qt::NoModifier, {0, 0}},
  };
  widget->setFocus();
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "Qt key " << c.key);
    keys.clear();
    QTest::keyClick(widget, c.key, c.modifiers);
    // The modifier keys themselves are pressed first.
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys.back(), c.expected);
  }
}

TEST_F(SurfaceWidgetTest, DoubleClickIsOnePressThenTheDoubleClick) {
  QTest::mouseDClick(window.windowHandle(), Qt::LeftButton, Qt::ControlModifier, QPoint(6, 8));
  EXPECT_EQ(presses, (std::vector<Press>{{1, 2, 6, 8}}));
  EXPECT_EQ(double_clicks, 1);
}

TEST_F(SurfaceWidgetTest, FollowsTheSurfacesPlaceSizeAndVisibility) {
  surface.Move(-12, 7);
  surface.Resize(55, 21);
  EXPECT_EQ(widget->geometry(), QRect(-12, 7, 55, 21));
  surface.SetVisible(false);
  EXPECT_FALSE(widget->isVisible());
  surface.SetVisible(true);
  EXPECT_TRUE(widget->isVisible());
}

TEST_F(SurfaceWidgetTest, HiddenSurfaceGetsNoClicks) {
  surface.SetVisible(false);
  QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  EXPECT_TRUE(presses.empty());
}

// The window's pixels over the rectangle `in_window` against the surface's from `surface_from`.
void ExpectShowsSurface(const QImage& shown, const Surface& surface, QRect in_window, QPoint surface_from) {
  for (int y = 0; y < in_window.height(); ++y) {
    for (int x = 0; x < in_window.width(); ++x) {
      const Colour want = surface.Point(surface_from.x() + x, surface_from.y() + y);
      const QRgb got = shown.pixel(in_window.x() + x, in_window.y() + y);
      ASSERT_EQ(Rgb(qRed(got), qGreen(got), qBlue(got)), want) << "window pixel " << in_window.x() + x << ","
                                                                << in_window.y() + y;
      ASSERT_EQ(qAlpha(got), 255);
    }
  }
}

TEST_F(SurfaceWidgetTest, PaintsTheSurfacePixelsExactly) {
  surface.Move(7, 5);
  ExpectShowsSurface(WindowPixels(), surface, QRect(7, 5, 40, 30), QPoint(0, 0));
  // Beside the surface the window shows its own background.
  EXPECT_EQ(WindowPixels().pixel(48, 36), qRgb(1, 2, 3));
}

TEST_F(SurfaceWidgetTest, PaintsAScrolledSurfaceFromItsVisiblePart) {
  surface.Move(-15, -9);
  ExpectShowsSurface(WindowPixels(), surface, QRect(0, 0, 25, 21), QPoint(15, 9));
}

TEST_F(SurfaceWidgetTest, PaintsTheOutlinesOverThePixels) {
  surface.DrawOutline(2, 3, 30, 20, Rgb(255, 255, 0));
  surface.DrawOutline(10, 3, 36, 40, Rgb(0, 255, 255));  // crossing the first, and beyond the bottom
  surface.Move(-5, -2);
  ExpectShowsSurface(WindowPixels(), surface, QRect(0, 0, 35, 28), QPoint(5, 2));
}

TEST_F(SurfaceWidgetTest, PaintsOpaqueOnADeviceWithAlpha) {
  QImage target(40, 30, QImage::Format_ARGB32_Premultiplied);
  target.fill(Qt::transparent);
  widget->render(&target);
  ExpectShowsSurface(target, surface, QRect(0, 0, 40, 30), QPoint(0, 0));
}

TEST_F(SurfaceWidgetTest, ScreenFollowsChangesOfPixelsAndPlace) {
  // What the screen shows, unlike a grab of the widget, is only what was repainted.
  auto on_screen = [this] {
    test::ProcessEvents();
    return window.screen()->grabWindow(window.winId()).toImage();
  };
  on_screen();
  surface.Box(2, 2, 4, 4, Rgb(9, 8, 7), true);
  ExpectShowsSurface(on_screen(), surface, QRect(0, 0, 40, 30), QPoint(0, 0));
  surface.Move(-6, -3);
  ExpectShowsSurface(on_screen(), surface, QRect(0, 0, 34, 27), QPoint(6, 3));
}

TEST_F(SurfaceWidgetTest, ZoomedItIsLargerAndPressesGiveTheSurfacePixelUnderThem) {
  widget->SetZoom(3);
  surface.Move(-4, 0);
  EXPECT_EQ(widget->geometry(), QRect(-4, 0, 120, 90));
  for (const QPoint at : {QPoint(2, 1), QPoint(7, 5), QPoint(8, 5), QPoint(119, 89)}) {
    QTest::mousePress(widget, Qt::LeftButton, {}, at);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
  }
  EXPECT_EQ(presses, (std::vector<Press>{{kLeftButton, 0, 0, 0}, {kLeftButton, 0, 2, 1}, {kLeftButton, 0, 2, 1},
                                         {kLeftButton, 0, 39, 29}}));
}

// At any ratio of device pixels to the window's, a zoomed surface shows its own colours only,
// never a blend of neighbours; at whole ratios each pixel is a square of equal device pixels.
TEST_F(SurfaceWidgetTest, ZoomedPixelsStaySquareAndUnblendedAtEveryDeviceRatio) {
  surface.DrawOutline(2, 3, 30, 20, Rgb(255, 255, 0));
  widget->SetZoom(3);
  std::set<QRgb> colours = {qRgb(255, 255, 0)};
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 40; ++x) colours.insert(ToQColor(PatternAt(x, y)).rgb());
  }
  for (const double ratio : {1.0, 1.5, 2.0}) {
    SCOPED_TRACE(ratio);
    QImage target(static_cast<int>(120 * ratio), static_cast<int>(90 * ratio), QImage::Format_RGB32);
    target.setDevicePixelRatio(ratio);
    widget->render(&target);
    for (int y = 0; y < target.height(); ++y) {
      for (int x = 0; x < target.width(); ++x) ASSERT_TRUE(colours.contains(target.pixel(x, y))) << x << "," << y;
    }
    if (ratio != 2.0) continue;
    for (int y = 0; y < target.height(); ++y) {
      for (int x = 0; x < target.width(); ++x) {
        // The outline is one window pixel wide on the zoomed rectangle's edge, from (6, 9) to
        // (92, 62) in window pixels; a window pixel is two by two device pixels.
        const int wx = x / 2;
        const int wy = y / 2;
        const bool on_outline = ((wx == 6 || wx == 92) && wy >= 9 && wy <= 62) || ((wy == 9 || wy == 62) && wx >= 6 && wx <= 92);
        const QRgb want = on_outline ? qRgb(255, 255, 0) : ToQColor(PatternAt(x / 6, y / 6)).rgb();
        ASSERT_EQ(target.pixel(x, y), want) << x << "," << y;
      }
    }
  }
}

}  // namespace
}  // namespace moz
