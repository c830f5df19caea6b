// The viewer's modes, layout and scrolling.

#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include "platform/qt/qt_text.h"
#include "widgets/checked_field.h"
#include "viewer_fixture.h"

namespace moz::test {
namespace {

// Each mode string sets the caption, which strip shows, the button text, whether the instruction
// box shows, and the picture size. An unknown mode behaves like "S". Only "B" shows a 50 x 40
// picture instead of the sheet's 100 x 40.
TEST_F(MaskViewerTest, EachModeHasItsCaptionStripAndPicture) {
  struct Case {
    const char* mode;
    const char* caption;
    bool pick_strip;  // picFrame shown, picFrame2 hidden
    const char* button;  // cmdMaskDisp's caption
    bool instruction;
    QSize picture;
  };
  const Case cases[] = {
      {"D", "マスクファイル表示", true, "ＯＫ(&O)", false, {100, 40}},
      {"S", "マスクファイル透過色設定", true, "ｷｬﾝｾﾙ(&C)", true, {100, 40}},
      {"B", "選択画像の等分割", false, "", false, {50, 40}},
      {"other", "マスクファイル透過色設定", true, "ｷｬﾝｾﾙ(&C)", true, {100, 40}},
  };
  state().selection.SelectOnly(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // DialogResult is set to 5 before each open, so the check that the viewer resets it to 0
    // cannot pass by chance.
    state().DialogResult = 5;
    Open(c.mode, [&](frmMaskDisp& w) {
      EXPECT_EQ(w.windowTitle(), Caption(QString::fromUtf8(c.caption)));
      EXPECT_EQ(w.picFrame->isVisible(), c.pick_strip);
      EXPECT_EQ(w.picFrame2->isVisible(), !c.pick_strip);
      EXPECT_EQ(w.cmdMaskDisp->isVisible(), c.pick_strip);
      if (c.pick_strip) {
        // The button's text is checked only in the modes where its strip is shown.
        EXPECT_EQ(w.cmdMaskDisp->text(), QString::fromUtf8(c.button));
      }
      EXPECT_EQ(w.txtMaskDisp->isVisible(), c.instruction);
      EXPECT_EQ(QSize(PictureOf(w).Width(), PictureOf(w).Height()), c.picture);
      EXPECT_EQ(w.size(), main_window.size()) << "the main window's size";
      EXPECT_EQ(state().DialogResult, 0);
    });
    EXPECT_EQ(state().DialogMode, c.mode) << "the viewer leaves DialogMode alone";
  }
  // Each of the four opens went through the services as a modal window.
  EXPECT_EQ(fx.services.ModalWindows().size(), 4u);
}

TEST_F(MaskViewerTest, InstructionAndStripTexts) {
  main_window.resize(800, 600);
  Open("S", [](frmMaskDisp& w) {
    QPlainTextEdit& text = *w.txtMaskDisp;
    EXPECT_EQ(text.toPlainText(), QStringLiteral("透過色（背景の色）をマウスで左クリックして下さい！\n"));
    EXPECT_TRUE(text.isReadOnly());
    // The whole line shows: nothing lies beyond the box to either side, nor below its line.
    EXPECT_EQ(text.horizontalScrollBar()->maximum(), 0);
    const QRect line = text.cursorRect(text.textCursor());
    // The cursor rectangle's bottom fits inside the viewport, so the one line of text is not
    // clipped.
    EXPECT_GE(text.viewport()->height(), line.bottom());
    EXPECT_TRUE(w.picFrame->rect().contains(text.geometry())) << "inside its strip";
  });
  state().selection.SelectOnly(1);
  Open("B", [](frmMaskDisp& w) {
    // In "B" the strip asks for the across and down division counts, both starting at 1.
    EXPECT_EQ(Child<QLabel>(w, "Label1").text(), QStringLiteral("横分割数"));
    EXPECT_EQ(Child<QLabel>(w, "Label2").text(), QStringLiteral("縦分割数"));
    EXPECT_EQ(w.txtSize_W->text(), "1");
    EXPECT_EQ(w.txtSize_H->text(), "1");
    EXPECT_EQ(w.cmdBunkatsu[0]->text(), QStringLiteral("ＯＫ(&O)"));
    EXPECT_EQ(w.cmdBunkatsu[1]->text(), QStringLiteral("ｷｬﾝｾﾙ(&C)"));
  });
}

TEST_F(MaskViewerTest, LayoutPutsTheBarsAtTheEdgesAndTheStripsAboveTheBottomBar) {
  Open("S", [](frmMaskDisp& w) {
    w.resize(250, 180);
    ProcessEvents();
    // At 250 x 180 the 17-pixel bars take the right and bottom edges: 250 - 17 = 233 and 180 - 17
    // = 163. The strips rest on the bottom bar, picFrame 41 high from 122 and picFrame2 65 high
    // from 98, while the background spans the full 250.
    EXPECT_EQ(w.vscMaskDisp->geometry(), QRect(233, 0, 17, 163));
    EXPECT_EQ(w.hscMaskDisp->geometry(), QRect(0, 163, 233, 17));
    EXPECT_EQ(w.picFrame->geometry(), QRect(0, 163 - 41, 233, 41));
    EXPECT_EQ(w.picFrame2->geometry(), QRect(0, 163 - 65, 233, 65));
    EXPECT_EQ(Child<SurfaceWidget>(w, "background").surface().Width(), 250);
  });
}

TEST_F(MaskViewerTest, ScrollBarsFollowThePictureAndTheWindowSize) {
  struct Case {
    const char* what;
    QSize inside;
    int h_max;  // -1: disabled
    int h_small;
    int v_max;
    int v_small;
  };
  // The sheet is 100 x 40; the strip picFrame is 41 high and counts in the vertical range.
  const Case cases[] = {
      {"both fit", {200, 100}, -1, 0, -1, 0},
      {"too wide", {90, 100}, 100 - 73, 7, -1, 0},
      {"too high", {200, 50}, -1, 0, 40 + 41 - 33, 3},
      {"both", {90, 50}, 27, 7, 48, 3},
  };
  // The view is the inside less 17 for each bar. At 90 x 50 that leaves 73 x 33, so the maximums
  // are 100 - 73 = 27 across and 40 + 41 - 33 = 48 down. At 200 x 100 the 183 x 83 view holds the
  // 100 x 81 range, so both bars are disabled.
  Open("S", [&](frmMaskDisp& w) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      w.resize(c.inside);
      ProcessEvents();
      ASSERT_EQ(w.size(), c.inside);
      EXPECT_EQ(w.hscMaskDisp->isEnabled(), c.h_max >= 0);
      EXPECT_EQ(w.vscMaskDisp->isEnabled(), c.v_max >= 0);
      if (c.h_max >= 0) {
        EXPECT_EQ(w.hscMaskDisp->maximum(), c.h_max);
        EXPECT_EQ(w.hscMaskDisp->singleStep(), c.h_small);
        EXPECT_EQ(w.hscMaskDisp->pageStep(), c.inside.width() - 17);
      }
      if (c.v_max >= 0) {
        EXPECT_EQ(w.vscMaskDisp->maximum(), c.v_max);
        EXPECT_EQ(w.vscMaskDisp->singleStep(), c.v_small);
        EXPECT_EQ(w.vscMaskDisp->pageStep(), c.inside.height() - 17);
      }
    }
  });
}

