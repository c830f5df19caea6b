// The fields of the settings dialog: checks on leaving, live swatches, the colour dialog, the
// read-size box and the transparent-colour picker.

#include <QAbstractButton>
#include <QCheckBox>

#include "settings_dialog_fixture.h"

namespace moz::test {
namespace {

// Each case types a wrong entry and presses Tab. It expects exactly one exclamation box with the
// field's own text under the input-error title, and the focus back in the field it tried to leave.
TEST_F(SettingsDialogTest, AFieldLeftWithAWrongEntryTellsWhyAndTakesTheFocusBack) {
  // The read-size box is ticked so that the txtSize_W and txtSize_H cases are shown and can take
  // the focus.
  program.state.settings.Read_Syu = 1;
  struct Case {
    const char* field;
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"txtPic_Size_W", "", "絵の横幅を指定して下さい！"},
      {"txtPic_Size_W", "2049", "絵の横幅は1～2048までの数値を指定して下さい！"},
      {"txtSize_W", "0", "読み込む絵の横幅は1～2048までの数値を指定して下さい！"},
      {"txtSize_H", "1537", "読み込む絵の高さは1～1536までの数値を指定して下さい！"},
      {"txtWin_Back_Color", "-1", "ウインドウの背景色は0～16777215までの数値を指定して下さい！"},
      {"txtPic_Back_Color", "1,000", "絵の背景色は数値を指定して下さい！"},
      {"txtPic_Sel_Color", "", "画像選択ラインの色を指定して下さい！"},
      {"txtMask_Back_Color", "16777216", "マスクファイルの透過色は0～16777215までの数値を指定して下さい！"},
  };
  Open([&](frmNew& w) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.field) + " \"" + c.text + "\"");
      // Counting from the size before each case keeps earlier cases' messages out of the
      // comparison.
      const size_t before = services.Messages().size();
      TypeEntry(w, c.field, c.text);
      PressKey(Qt::Key_Tab);
      ASSERT_EQ(services.Messages().size(), before + 1);
      EXPECT_EQ(services.Messages().back(), (ScriptedServices::Message{c.message, kMsgExclamation, "入力エラー"}));
      EXPECT_EQ(FocusOf(w), c.field);
      // Without this, the next case's Tab would first be refused for the entry left here.
      TypeInto(w, c.field, "1");  // mended, so the next field may be left
    }
  });
}

// A fraction such as "2.5" passes the check on leaving, and the focus moves on to cmdSize1, the
// next stop after the width field.
TEST_F(SettingsDialogTest, AFieldLeftWithAValidEntryLetsTheFocusGo) {
  Open([&](frmNew& w) {
    for (const char* text : {"1", "2048", "2.5"}) {
      TypeInto(w, "txtPic_Size_W", text);
      PressKey(Qt::Key_Tab);
      EXPECT_EQ(FocusOf(w), "cmdSize1") << text;
    }
  });
  EXPECT_TRUE(services.Messages().empty());
}

// Width 0 is refused when the focus leaves for the button, so the button's command never runs. No
// colour is written from the queued dialog colour, no file dialog is asked for, the picker is
// never called and the settings stay as they were.
TEST_F(SettingsDialogTest, AButtonPressedOffAWrongEntryDoesNotCarryOutItsCommand) {
  // One picture makes cmdMask_Back_Color2 visible, so it can be clicked.
  AddPictures(1);
  int picks = 0;
  const TransparentColourPicker picker = [&picks](QWidget&) -> std::optional<Colour> {
    ++picks;
    return 1;
  };
  for (const char* button : {"cmdSize1", "cmdWin_Back_Color", "cmdMask_Back_Color2", "cmdNew(0)"}) {
    SCOPED_TRACE(button);
    services.QueueColour(Rgb(1, 2, 3));
    const size_t before = services.Messages().size();
    const size_t requests = services.OpenRequests().size();
    Open(
        [&](frmNew& w) {
          TypeInto(w, "txtPic_Size_W", "0");
          Click(w, button);
          EXPECT_TRUE(w.isVisible());
          EXPECT_EQ(FocusOf(w), "txtPic_Size_W");
          // The window colour field still holds its known value, so the queued Rgb(1, 2, 3) was
          // not taken.
          EXPECT_EQ(TextOf(w, "txtWin_Back_Color"), "8421504");
        },
        picker);
    EXPECT_EQ(services.Messages().size(), before + 1);
    EXPECT_EQ(services.OpenRequests().size(), requests);
    EXPECT_EQ(picks, 0);
    EXPECT_EQ(program.state.settings, KnownSettings());
  }
}

