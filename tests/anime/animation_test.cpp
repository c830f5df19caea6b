// The animation check: opening, the frames pixel by pixel, playing with the timer driven by the
// test, and the display size and background colour fields.

#include <QCheckBox>
#include <QScrollBar>
#include <QTimer>

#include "anime_fixture.h"
#include "catalogue/editing.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/window_place.h"

namespace moz::test {
namespace {

using Message = ScriptedServices::Message;

// The buttons, the timer and the panel in one of the three states.
struct RunState {
  // The captions of cmdAnime(1) and cmdAnime(2), whether cmdAnime(2) is enabled, whether Timer1
  // runs, and whether picFrame is enabled, as StateOf reads them.
  QString start_stop;
  QString pause_resume;
  bool pause_enabled;
  bool timer;
  bool panel;

  friend bool operator==(const RunState&, const RunState&) = default;
  friend std::ostream& operator<<(std::ostream& os, const RunState& s) {
    return os << FromQt(s.start_stop) << " / " << FromQt(s.pause_resume) << (s.pause_enabled ? " on" : " off")
              << (s.timer ? ", timer" : "") << (s.panel ? ", panel" : "");
  }
};

// Only playing runs the timer and disables the panel; cmdAnime(2) is disabled only when stopped,
// and its caption turns to resume only when paused.
const RunState kStopped{QStringLiteral("開始(&S)"), QStringLiteral("中断(&C)"), false, false, true};
const RunState kPlaying{QStringLiteral("終了(&E)"), QStringLiteral("中断(&C)"), true, true, false};
const RunState kPaused{QStringLiteral("終了(&E)"), QStringLiteral("再開(&S)"), true, false, true};

RunState StateOf(frmAnime& w) {
  return {Button(w, 1).text(), Button(w, 2).text(), Button(w, 2).isEnabled(), w.Timer1()->isActive(),
          Child(w, "picFrame").isEnabled()};
}

class Animation : public AnimeTest {
 protected:
  // Pictures 1 to 3 in the order added: 32 x 48, 64 x 16 and 20 x 20, so selecting 1 and 2 takes
  // the width from one and the height from the other.
  Animation() {
    AddPicture(0, 0, 32, 48);
    AddPicture(40, 0, 64, 16);
    AddPicture(110, 20, 20, 20);
  }