TEST_F(MaskViewerTest, ScrollingMovesThePictureAndAResizeBringsItBack) {
  Open("S", [](frmMaskDisp& w) {
    w.resize(90, 50);
    ProcessEvents();
    w.hscMaskDisp->setValue(20);
    w.vscMaskDisp->setValue(w.vscMaskDisp->maximum());
    // The picture moves left by the horizontal bar's value.
    EXPECT_EQ(PictureOf(w).Left(), -20);
    // Fully down, the picture's last row lies just above the strip.
    EXPECT_EQ(PictureOf(w).Top() + PictureOf(w).Height(), w.picFrame->geometry().top());

    // Any resize, even by one pixel, sets both bars back to 0 and the picture back to the origin.
    w.resize(91, 50);
    ProcessEvents();
    EXPECT_EQ(w.hscMaskDisp->value(), 0);
    EXPECT_EQ(w.vscMaskDisp->value(), 0);
    EXPECT_EQ(QPoint(PictureOf(w).Left(), PictureOf(w).Top()), QPoint(0, 0));
  });
}

TEST_F(MaskViewerTest, TheWheelScrollsThePictureThroughTheScrollBars) {
  // A view of 73 x 33 over the sheet of 100 x 40: small steps of 7 across and 3 down, and a
  // notch of the wheel is three of them.
  Open("S", [](frmMaskDisp& w) {
    w.resize(90, 50);
    ProcessEvents();
    const auto position = [&w] { return QPoint(w.hscMaskDisp->value(), w.vscMaskDisp->value()); };
    // A delta of -120 is one notch down: three steps of 3 makes 9. With Shift it scrolls across:
    // three steps of 7 makes 21. The +240 is two notches up, 18 back from 9, stopped at 0.
    Wheel(w.picMaskDisp, {0, -120});
    EXPECT_EQ(position(), QPoint(0, 9));
    Wheel(&Child(w, "background"), {0, -120}, Qt::ShiftModifier);
    EXPECT_EQ(position(), QPoint(21, 9)) << "over the background beside the picture, across with Shift";
    Wheel(w.picMaskDisp, {0, 240});
    EXPECT_EQ(position(), QPoint(21, 0)) << "up, no further than the top";
    EXPECT_EQ(QPoint(PictureOf(w).Left(), PictureOf(w).Top()), QPoint(-21, 0));
  });
}