// Only a press is sent; the refusal's message box takes the release, and the button must not be
// left drawn down.
TEST_F(SettingsDialogTest, AButtonPressedOffAWrongEntryComesUpAgain) {
  // The release goes to the message box, so the button only ever receives the press.
  Open([](frmNew& w) {
    TypeInto(w, "txtPic_Size_W", "0");
    auto& button = Child<QAbstractButton>(w, "cmdSize1");
    QTest::mousePress(&button, Qt::LeftButton);
    ProcessEvents();
    EXPECT_FALSE(button.isDown());
  });
  EXPECT_EQ(services.Messages().size(), 1u);
}

// The focus is moved by the program into another field that is wrong too. Only the width field
// being left is checked and reported; txtSize_W is not checked as the focus passes back through
// it.
TEST_F(SettingsDialogTest, TheFocusComingBackDoesNotCheckTheFieldItPassesThrough) {
  program.state.settings.Read_Syu = 1;
  Open([](frmNew& w) {
    SetText(w, "txtSize_W", "abc");
    TypeInto(w, "txtPic_Size_W", "0");
    // Clicked into a field that is wrong as well: only the field left is reported.
    Child<QLineEdit>(w, "txtSize_W").setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(FocusOf(w), "txtPic_Size_W");
  });
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"絵の横幅は1～2048までの数値を指定して下さい！"});
}

// Once the box is cleared, the wrong read width is neither checked again nor kept. OK accepts,
// Read_Syu is stored as 0, and the width behind the clear box is stored as 0.
TEST_F(SettingsDialogTest, ClearingTheReadSizeBoxLetsAWrongReadSizeGo) {
  const int result = Open([](frmNew& w) {
    Click(w, "chkRead_Syu");
    EXPECT_TRUE(Child(w, "FraRead_Size").isVisible());
    TypeInto(w, "txtSize_W", "0");
    Click(w, "chkRead_Syu");  // leaving the field reports it once; the box is cleared all the same
    EXPECT_FALSE(Child(w, "FraRead_Size").isVisible());
    Click(w, "cmdNew(0)");
  });
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"読み込む絵の横幅は1～2048までの数値を指定して下さい！"});
  EXPECT_EQ(result, kSettingsAccepted);
  EXPECT_EQ(program.state.settings.Read_Syu, 0);
  EXPECT_EQ(program.state.settings.Size_W, 0);
}

// The swatch follows the text only while it reads as a colour. Empty text, "25." and "25x" leave
// the previous swatch, so "25." shows 25 after "25" but 26 after "25.5". "25.5" itself shows 26.
// Typing never raises a message.
TEST_F(SettingsDialogTest, TheSwatchFollowsTheTypedColourOnlyWhileItIsAColour) {
  struct Step {
    QChar key;  // a backspace is '\b'
    const char* text;
    Colour swatch;
  };
  const Step steps[] = {
      {'\b', "", 100},          {'2', "2", 2},        {'5', "25", 25},    {'.', "25.", 25},
      {'5', "25.5", 26},        {'\b', "25.", 26},    {'\b', "25", 25},   {'x', "25x", 25},
      {'\b', "25", 25},         {'0', "250", 250},    {'0', "2500", 2500}, {'0', "25000", 25000},
  };
  Open([&](frmNew& w) {
    auto& field = Child<QLineEdit>(w, "txtPic_Sel_Color");
    field.setFocus(Qt::MouseFocusReason);
    // Selecting the known text "100" first lets the first backspace empty the field while the
    // swatch keeps 100.
    field.selectAll();
    for (const Step& s : steps) {
      if (s.key == '\b') {
        QTest::keyClick(&field, Qt::Key_Backspace);
      } else {
        QTest::keyClicks(&field, QString(s.key));
      }
      EXPECT_EQ(field.text(), s.text);
      EXPECT_EQ(SwatchOf(w, "picPic_Sel_Color"), s.swatch) << s.text;
    }
  });
  EXPECT_TRUE(services.Messages().empty());
}

// Text set by the program shows on the swatch only when it lies in 0 to 16777215. "16777216" and
// "-1" keep the last swatch of 16777215, and "99999999999" keeps the 0 set before it.
TEST_F(SettingsDialogTest, TheSwatchTakesAColourSetByTheProgramAndIgnoresOneBeyondTheRange) {
  const std::pair<const char*, Colour> texts[] = {
      {"16777215", 16777215}, {"16777216", 16777215}, {"-1", 16777215}, {"0", 0}, {"99999999999", 0}};
  Open([&](frmNew& w) {
    for (const auto& [text, swatch] : texts) {
      SetText(w, "txtWin_Back_Color", text);
      EXPECT_EQ(SwatchOf(w, "picWin_Back_Color"), swatch) << text;
    }
  });
}

