// Mode "B": the counts, the grid preview and the split itself.

#include <QPushButton>
#include <QtTest/QTest>

#include "widgets/checked_field.h"
#include "viewer_fixture.h"

namespace moz::test {
namespace {

using Message = ScriptedServices::Message;

// Sets the selection colour to kSel, so that the preview's grid lines differ from every picture's
// own colour.
class SplitWindowTest : public MaskViewerTest {
 protected:
  SplitWindowTest() { state().settings.Pic_Sel_Color = kSel; }

  // The catalogue's names in order, which shows where a split's pieces take their picture's place.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const ImageRecord& r : fx.program.state.catalogue.records()) names.push_back(r.Name);
    return names;
  }
  // The focused control's object name, or an empty string when nothing in the window has focus.
  QString Focus(frmMaskDisp& w) const { return w.focusWidget() ? w.focusWidget()->objectName() : QString(); }

  static constexpr Colour kSel = Rgb(250, 0, 250);
};

TEST_F(SplitWindowTest, OpensOnTheSelectedPicture) {
  state().selection.SelectOnly(2);
  Open("B", [](frmMaskDisp& w) {
    // p2's whole 50 x 40 picture is shown first, with no grid on it.
    EXPECT_EQ(PictureOf(w).picture(), Image(50, 40, PictureColour(2)));
  });
}

TEST_F(SplitWindowTest, TheCountTypedFirstGoesIntoTheAcrossCount) {
  state().selection.SelectOnly(2);
  Open("B", [](frmMaskDisp& w) {
    // The across count opens focused with its "1" selected, so the first key typed replaces it.
    EXPECT_EQ(w.focusWidget(), w.txtSize_W);
    EXPECT_EQ(w.txtSize_W->selectedText(), QStringLiteral("1"));
    QTest::keyClicks(w.txtSize_W, "3");
    EXPECT_EQ(w.txtSize_W->text(), QStringLiteral("3"));
    Click(w, "cmdBunkatsu(0)");
  });
  // Three pieces across take p2's place as p21 to p23, between p1 and p3.
  EXPECT_EQ(Names(), (std::vector<std::string>{"p1", "p21", "p22", "p23", "p3", "p4"}));
}

// Counts whose pieces the catalogue cannot hold are refused before anything changes; a split
// it can hold runs under the busy pointer.
TEST_F(SplitWindowTest, TooManyPiecesAreRefusedWithAMessage) {
  // Enlarged so that 300 by 300 pieces fit the picture's size: 300 * 300 = 90000 pieces plus the 3
  // other pictures make the 90003 of the message, past 65536.
  state().catalogue[2].Width = 600;
  state().catalogue[2].Height = 600;
  state().selection.SelectOnly(2);
  const std::vector<ImageRecord> before = state().catalogue.records();
  const int busy_before = fx.services.TimesBusy();
  Open("B", [](frmMaskDisp& w) {
    TypeInto(w, "txtSize_W", "300");
    TypeInto(w, "txtSize_H", "300");
    Click(w, "cmdBunkatsu(0)");
    // The refusal keeps the window open and puts focus back on the across count.
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.focusWidget(), w.txtSize_W);
  });
  EXPECT_EQ(fx.services.Messages().back(),
            (Message{"分割すると画像が 90003 枚になり、上限の 65536 枚を超えるため、分割できません！", kMsgExclamation,
                     "等分割エラー"}));
  EXPECT_EQ(state().catalogue.records(), before);
  EXPECT_EQ(state().DialogResult, 0);
  // A refusal never shows the busy pointer, so its count is unchanged.
  EXPECT_EQ(fx.services.TimesBusy(), busy_before);

  Open("B", [](frmMaskDisp& w) {
    TypeInto(w, "txtSize_W", "256");
    TypeInto(w, "txtSize_H", "200");
    Click(w, "cmdBunkatsu(0)");
  });
  // 256 * 200 = 51200 pieces plus the 3 other pictures stays under the limit.
  EXPECT_EQ(state().catalogue.Count(), 3 + 256 * 200);
  // DialogResult 9 marks a split that ran, while refusals and cancels leave 0.
  EXPECT_EQ(state().DialogResult, 9);
  EXPECT_EQ(fx.services.TimesBusy(), busy_before + 1);
  // The busy pointer is released once the split is done.
  EXPECT_FALSE(fx.services.Busy());
}

