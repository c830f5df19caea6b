// OK, Err_Check, Cancel and the close box of the settings dialog.

#include "settings_dialog_fixture.h"

namespace moz::test {
namespace {

using Edit = std::function<void(frmNew&)>;
using Expect = std::function<void(SheetSettings&)>;

// OK stores every field and the tick boxes, and sets NewSheetResult to the value it returns. It
// returns kSettingsRecompose only when the sheet width or the sheet view's background changes, and
// kSettingsAccepted otherwise. Fractions are stored as whole numbers, e.g. "100.5" as 100 and
// "40.5" as 40.
TEST_F(SettingsDialogTest, OkStoresTheFieldsAndTellsWhetherTheSheetMustBeComposedAgain) {
  struct Case {
    const char* what;
    std::function<void()> before;  // a program state other than the known one
    Edit edit;
    int16_t result;
    Expect expect;  // changes from the known settings
  };
  const Case cases[] = {
      {"nothing changed", {}, [](frmNew&) {}, kSettingsAccepted, [](SheetSettings&) {}},
      {"a new sheet width", {}, [](frmNew& w) { TypeInto(w, "txtPic_Size_W", "400"); }, kSettingsRecompose,
       [](SheetSettings& s) { s.SheetWidth = 400; }},
      {"a fraction of the same width", {}, [](frmNew& w) { TypeInto(w, "txtPic_Size_W", "100.5"); },
       kSettingsRecompose, [](SheetSettings& s) { s.SheetWidth = 100; }},
      {"a new sheet background", {}, [](frmNew& w) { TypeInto(w, "txtPic_Back_Color", "255"); }, kSettingsRecompose,
       [](SheetSettings& s) { s.Pic_Back_Color = 255; }},
      {"the sheet view's colour is what counts, not the setting", [this] { program.sheet.picMain.SetBackColor(7); },
       [](frmNew& w) { TypeInto(w, "txtPic_Back_Color", "7"); }, kSettingsAccepted,
       [](SheetSettings& s) { s.Pic_Back_Color = 7; }},
      {"a new window background", {}, [](frmNew& w) { TypeInto(w, "txtWin_Back_Color", "65280"); },
       kSettingsAccepted, [](SheetSettings& s) { s.Win_Back_Color = 65280; }},
      {"a new selection colour", {}, [](frmNew& w) { TypeInto(w, "txtPic_Sel_Color", "0"); }, kSettingsAccepted,
       [](SheetSettings& s) { s.Pic_Sel_Color = 0; }},
      {"a new transparent colour and the mask box", {},
       [](frmNew& w) {
         TypeInto(w, "txtMask_Back_Color", "2.5");
         Click(w, "chkMask");
       },
       kSettingsAccepted,
       [](SheetSettings& s) {
         s.Mask_Back_Color = 2;
         s.Mask = 1;
       }},
      {"the reading settings", {},
       [](frmNew& w) {
         Click(w, "chkRead_Syu");
         TypeInto(w, "txtSize_W", "50");
         TypeInto(w, "txtSize_H", "40.5");
         Click(w, "optSize(2)");
         Click(w, "chkCenter");
       },
       kSettingsAccepted,
       [](SheetSettings& s) {
         s.Read_Syu = 1;
         s.Size_W = 50;
         s.Size_H = 40;
         s.Stretch = 2;
         s.Center = 0;
       }},
      {"read sizes behind a clear box are stored unchecked", {},
       [](frmNew& w) {
         SetText(w, "txtSize_W", "abc");
         SetText(w, "txtSize_H", "12.5");
       },
       kSettingsAccepted,
       [](SheetSettings& s) {
         s.Size_W = 0;
         s.Size_H = 12;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from the known settings, so a change stored by the previous case cannot
    // leak.
    Reset(KnownSettings());
    // The sheet view is given colour 7 while the setting stays 5. Typing 7 then changes the
    // setting but not the view, so no recompose.
    if (c.before) c.before();
    const int result = Open([&](frmNew& w) {
      c.edit(w);
      Click(w, "cmdNew(0)");
      EXPECT_FALSE(w.isVisible());
    });
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(program.state.NewSheetResult, c.result);
    SheetSettings expected = KnownSettings();
    // Each case lists only its changes, which are laid over the known settings to build the full
    // expectation.
    c.expect(expected);
    EXPECT_EQ(program.state.settings, expected);
    // OK also applies the window and sheet colours to the live views, not just to the stored
    // settings.
    EXPECT_EQ(background.BackColor(), expected.Win_Back_Color);
    EXPECT_EQ(program.sheet.picMain.BackColor(), expected.Pic_Back_Color);
    EXPECT_TRUE(services.Messages().empty());
  }
}

// A colour field can still hold a failing text when OK acts (set by the program, or the press
// arriving before the field's check). Its leading number counts; a number that is no colour
// keeps the colour as it was.
TEST_F(SettingsDialogTest, OkNeverAppliesAColourOutsideTheColourRange) {
  // "1e10" counts as a number beyond the colours and changes nothing, so its exponent is read
  // rather than a leading 1. "abc" reads as 0, and because the sheet background then differs from
  // 5, OK asks for a recompose.
  struct Case {
    const char* field;
    const char* text;
    Expect expect;
    int16_t result;
  };
  const Case cases[] = {
      {"txtPic_Back_Color", "99999999999", [](SheetSettings&) {}, kSettingsAccepted},
      {"txtPic_Back_Color", "-1", [](SheetSettings&) {}, kSettingsAccepted},
      {"txtPic_Back_Color", "16777216", [](SheetSettings&) {}, kSettingsAccepted},
      {"txtPic_Back_Color", "abc", [](SheetSettings& s) { s.Pic_Back_Color = 0; }, kSettingsRecompose},
      {"txtWin_Back_Color", "1e10", [](SheetSettings&) {}, kSettingsAccepted},
      {"txtPic_Sel_Color", "-99999999999", [](SheetSettings&) {}, kSettingsAccepted},
      {"txtMask_Back_Color", "12px", [](SheetSettings& s) { s.Mask_Back_Color = 12; }, kSettingsAccepted},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " \"" + c.text + "\"");
    Reset(KnownSettings());
    EXPECT_EQ(Open([&](frmNew& w) {
                SetText(w, c.field, c.text);
                Click(w, "cmdNew(0)");
              }),
              c.result);
    SheetSettings expected = KnownSettings();
    c.expect(expected);
    EXPECT_EQ(program.state.settings, expected);
    EXPECT_EQ(background.BackColor(), expected.Win_Back_Color);
    EXPECT_EQ(program.sheet.picMain.BackColor(), expected.Pic_Back_Color);
  }
}

// Err_Check moves the focus to each field it checks and returns 1 at the first refusal, after one
// message; it returns 0 when all pass. With the read-size box clear, the read fields are skipped,
// so "abc" x "0" passes and the focus stays on the width field.
TEST_F(SettingsDialogTest, ErrCheckStopsAtTheFirstFailingFieldWhichKeepsTheFocus) {
  struct Case {
    const char* width;
    bool read_size;
    const char* read_width;
    const char* read_height;
    int result;
    std::vector<std::string> messages;
    const char* focus;
  };
  const Case cases[] = {
      {"", true, "", "", 1, {"絵の横幅を指定して下さい！"}, "txtPic_Size_W"},
      {"2049", false, "80", "60", 1, {"絵の横幅は1～2048までの数値を指定して下さい！"}, "txtPic_Size_W"},
      {"2048", false, "abc", "0", 0, {}, "txtPic_Size_W"},
      {"1", true, "abc", "0", 1, {"読み込む絵の横幅は数値を指定して下さい！"}, "txtSize_W"},
      {"1", true, "2048", "1537", 1, {"読み込む絵の高さは1～1536までの数値を指定して下さい！"}, "txtSize_H"},
      {"1", true, "2048", "1536", 0, {}, "txtSize_H"},  // the focus rests on the last field checked
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("width \"") + c.width + "\", read size " + c.read_width + " x " + c.read_height);
    Open([&](frmNew& w) {
      if (c.read_size) Click(w, "chkRead_Syu");
      Click(w, "cmdSize1");  // the focus away from the fields; cancelled file dialog
      SetText(w, "txtPic_Size_W", c.width);
      SetText(w, "txtSize_W", c.read_width);
      SetText(w, "txtSize_H", c.read_height);
      const size_t before = services.Messages().size();
      EXPECT_EQ(w.Err_Check(), c.result);
      const std::vector<std::string> all = MessageTexts();
      // Only the messages raised by this Err_Check call are compared; the earlier ones are
      // skipped.
      EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()), c.messages);
      EXPECT_EQ(FocusOf(w), c.focus);
    });
  }
}

