/*
 * Opens the about box through ShowAboutBox with scripted services and checks it while it is shown.
 * The tests cover its layout against fixed pixel geometry, which keys and buttons close it, the
 * randomly drawn colour scheme of its background gradient, and the main window's Help menu opening
 * it. The fixture gives the services and the program state the same 15 twips per pixel. Open
 * registers a callback that runs on the dialog while it is open.
 */
#include "decor/frmAbout.h"

#include <gtest/gtest.h>

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QtTest/QTest>

#include "decor/gradient.h"
#include "mainwin/frmMain.h"
#include "mainwin/main_menu.h"
#include "platform/qt/surface_widget.h"
#include "platform/qt/window_place.h"
#include "support/scripted_services.h"
#include "support/window_driver.h"

namespace moz {
namespace {

using test::Child;

// 1000 x 800 pixels at 15 twips per pixel.
constexpr ScreenMetrics kScreen{15000, 12000, 15, 15};

// The text colour comes from the palette's WindowText role.
QColor TextColour(const QLabel& label) { return label.palette().color(QPalette::WindowText); }

// The gradient lives in the Surface of the child widget named picBackground.
const Surface& BackgroundOf(QDialog& window) { return Child<SurfaceWidget>(window, "picBackground").surface(); }

class AboutBoxTest : public ::testing::Test {
 protected:
  AboutBoxTest() {
    services.SetScreen(kScreen);
    program.state.PixelTwipsX = 15;
    program.state.PixelTwipsY = 15;
  }

  // Opens the box and runs `look` on it while it is open.
  void Open(std::function<void(frmAbout&)> look) {
    // Registered before ShowAboutBox so the callback is already in place when the box is shown.
    services.OnModal("frmAbout", [&](QDialog& window) { look(static_cast<frmAbout&>(window)); });
    ShowAboutBox(program, services, nullptr);
  }