TEST_F(SplitWindowTest, LeavingACountDrawsTheGridAnewOnAFreshPicture) {
  state().selection.SelectOnly(2);  // 50 x 40
  Open("B", [](frmMaskDisp& w) {
    // Held by reference, so each check sees the surface as redrawn after a count is left.
    const Surface& shown = PictureOf(w);
    TypeInto(w, "txtSize_W", "3");
    TypeInto(w, "txtSize_H", "2");  // leaves txtSize_W: pieces 16 wide, 40 high
    // 50 / 3 = 16, so columns 15 and 16 are the adjoining edges of the first two pieces, while
    // column 17 is inside the second.
    EXPECT_EQ(shown.Point(16, 5), kSel);
    EXPECT_EQ(shown.Point(15, 5), kSel);
    EXPECT_EQ(shown.Point(17, 5), PictureColour(2));
    EXPECT_EQ(shown.Point(20, 19), PictureColour(2)) << "the rows are not drawn before their field is left";
    EXPECT_EQ(shown.Point(48, 5), PictureColour(2)) << "the columns left over belong to no piece";

    TypeInto(w, "txtSize_W", "2");  // leaves txtSize_H: 3 by 2 pieces of 16 x 20
    // 40 / 2 = 20, so rows 19 and 20 are the edges between the two rows of pieces.
    EXPECT_EQ(shown.Point(20, 19), kSel);
    EXPECT_EQ(shown.Point(20, 20), kSel);
    EXPECT_EQ(shown.Point(16, 5), kSel);
    Child(w, "txtSize_H").setFocus();  // leaves txtSize_W: 2 by 2 pieces of 25 x 20
    EXPECT_EQ(shown.Point(16, 5), PictureColour(2)) << "the previous lines are gone";
    // 50 / 2 = 25, so columns 24 and 25 border the two pieces, and column 49 is the right edge of
    // the second.
    EXPECT_EQ(shown.Point(24, 5), kSel);
    EXPECT_EQ(shown.Point(25, 5), kSel);
    EXPECT_EQ(shown.Point(49, 5), kSel);
  });
  // Sheet column 46 is p2's column 16 (30 + 16), which the preview marked; the sheet's bitmap
  // keeps p2's colour there.
  EXPECT_EQ(fx.program.sheet.picMain_Dump.picture().At(46, 5), PictureColour(2)) << "the sheet is untouched";
}

TEST_F(SplitWindowTest, AWrongCountIsRefusedAndKeepsTheFocus) {
  struct Case {
    int32_t picture;
    const char* field;
    const char* text;
    std::string message;
  };
  // For p2 (50 x 40) the messages give bounds of 25 across and 20 down. p4 is one pixel wide, so
  // its across bound is 0 and even 1 is refused. A trailing space or letter makes the text no
  // number at all.
  const Case cases[] = {
      {2, "txtSize_W", "26", "横分割数は1～25までの数値を指定して下さい！"},
      {2, "txtSize_H", "0", "縦分割数は1～20までの数値を指定して下さい！"},
      {2, "txtSize_W", "3 ", "横分割数は数値を指定して下さい！"},
      {2, "txtSize_H", "2x", "縦分割数は数値を指定して下さい！"},
      {4, "txtSize_W", "1", "横分割数は1～0までの数値を指定して下さい！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    state().selection.SelectOnly(c.picture);
    const Image before = fx.program.sheet.picMain_Dump.picture();
    Open("B", [&](frmMaskDisp& w) {
      TypeInto(w, c.field, c.text);
      // The surface as it stands after typing, before OK runs the check.
      const Image fresh = PictureOf(w).image();
      Click(w, "cmdBunkatsu(0)");
      EXPECT_EQ(fx.services.Messages().back(), (Message{c.message, kMsgExclamation, "入力エラー"}));
      EXPECT_EQ(Focus(w), c.field);
      EXPECT_TRUE(w.isVisible());
      EXPECT_EQ(PictureOf(w).image(), fresh) << "no preview";
    });
    EXPECT_EQ(state().DialogResult, 0);
    // All four pictures remain.
    EXPECT_EQ(state().catalogue.Count(), 4);
  }
}

TEST_F(SplitWindowTest, OKSplitsAndCancelOrTheCloseBoxChangeNothing) {
  struct Case {
    const char* what;
    const char* across;
    const char* down;
    const char* button;  // empty: the close box
    std::vector<std::string> names;
    int16_t result;
  };
  const std::vector<std::string> unchanged = {"p1", "p2", "p3", "p4"};
  // An empty count keeps its opening 1, so OK alone turns p2 into the single piece p21. The count
  // 2.5 rounds to 2, giving two pieces across.
  const Case cases[] = {
      {"OK with the first counts", "", "", "cmdBunkatsu(0)", {"p1", "p21", "p3", "p4"}, 9},
      {"OK 2 by 2", "2", "2", "cmdBunkatsu(0)", {"p1", "p21", "p22", "p23", "p24", "p3", "p4"}, 9},
      {"a fraction is rounded, halves to even", "2.5", "1", "cmdBunkatsu(0)", {"p1", "p21", "p22", "p3", "p4"}, 9},
      {"Cancel", "2", "2", "cmdBunkatsu(1)", unchanged, 0},
      {"the close box", "2", "2", "", unchanged, 0},
  };
  const std::vector<ImageRecord> original = state().catalogue.records();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts again from the four original records, since an OK case replaces p2.
    state().catalogue.records() = original;
    state().selection.SelectOnly(2);
    Open("B", [&](frmMaskDisp& w) {
      // An empty text leaves that field as it opened.
      if (*c.across) TypeInto(w, "txtSize_W", c.across);
      if (*c.down) TypeInto(w, "txtSize_H", c.down);
      // With no button named, the window is left for Open to close with the close box.
      if (*c.button) {
        Click(w, c.button);
        EXPECT_FALSE(w.isVisible());
      }
    });
    EXPECT_EQ(Names(), c.names);
    EXPECT_EQ(state().DialogResult, c.result);
    // p2 stays the only selected number, after a split as well.
    EXPECT_EQ(state().selection.numbers(), std::vector<int32_t>{2});
  }
}