// Width 0 and an empty read height are both wrong, but only the width's message appears, since
// checking stops there. The valid mask colour typed before OK is not stored either, and the sheet
// view keeps its 5.
TEST_F(SettingsDialogTest, OkWithAFailingFieldShowsOnlyItsMessageAndWritesNothing) {
  const int result = Open([](frmNew& w) {
    Click(w, "chkRead_Syu");
    SetText(w, "txtPic_Size_W", "0");
    SetText(w, "txtSize_H", "");
    TypeInto(w, "txtMask_Back_Color", "0");
    Click(w, "cmdNew(0)");
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(FocusOf(w), "txtPic_Size_W");
  });
  EXPECT_EQ(result, kSettingsCancelled);
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"絵の横幅は1～2048までの数値を指定して下さい！"});
  EXPECT_EQ(services.Messages()[0].style, kMsgExclamation);
  EXPECT_EQ(services.Messages()[0].title, "入力エラー");
  EXPECT_EQ(program.state.settings, KnownSettings());
  EXPECT_EQ(program.sheet.picMain.BackColor(), 5);
}

// Cancel, Escape and the close box each close with kSettingsCancelled. None checks the "abc" width
// or raises a message, and none stores the colours, boxes or method changed before it.
TEST_F(SettingsDialogTest, CancelAndTheCloseBoxChangeNothingAndCheckNothing) {
  const std::pair<const char*, Edit> ways[] = {
      {"Cancel", [](frmNew& w) { Click(w, "cmdNew(1)"); }},
      {"Escape", [](frmNew&) { PressKey(Qt::Key_Escape); }},
      {"close box", [](frmNew&) {}},  // the script's end closes what is still open
  };
  for (const auto& [way, close] : ways) {
    SCOPED_TRACE(way);
    Reset(KnownSettings());
    const size_t before = services.Messages().size();
    const int result = Open([&](frmNew& w) {
      TypeInto(w, "txtWin_Back_Color", "1");
      TypeInto(w, "txtPic_Back_Color", "2");
      Click(w, "chkMask");
      Click(w, "chkRead_Syu");
      Click(w, "optSize(0)");
      // Left with a wrong entry, as the user may do before giving up.
      TypeInto(w, "txtPic_Size_W", "abc");
      close(w);
    });
    EXPECT_EQ(result, kSettingsCancelled);
    EXPECT_EQ(program.state.settings, KnownSettings());
    // The window background view keeps its known colour although "1" was typed into its field.
    EXPECT_EQ(background.BackColor(), 8421504);
    EXPECT_EQ(program.sheet.picMain.BackColor(), 5);
    EXPECT_EQ(services.Messages().size(), before);
  }
}

// A second opening fills the fields from the stored settings again, so "640" typed before Cancel
// is gone.
TEST_F(SettingsDialogTest, NothingTypedSurvivesACancelledOpening) {
  Open([](frmNew& w) {
    TypeInto(w, "txtPic_Size_W", "640");
    Click(w, "cmdNew(1)");
  });
  Open([](frmNew& w) { EXPECT_EQ(TextOf(w, "txtPic_Size_W"), "100"); });
}

}  // namespace
}  // namespace moz::test