  test::ScriptedServices services;
  Program program{services};
};

TEST_F(AboutBoxTest, ShowsTheDesignedControls) {
  // Set inside the callback, so the test fails if the box never opened and none of the checks ran.
  bool looked = false;
  Open([&](frmAbout& w) {
    looked = true;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("モザレット    【バージョン情報】"));
    EXPECT_EQ(w.size(), QSize(413, 231));
    // Equal minimum and maximum sizes keep the box at a fixed size.
    EXPECT_EQ(w.minimumSize(), w.maximumSize());
    EXPECT_EQ(w.Picture1->geometry(), QRect(24, 16, 369, 161));
    EXPECT_EQ(w.Picture1->palette().color(QPalette::Window), QColor(255, 255, 255));
    EXPECT_EQ(w.Image1->parent(), w.Picture1);
    EXPECT_EQ(w.Image1->geometry(), QRect(7, 7, 75, 68));
    EXPECT_FALSE(w.Image1->pixmap().isNull());

    struct Expected {
      QLabel* label;
      QString text;
      int left;
      QColor colour;
      double points;
      bool bold;
    };
    const Expected labels[] = {
        {w.Label1, QStringLiteral("モザレット"), 136, QColor(255, 0, 0), 20.25, false},
        {w.Label2[0], QStringLiteral("BitMap統合･分割\n          アニメーション作成支援ソフト"), 88, Qt::black, 11.25, true},
        {w.Label2[1], QStringLiteral("Version 1.00"), 256, QColor(0, 0, 255), 11.25, true},
        {w.Label2[2], QStringLiteral("Date:"), 16, Qt::black, 11.25, true},
        {w.Label2[6], QStringLiteral("December/13/1998"), 133, QColor(0, 128, 0), 12, true},
    };
    for (const Expected& e : labels) {
      SCOPED_TRACE(e.text.toStdString());
      EXPECT_EQ(e.label->parent(), w.Picture1);
      EXPECT_EQ(e.label->text(), e.text);
      EXPECT_EQ(e.label->x(), e.left);
      EXPECT_EQ(TextColour(*e.label), e.colour);
      EXPECT_EQ(e.label->font().pointSizeF(), e.points);
      EXPECT_EQ(e.label->font().bold(), e.bold);
      EXPECT_FALSE(e.label->autoFillBackground());
    }
    EXPECT_EQ(w.Label2[6]->font().family(), QStringLiteral("Times New Roman"));

    EXPECT_EQ(w.Line1->geometry(), QRect(0, 192, 456, 1));
    EXPECT_EQ(w.Command1->text(), QStringLiteral("ＯＫ"));
    EXPECT_EQ(w.Command1->geometry(), QRect(168, 200, 97, 25));
    // The frame's top-left corner must be where CentredTopLeft places a frame of that size on
    // kScreen.
    EXPECT_EQ(w.frameGeometry().topLeft(), CentredTopLeft(kScreen, w.frameGeometry().size()));
  });
  EXPECT_TRUE(looked);
}

// No close button and no window menu asked for, and Escape leaves it open. OK closes it, by
// mouse or by key, and so does a close box a window manager puts on the frame all the same.
TEST_F(AboutBoxTest, OkClosesItAndEscapeDoesNot) {
  enum class Way { kClick, kReturn, kCloseBox };
  for (const Way way : {Way::kClick, Way::kReturn, Way::kCloseBox}) {
    SCOPED_TRACE(static_cast<int>(way));
    bool closed = false;
    Open([&](frmAbout& w) {
      const Qt::WindowFlags flags = w.windowFlags();
      EXPECT_FALSE(flags & Qt::WindowCloseButtonHint);
      EXPECT_FALSE(flags & Qt::WindowSystemMenuHint);
      EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
      // Escape is pressed first in every round, and the assert stops the round if it closed the
      // box.
      QTest::keyClick(&w, Qt::Key_Escape);
      ASSERT_TRUE(w.isVisible());
      switch (way) {
        case Way::kClick: test::Click(w, "Command1"); break;
        // Return goes to whichever widget has focus, and it must close the box as OK does.
        case Way::kReturn: QTest::keyClick(w.focusWidget(), Qt::Key_Return); break;
        case Way::kCloseBox: w.close(); break;
      }
      // Read inside the callback, while the dialog object still exists.
      closed = !w.isVisible();
    });
    EXPECT_TRUE(closed);
  }
}

// Each opening draws its own scheme; the gradient lies behind the panel, from black at the top
// to the scheme's full colour at the bottom.
TEST_F(AboutBoxTest, EachOpeningPaintsAGradientOfASchemeDrawnAtRandom) {
  struct Case {
    double random;
    Colour bottom;
  };
  // QueueRandom supplies the next random value: 0.2 gives a green scheme and 0.7 a magenta one.
  for (const Case& c : {Case{0.2, Rgb(0, 255, 0)}, Case{0.7, Rgb(255, 0, 255)}}) {
    services.QueueRandom(c.random);
    Open([&](frmAbout& w) {
      const Surface& background = BackgroundOf(w);
      EXPECT_EQ(background.Width(), w.width());
      EXPECT_EQ(background.Height(), w.height());
      EXPECT_EQ(background.Point(0, 0), Rgb(0, 0, 0));
      // x 5 lies left of the panel, which starts at x 24. The same pixel is checked again on a
      // grab of the shown window, so the gradient must actually be painted.
      EXPECT_EQ(background.Point(5, background.Height() - 1), c.bottom);
      const QImage shown = w.grab().toImage();
      const QRgb corner = shown.pixel(5, w.height() - 1);
      EXPECT_EQ(Rgb(qRed(corner), qGreen(corner), qBlue(corner)), c.bottom);
    });
  }
}

TEST(AboutBoxMenuTest, HelpVersionOpensTheBox) {
  test::ScriptedServices services;
  services.SetScreen(kScreen);
  Program program(services);
  frmMain window(program, services);
  // Form_Load must succeed before the menu is used.
  ASSERT_TRUE(window.Form_Load());
  // Index 2 of the Help menu must open exactly one modal window, the about box.
  window.Menu().mnuHelp_Click(2);
  EXPECT_EQ(services.ModalWindows(), std::vector<QString>{QStringLiteral("frmAbout")});
}

}  // namespace
}  // namespace moz