TEST_F(MaskViewerTest, TheWindowKeepsItsMinimumHeight) {
  Open("S", [](frmMaskDisp& w) {
    w.resize(200, 10);
    ProcessEvents();
    EXPECT_EQ(w.frameGeometry().height(), 35) << "512 twips at 15 twips a pixel, rounded up";
  });
}

TEST_F(MaskViewerTest, AViewLowerThanTenPixelsNeverEnablesTheVerticalBar) {
  // At 30 twips a pixel the window may be 18 pixels high, frame included.
  state().PixelTwipsY = 30;
  Open("S", [](frmMaskDisp& w) {
    // At a height of 26 the view is 26 - 17 = 9 pixels, so the bar stays disabled even though the
    // 81-pixel range does not fit. At 27 the view is 10 and the bar is enabled.
    for (int height : {26, 27}) {
      w.resize(200, height);
      ProcessEvents();
      ASSERT_EQ(w.height(), height);
      EXPECT_EQ(w.vscMaskDisp->isEnabled(), height >= 27) << height;
    }
  });
}

TEST_F(MaskViewerTest, APictureTallerThanASixteenBitRangeScrollsOverItAll) {
  // 40000 rows is beyond a signed 16-bit range. The box on the last row marks the bottom, and the
  // maximum is 40000 + 41 - 83 for a 100 - 17 = 83 view.
  const int32_t height = 40000;
  Surface& dump = fx.program.sheet.picMain_Dump;
  dump.Resize(2, height);
  dump.Box(0, height - 1, 1, height - 1, Rgb(7, 7, 7), true);
  dump.Snapshot();
  Open("S", [&](frmMaskDisp& w) {
    w.resize(200, 100);
    ProcessEvents();
    EXPECT_EQ(w.vscMaskDisp->maximum(), height + 41 - 83);
    w.vscMaskDisp->setValue(w.vscMaskDisp->maximum());
    EXPECT_EQ(PictureOf(w).Top(), -(height + 41 - 83));
  });
}

TEST_F(MaskViewerTest, TheMaskIsMadeByTheTimerOnceTheWindowIsUp) {
  state().settings.Mask_Back_Color = PictureColour(2);
  const SheetSurfaces& sheet = fx.program.sheet;
  const Image work = sheet.picMain_Work.image();
  const Image work2 = sheet.picMain_Work2.image();
  const std::unique_ptr<frmMaskDisp> w = Build("D");
  // Build has only started the 50 ms timer. The mask is not made yet, so the picture is still all
  // black.
  EXPECT_TRUE(w->Timer1->isActive());
  EXPECT_EQ(w->Timer1->interval(), 50);
  EXPECT_EQ(PictureOf(*w).image(), Image(100, 40, 0)) << "black until the timer has run";

  // The test takes the timer stopping itself as the sign that the mask is finished.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !w->Timer1->isActive(); }));
  const Surface& mask = PictureOf(*w);
  constexpr Colour kWhite = 0xFFFFFF;
  EXPECT_EQ(mask.Point(30, 0), 0) << "p2 has the transparent colour";
  EXPECT_EQ(mask.Point(79, 39), 0);
  EXPECT_EQ(mask.Point(29, 0), kWhite);
  EXPECT_EQ(mask.Point(35, 39), 0);
  EXPECT_EQ(mask.Point(0, 39), kWhite) << "the sheet's background";
  // No temporary bitmap is left behind and the busy state is cleared.
  EXPECT_FALSE(FileExists(fx.dir.File("temp.bmp")));
  EXPECT_FALSE(fx.services.Busy());
  EXPECT_EQ(mask.image(), mask.picture());
  // The viewer holds the one mask; the work surfaces are left as they were.
  EXPECT_EQ(sheet.picMain_Work.image(), work);
  EXPECT_EQ(sheet.picMain_Work2.image(), work2);
  EXPECT_EQ(fx.program.sheet.picMain_Dump.picture().At(30, 0), PictureColour(2)) << "the sheet is untouched";
}

TEST_F(MaskViewerTest, OKAndTheCloseBoxCloseTheMaskWindow) {
  // The same "D" window is opened once for each way of closing it, and each must end hidden.
  for (bool close_box : {false, true}) {
    Open("D", [&](frmMaskDisp& w) {
      if (close_box) {
        w.close();
      } else {
        Click(w, "cmdMaskDisp");
      }
      EXPECT_FALSE(w.isVisible());
    });
  }
}

}  // namespace
}  // namespace moz::test