// The colour dialog starts from the field's value, and on cancel that value is written back to the
// field normalised. "2.5" comes back as "2", "12px" as its leading 12, "" as 0, and a number
// beyond the colours as 100, the swatch's known colour. A chosen Rgb(0x56, 0x34, 0x12) is written
// as 1193046, which is 0x123456, so red is the low byte.
TEST_F(SettingsDialogTest, TheColourDialogStartsFromTheFieldAndWritesItsColourBack) {
  struct Case {
    const char* what;
    const char* text;
    bool typed;                     // typed by the user, or left by the program
    std::optional<Colour> chosen;   // nothing: cancelled
    const char* result;
  };
  const Case cases[] = {
      {"a colour chosen", "255", true, Rgb(0x56, 0x34, 0x12), "1193046"},
      {"cancelled", "255", true, std::nullopt, "255"},
      {"cancelled from a fraction", "2.5", true, std::nullopt, "2"},
      {"cancelled from a leading number", "12px", false, std::nullopt, "12"},
      {"cancelled from no number", "", false, std::nullopt, "0"},
      {"cancelled from a number beyond the colours", "99999999999", false, std::nullopt, "100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // With no colour queued, the dialog acts as cancelled.
    if (c.chosen) services.QueueColour(*c.chosen);
    Open([&](frmNew& w) {
      if (c.typed) {
        TypeInto(w, "txtPic_Sel_Color", c.text);
      } else {
        SetText(w, "txtPic_Sel_Color", c.text);
      }
      Click(w, "cmdPic_Sel_Color");
      EXPECT_EQ(TextOf(w, "txtPic_Sel_Color"), c.result);
      // After either outcome the swatch matches the number now in the field.
      EXPECT_EQ(SwatchOf(w, "picPic_Sel_Color"), TextOf(w, "txtPic_Sel_Color").toInt());
    });
  }
  EXPECT_TRUE(services.Messages().empty());
}

// Each button gets a different queued colour (1, 2, 3, 4 in turn), so a button writing into
// another button's field would fail.
TEST_F(SettingsDialogTest, EachColourButtonServesItsOwnField) {
  const std::pair<const char*, const char*> pairs[] = {{"cmdWin_Back_Color", "txtWin_Back_Color"},
                                                       {"cmdPic_Back_Color", "txtPic_Back_Color"},
                                                       {"cmdPic_Sel_Color", "txtPic_Sel_Color"},
                                                       {"cmdMask_Back_Color", "txtMask_Back_Color"}};
  Open([&](frmNew& w) {
    Colour colour = 1;
    for (const auto& [button, field] : pairs) {
      services.QueueColour(colour);
      Click(w, button);
      EXPECT_EQ(TextOf(w, field), QString::number(colour)) << button;
      ++colour;
    }
  });
}

// The box starts clear, so three clicks show, hide and show the read-size group again in step with
// the tick.
TEST_F(SettingsDialogTest, TheReadSizeBoxShowsTheReadSizeGroup) {
  Open([](frmNew& w) {
    for (bool shown : {true, false, true}) {
      Click(w, "chkRead_Syu");
      EXPECT_EQ(Child<QCheckBox>(w, "chkRead_Syu").isChecked(), shown);
      EXPECT_EQ(Child(w, "FraRead_Size").isVisible(), shown);
    }
  });
}

// Without a picker, the button does nothing. With one, DialogMode becomes "S" whether or not a
// colour comes back. Rgb(0, 0, 255) is written as 16711680, 0xFF0000, with blue in the high byte.
TEST_F(SettingsDialogTest, PickingTheTransparentColourFromTheSheet) {
  AddPictures(1);
  struct Case {
    const char* what;
    TransparentColourPicker picker;
    const char* text;
    const char* dialog_mode;
  };
  const Case cases[] = {
      {"no picker: nothing happens", {}, "16777215", ""},
      {"a colour clicked", [](QWidget& owner) {
         EXPECT_EQ(owner.objectName(), "frmNew") << "the picker opens over the dialog";
         return std::optional<Colour>(Rgb(0, 0, 255));
       }, "16711680", "S"},
      {"the picker closed without a click", [](QWidget&) { return std::optional<Colour>(); }, "16777215", "S"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // DialogMode is cleared before each case so that an "S" left by an earlier case cannot pass a
    // later one.
    program.state.DialogMode.clear();
    Open(
        [&](frmNew& w) {
          Click(w, "cmdMask_Back_Color2");
          EXPECT_EQ(TextOf(w, "txtMask_Back_Color"), c.text);
          EXPECT_EQ(SwatchOf(w, "picMask_Back_Color"), TextOf(w, "txtMask_Back_Color").toInt());
        },
        c.picker);
    EXPECT_EQ(program.state.DialogMode, c.dialog_mode);
  }
}

}  // namespace
}  // namespace moz::test