  // The window's frame is `number` at the display size, on `back`.
  void ExpectFrame(frmAnime& w, int32_t number, Colour back = kWhite) {
    // The expected image is built at the display's current size, so the check stays right after
    // the size fields change it.
    const Surface& shown = w.Shown();
    EXPECT_EQ(shown.image(), ExpectedFrame(number, shown.Width(), shown.Height(), back)) << "frame " << number;
  }
};

TEST_F(Animation, OpeningSizesTheDisplayToTheLargestPictureAndShowsTheBackground) {
  Select({1, 2});
  Open(kAnimationCheck, [&](frmAnime& w) {
    EXPECT_EQ(w.windowTitle(), QStringLiteral("モザレット    【アニメーションチェック】"));
    // 64 is picture 2's width and 48 is picture 1's height: each side of the display is the
    // largest among the selected pictures.
    EXPECT_EQ(w.Shown().Width(), 64);
    EXPECT_EQ(w.Shown().Height(), 48);
    EXPECT_EQ(TextOf(w, "txtSize_W"), "64");
    EXPECT_EQ(TextOf(w, "txtSize_H"), "48");
    // The colour is shown as its decimal number; white matches the background that ExpectFrame
    // assumes by default.
    EXPECT_EQ(TextOf(w, "txtBack_Color"), "16777215");
    EXPECT_EQ(StateOf(w), kStopped);
    // The speed bar opens at 500, the interval the timer is given when playing starts.
    EXPECT_EQ(Child<QScrollBar>(w, "hscAnime").value(), 500);
    EXPECT_FALSE(Child<QCheckBox>(w, "chkAnime").isChecked());
    EXPECT_FALSE(Button(w, 3).isVisible());
    ExpectFrame(w, 0);

    // The panel's 376 pixels are wider than the picture: (376 x 15 + 765) twips. The height is
    // (48 + 25 + 81) x 15 + 1275 twips.
    EXPECT_EQ(w.width(), 427);
    EXPECT_EQ(w.height(), 239);
    // The display is centred across the window and sits 17 pixels below the top.
    EXPECT_EQ(w.Shown().Left(), (427 - 64) / 2);
    EXPECT_EQ(w.Shown().Top(), 17);
    const QRect panel = Child(w, "picFrame").geometry();
    // The panel is centred across the window as well and sits 17 pixels below the display.
    EXPECT_EQ(panel, QRect((427 - 376) / 2, 17 + 48 + 17, 376, 81));
    // The buttons keep their designed offsets from the panel's left edge.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Button(w, i).pos(), QPoint(panel.left() + 128 * i, panel.bottom() + 18));
  });
  // Closing the window leaves the program's frame number at 0.
  EXPECT_EQ(program.state.FrameNo, 0);
}

TEST_F(Animation, ADisplayLargerThanTheScreenAllowsIsCutToFit) {
  AddPicture(0, 100, 199, 500);
  Select({1, 4});
  // The screen in twips is 2250 across and 9000 down: 150 x 600 pixels.
  services.SetScreen({150 * 15, 600 * 15, 15, 15});
  Open(kAnimationCheck, [&](frmAnime& w) {
    // (2250 - 765) / 15 across and (9000 - 1275 - 106 x 15) / 15 down.
    EXPECT_EQ(w.Shown().Width(), 99);
    EXPECT_EQ(w.Shown().Height(), 409);
    EXPECT_EQ(w.height(), 600);  // as tall as the screen
    ExpectFrame(w, 0);
  });
}

TEST_F(Animation, ZoomedTheDisplayKeepsItsSizeInSheetPixelsAndTheWindowGrowsAroundIt) {
  Select({1, 2});
  // The window opens at the sheet view's zoom, while the size fields stay in sheet pixels.
  program.state.ViewZoom = 3;
  Open(kAnimationCheck, [&](frmAnime& w) {
    const auto& shown = Child<SurfaceWidget>(w, "picAnime");
    EXPECT_EQ(shown.Zoom(), 3);
    // 64 x 48 sheet pixels at zoom 3.
    EXPECT_EQ(shown.size(), QSize(192, 144));
    EXPECT_EQ(TextOf(w, "txtSize_W"), "64");
    EXPECT_EQ(TextOf(w, "txtSize_H"), "48");
    // The panel is still the wider; the height is (144 + 25 + 81) x 15 + 1275 twips.
    EXPECT_EQ(w.width(), 427);
    EXPECT_EQ(w.height(), 335);
    // The panel stays 17 pixels below the zoomed display.
    EXPECT_EQ(Child(w, "picFrame").y(), 17 + 144 + 17);
    // Ctrl with plus steps the zoom from 3 to 4, which makes the display 256 x 192.
    QTest::keyClick(&w, Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(shown.size(), QSize(256, 192));
    ExpectFrame(w, 0);
  });
}

// Stopped on the background or paused on a picture, the window shows the same frame at every
// factor it is zoomed to, on the screen as in its surface.
TEST_F(Animation, ZoomedWhileStoppedOrPausedTheFrameStays) {
  struct Case {
    const char* what;
    bool paused;
    int32_t frame;
  };
  // Stopped shows frame 0 (the background); paused after one tick shows picture 1.
  const Case cases[] = {{"stopped: the background", false, 0}, {"paused: the first picture", true, 1}};
  const Colour green = Rgb(0, 160, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Select({1, 2, 3});
    Open(kAnimationCheck, [&](frmAnime& w) {
      // Green is typed as its decimal number, so both cases check that frames are drawn on the new
      // background.
      TypeInto(w, "txtBack_Color", QString::number(green));
      if (c.paused) {
        // Start, one tick to show picture 1, then pause.
        Click(w, "cmdAnime(1)");
        w.Timer1_Timer();
        Click(w, "cmdAnime(2)");
      }
      auto& shown = Child<SurfaceWidget>(w, "picAnime");
      // From the opening zoom of 1: plus gives 2, plus again gives 3, minus goes back to 2.
      for (const auto& [key, zoom] : {std::pair{Qt::Key_Plus, 2}, std::pair{Qt::Key_Plus, 3}, std::pair{Qt::Key_Minus, 2}}) {
        SCOPED_TRACE(testing::Message() << "zoom " << zoom);
        QTest::keyClick(&w, key, Qt::ControlModifier);
        ASSERT_EQ(shown.Zoom(), zoom);
        ExpectFrame(w, c.frame, green);
        const Image expected = ExpectedFrame(c.frame, w.Shown().Width(), w.Shown().Height(), green);
        // The widget is grabbed, so what is actually drawn on the screen is checked, not only the
        // surface.
        const QImage on_screen = shown.grab().toImage();
        for (const QPoint at : {QPoint(0, 0), QPoint(16, 24), QPoint(31, 47)}) {
          // Each display pixel covers zoom x zoom screen pixels, so the one at (x, y) is read at
          // its top-left screen pixel: at zoom 3, (16, 24) is read at (48, 72).
          const QRgb pixel = on_screen.pixel(at * zoom);
          EXPECT_EQ(Rgb(qRed(pixel), qGreen(pixel), qBlue(pixel)), static_cast<Colour>(expected.Row(at.y())[at.x()]))
              << at.x() << "," << at.y();
        }
      }
    });
  }
}

TEST_F(Animation, PlayingShowsEachPictureForOneTickThenTheBackgroundAndStops) {
  // The pictures play in the order they were selected, not by their numbers.
  Select({3, 1, 2});
  Open(kAnimationCheck, [&](frmAnime& w) {
    Click(w, "cmdAnime(1)");
    EXPECT_EQ(StateOf(w), kPlaying);
    // The interval is the speed bar's value of 500.
    EXPECT_EQ(w.Timer1()->interval(), 500);
    ExpectFrame(w, 0);  // the first picture only after one interval
    for (const int32_t picture : {3, 1, 2}) {
      w.Timer1_Timer();
      ExpectFrame(w, picture);
      EXPECT_EQ(StateOf(w), kPlaying);
    }
    // Without the loop box, the tick after the last picture shows the background and stops.
    w.Timer1_Timer();
    ExpectFrame(w, 0);
    EXPECT_EQ(StateOf(w), kStopped);
    EXPECT_EQ(program.state.FrameNo, 0);
  });
}

TEST_F(Animation, TheAccessKeysWorkTheButtonsAsClicksDo) {
  Select({1, 2});
  bool open_after_keys = false;
  Open(kAnimationCheck, [&](frmAnime& w) {
    // A width of 0 is below the lower bound of 1, so leaving the field fails its check.
    TypeInto(w, "txtSize_W", "0");
    PressAccessKey(Qt::Key_S);  // the wrong width is reported and nothing starts
    EXPECT_EQ(StateOf(w), kStopped);
    EXPECT_EQ(FocusOf(w), "txtSize_W");
    TypeInto(w, "txtSize_W", "40");
    PressAccessKey(Qt::Key_S);
    EXPECT_EQ(StateOf(w), kPlaying);
    // The width of 40 was applied when the access key moved the focus out of the field.
    EXPECT_EQ(w.Shown().Width(), 40);
    // One tick shows picture 1, and pausing keeps it.
    w.Timer1_Timer();
    PressAccessKey(Qt::Key_C);
    EXPECT_EQ(StateOf(w), kPaused);
    ExpectFrame(w, 1);
    // While paused, S belongs to the resume caption, so it resumes play.
    PressAccessKey(Qt::Key_S);
    EXPECT_EQ(StateOf(w), kPlaying);
    PressAccessKey(Qt::Key_E);
    EXPECT_EQ(StateOf(w), kStopped);
    open_after_keys = w.isVisible();
    // O closes the window, as its OK does.
    PressAccessKey(Qt::Key_O);
    EXPECT_FALSE(w.isVisible());
  });
  EXPECT_TRUE(open_after_keys);
  // The only message is the one for the zero width.
  EXPECT_EQ(services.Messages().size(), 1u);
}

TEST_F(Animation, WithTheLoopTheFirstPictureFollowsTheLast) {
  Select({1, 2, 3});
  Open(kAnimationCheck, [&](frmAnime& w) {
    // With the loop box checked, picture 1 follows picture 3 and play does not stop.
    Click(w, "chkAnime");
    Click(w, "cmdAnime(1)");
    for (const int32_t picture : {1, 2, 3, 1, 2}) {
      w.Timer1_Timer();
      ExpectFrame(w, picture);
    }
    EXPECT_EQ(StateOf(w), kPlaying);
    Click(w, "cmdAnime(1)");  // stop
    EXPECT_EQ(StateOf(w), kStopped);
    ExpectFrame(w, 0);
  });
}

TEST_F(Animation, PausedTheFrameStaysAndTakesANewColourAtOnceThenPlayingGoesOn) {
  Select({1, 2, 3});
  const Colour green = Rgb(0, 160, 0);
  Open(kAnimationCheck, [&](frmAnime& w) {
    Click(w, "cmdAnime(1)");
    w.Timer1_Timer();
    Click(w, "cmdAnime(2)");
    EXPECT_EQ(StateOf(w), kPaused);
    ExpectFrame(w, 1);

    TypeInto(w, "txtBack_Color", QString::number(green));
    // While paused, the shown frame is redrawn on the new colour at once.
    ExpectFrame(w, 1, green);
    // The colour swatch follows the typed colour too.
    EXPECT_EQ(Child<SurfaceWidget>(w, "picBack_Color").surface().Point(0, 0), green);
    // The speed is read when playing resumes.
    Child<QScrollBar>(w, "hscAnime").setValue(1200);
    Click(w, "cmdAnime(2)");
    EXPECT_EQ(StateOf(w), kPlaying);
    // The interval is taken from the bar only when play resumes, not when the bar moves.
    EXPECT_EQ(w.Timer1()->interval(), 1200);
    w.Timer1_Timer();
    ExpectFrame(w, 2, green);

    // Stopped from paused.
    Click(w, "cmdAnime(2)");
    // cmdAnime(2) has just resumed play; cmdAnime(1) now ends it, and the background keeps the
    // typed green.
    Click(w, "cmdAnime(1)");
    EXPECT_EQ(StateOf(w), kStopped);
    ExpectFrame(w, 0, green);
  });
  // Every entry and button was accepted, so no message was shown.
  EXPECT_TRUE(services.Messages().empty());
}

// The speed found by playing is kept: for every picture played, and the loop box as the
// looping of the animations they belong to; one step that undo takes back. The check opens at
// the speed recorded for the first picture played.
TEST_F(Animation, TheSpeedFoundIsRecordedForThePicturesPlayed) {
  // Pictures 3 and 1 are played, and picture 2 is not, so it gets no recorded speed.
  Select({3, 1});
  Open(kAnimationCheck, [&](frmAnime& w) {
    QPushButton& record = Child<QPushButton>(w, "cmdRecord");
    EXPECT_EQ(record.text(), QStringLiteral("速度を記録(&R)"));
    // isEnabledTo checks the button's own enabled state relative to the window, so it does not
    // depend on whether the window is shown.
    EXPECT_TRUE(record.isEnabledTo(&w)) << "stopped";
    Click(w, "cmdAnime(1)");
    EXPECT_FALSE(record.isEnabledTo(&w)) << "playing";
    Click(w, "cmdAnime(2)");
    EXPECT_TRUE(record.isEnabledTo(&w)) << "paused";
    Child<QScrollBar>(w, "hscAnime").setValue(240);
    Child<QCheckBox>(w, "chkAnime").setChecked(true);
    // Records the 240 ms speed and the looping as one step.
    Click(w, "cmdRecord");
  });
  const ProgramState& state = program.state;
  EXPECT_EQ(RecordedDisplayMs(state, 1), 240);
  EXPECT_EQ(RecordedDisplayMs(state, 2), 0) << "not played";
  EXPECT_EQ(RecordedDisplayMs(state, 3), 240);
  // One animation entry, played forward and looping, taken from the checked loop box.
  EXPECT_EQ(state.plays, (AnimationPlays{{"p", {PlayDirection::kForward, true}}}));
  EXPECT_EQ(state.Dirty, kYes);

  Select({1, 2});
  // Picture 1 is played first in this selection, so the bar opens at its recorded 240.
  Open(kAnimationCheck, [&](frmAnime& w) { EXPECT_EQ(Child<QScrollBar>(w, "hscAnime").value(), 240); });
  // A single undo takes back both the recorded speeds and the looping.
  ASSERT_TRUE(program.history.Undo(program));
  EXPECT_EQ(RecordedDisplayMs(state, 1), 0);
  EXPECT_TRUE(state.plays.empty());
  // With nothing recorded, the bar opens at its default of 500 again.
  Open(kAnimationCheck, [&](frmAnime& w) { EXPECT_EQ(Child<QScrollBar>(w, "hscAnime").value(), 500); });
}

TEST_F(Animation, EveryFrameFillsTheDisplayFromItsOwnRectangleAtAnySize) {
  // Neighbouring pictures of the sheet never show, shrunk or enlarged.
  Select({2, 1, 3});
  // A size far smaller than, equal to, and far larger than the pictures, so both shrinking and
  // enlarging are checked.
  for (const QString& size : {QStringLiteral("7"), QStringLiteral("64"), QStringLiteral("333")}) {
    Open(kAnimationCheck, [&](frmAnime& w) {
      TypeInto(w, "txtSize_W", size);
      TypeInto(w, "txtSize_H", size);  // leaving the width applies it
      // Leaving the height field applies the height as well.
      PressKey(Qt::Key_Tab);
      ASSERT_EQ(w.Shown().Width(), size.toInt());
      ASSERT_EQ(w.Shown().Height(), size.toInt());
      Click(w, "cmdAnime(1)");
      for (const int32_t picture : {2, 1, 3}) {
        w.Timer1_Timer();
        ExpectFrame(w, picture);
      }
    });
  }
  EXPECT_TRUE(services.Messages().empty());
}

TEST_F(Animation, AWrongDisplaySizeOrColourTellsWhyAndKeepsTheFocus) {
  Select({1, 2});
  struct Case {
    const char* field;
    const char* text;
    const char* message;
  };
  // The bounds follow the rule that fits the display on the 1024 x 768 screen: 1024 - 765/15 = 973
  // across, and 768 - 1275/15 - 106 = 577 down.
  const Case cases[] = {
      {"txtSize_W", "0", "表示横幅は1～973までの数値を指定して下さい！"},
      {"txtSize_W", "abc", "表示横幅は数値を指定して下さい！"},
      {"txtSize_W", "", "表示横幅を指定して下さい！"},
      {"txtSize_H", "578", "表示高さは1～577までの数値を指定して下さい！"},
      {"txtBack_Color", "16777216", "背景色は0～16777215までの数値を指定して下さい！"},
      {"txtBack_Color", "", "背景色を指定して下さい！"},
  };
  Open(kAnimationCheck, [&](frmAnime& w) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.field) + " \"" + c.text + "\"");
      // Each case restores the field's text afterwards, so the next case starts with every field
      // valid.
      const QString kept = TextOf(w, c.field);
      const QSize window = w.size();
      const size_t before = services.Messages().size();
      TypeEntry(w, c.field, c.text);
      PressKey(Qt::Key_Tab);
      ASSERT_EQ(services.Messages().size(), before + 1);
      EXPECT_EQ(services.Messages().back(), (Message{c.message, kMsgExclamation, "入力エラー"}));
      EXPECT_EQ(FocusOf(w), c.field);
      // A refused entry leaves the window's layout alone.
      EXPECT_EQ(w.size(), window);
      // The kept text is accepted on leaving, with no further message.
      TypeInto(w, c.field, kept);
      PressKey(Qt::Key_Tab);
    }
  });
}