TEST_F(SplitWindowTest, APictureOnePixelWideStillSplitsWithItsFirstCount) {
  state().selection.SelectOnly(4);  // 1 x 6 at (90, 0)
  Open("B", [](frmMaskDisp& w) {
    // p4 is 6 high, so 3 pieces down are 2 rows each; the across count keeps its opening 1 even
    // though a typed 1 would be refused.
    TypeInto(w, "txtSize_H", "3");
    Click(w, "cmdBunkatsu(0)");
  });
  EXPECT_EQ(Names(), (std::vector<std::string>{"p1", "p2", "p3", "p41", "p42", "p43"}));
  // ImageRecord holds width and height before x and y: p43 is 1 x 2 at (90, 4), the last two rows
  // of p4.
  EXPECT_EQ(state().catalogue[6], (ImageRecord{"p43", state().catalogue[6].FileName, 1, 2, 90, 4, kStateInSheet}));
}

TEST_F(SplitWindowTest, OKWithACountThatHasNotBeenCheckedDoesNotSplit) {
  state().selection.SelectOnly(2);
  Open("B", [](frmMaskDisp& w) {
    // A text the field's check has not seen, as when OK is reached before the field is left.
    w.txtSize_H->setText(QStringLiteral("21"));
    // Focus moves to OK without txtSize_H ever having had it, so the field's own check never runs.
    w.cmdBunkatsu[0]->setFocus();
    w.cmdBunkatsu[0]->click();
    EXPECT_TRUE(w.isVisible());
    // OK checks 21 against the bound of 20 itself and sends focus back to the down count.
    EXPECT_EQ(w.focusWidget(), w.txtSize_H);
  });
  EXPECT_EQ(fx.services.Messages().back().text, "縦分割数は1～20までの数値を指定して下さい！");
  EXPECT_EQ(state().catalogue.Count(), 4);
  EXPECT_EQ(state().DialogResult, 0);
}

TEST_F(SplitWindowTest, AccessKeysActAsClicks) {
  struct Case {
    const char* what;
    Qt::Key key;
    const char* entry;    // typed into txtSize_W
    const char* message;  // the refusal; nullptr when the command runs
    size_t pictures;
  };
  // A valid 2 turns p2 into two pieces, giving five records. OK with 26 is refused and the window
  // stays open. Cancel closes without checking the count, so it adds no message.
  const Case cases[] = {
      {"OK, valid count", Qt::Key_O, "2", nullptr, 5},
      {"OK, wrong count", Qt::Key_O, "26", "横分割数は1～25までの数値を指定して下さい！", 4},
      {"Cancel, wrong count", Qt::Key_C, "26", nullptr, 4},
  };
  const std::vector<ImageRecord> original = state().catalogue.records();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    state().catalogue.records() = original;
    state().selection.SelectOnly(2);
    const size_t messages = fx.services.Messages().size();
    bool still_open = false;
    Open("B", [&](frmMaskDisp& w) {
      TypeInto(w, "txtSize_W", c.entry);
      PressAccessKey(c.key);
      // Lets pending events run, so that the key's command has acted before visibility is read.
      ProcessEvents();
      still_open = w.isVisible();
    });
    EXPECT_EQ(still_open, c.message != nullptr);
    EXPECT_EQ(fx.services.Messages().size(), messages + (c.message ? 1 : 0));
    if (c.message) {
      EXPECT_EQ(fx.services.Messages().back().text, c.message);
    }
    EXPECT_EQ(state().catalogue.records().size(), c.pictures);
  }
  // In mode D the O access key closes the window, and in mode S the C key does.
  for (const char* mode : {"D", "S"}) {
    bool still_open = true;
    Open(mode, [&](frmMaskDisp& w) {
      PressAccessKey(std::string(mode) == "D" ? Qt::Key_O : Qt::Key_C);
      ProcessEvents();
      still_open = w.isVisible();
    });
    EXPECT_FALSE(still_open) << mode;
  }
}

}  // namespace
}  // namespace moz::test