TEST_F(Animation, EveryAcceptedSizeLaysTheWindowOutAgainEvenUnchanged) {
  Select({1, 2});
  Open(kAnimationCheck, [&](frmAnime& w) {
    // 500 is within the bound of 973, so it is accepted.
    TypeInto(w, "txtSize_W", "500");
    PressKey(Qt::Key_Tab);
    EXPECT_EQ(w.Shown().Width(), 500);
    EXPECT_EQ(w.width(), 551);  // (500 x 15 + 767) twips
    // The display is centred in the wider window: (551 - 500) / 2 = 25.
    EXPECT_EQ(w.Shown().Left(), 25);
    EXPECT_EQ(Child(w, "picFrame").x(), (551 - 376) / 2);
    EXPECT_EQ(Button(w, 1).x(), Child(w, "picFrame").x() + 128);

    // Moved away, then the focus merely passes through the field: laid out and centred anew.
    w.move(0, 0);
    // The text is unchanged, yet leaving the field still lays the window out again.
    Child<QLineEdit>(w, "txtSize_W").setFocus(Qt::TabFocusReason);
    PressKey(Qt::Key_Tab);
    // Re-laid out, the window is centred on the screen again, away from the (0, 0) it was moved
    // to.
    EXPECT_EQ(w.pos(), CentredTopLeft(services.Screen(), w.frameGeometry().size()));
    ExpectFrame(w, 0);
  });
  EXPECT_TRUE(services.Messages().empty());
}

TEST_F(Animation, TheColourDialogSetsTheBackgroundAndCancelledChangesNothing) {
  Select({1, 2});
  const Colour chosen = Rgb(10, 20, 30);
  // Only one colour is queued, so the second click finds none and acts as a cancelled colour
  // dialog.
  services.QueueColour(chosen);
  Open(kAnimationCheck, [&](frmAnime& w) {
    Click(w, "cmdBack_Color");
    EXPECT_EQ(TextOf(w, "txtBack_Color"), QString::number(chosen));
    ExpectFrame(w, 0, chosen);
    Click(w, "cmdBack_Color");  // cancelled: the colour it was given
    EXPECT_EQ(TextOf(w, "txtBack_Color"), QString::number(chosen));
    ExpectFrame(w, 0, chosen);
  });
}

}  // namespace
}  // namespace moz::test
