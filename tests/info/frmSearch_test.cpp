// The search window through its real controls: the two modes, a hit, no hit, the number check
// and Cancel.

#include "info/frmSearch.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

#include "platform/qt/qt_text.h"
#include "support/scripted_services.h"
#include "support/window_driver.h"

namespace moz::test {
namespace {

using Message = ScriptedServices::Message;

class SearchWindow : public ::testing::Test {
 protected:
  // The names differ in case ("Walk01", "walk02"), and picture 2 is made current for the result
  // field and for "next" searches.
  SearchWindow() {
    for (const char* name : {"Walk01", "walk02", "Run01"}) program.state.catalogue.records().push_back({name, "", 10, 10});
    program.state.selection.SelectOnly(2);
  }

  // Opens the window in `mode` as the Search menu does and runs `script` in it while it is shown.
  void Open(const std::string& mode, std::function<void(frmSearch&)> script) {
    program.state.DialogMode = mode;
    program.state.DialogResult = 7;  // the window starts from 0 whatever it was
    services.OnModal("frmSearch", [script](QDialog& w) { script(dynamic_cast<frmSearch&>(w)); });
    ShowSearchWindow(program, services, nullptr);
  }

  ScriptedServices services;
  Program program{services};
};

QString TextOf(QWidget& w, const char* name) { return Child<QLineEdit>(w, name).text(); }
// Tries a label first and falls back to a button, because the captions checked here sit on both
// kinds of control.
QString CaptionOf(QWidget& w, const char* name) {
  if (auto* label = w.findChild<QLabel*>(name)) return label->text();
  return Child<QPushButton>(w, name).text();
}
bool Shown(QWidget& w, const char* name) { return Child<QWidget>(w, name).isVisible(); }

TEST_F(SearchWindow, EachModeShowsItsCaptionsAndControls) {
  struct Case {
    const char* mode;
    QString caption, label, first_button;
    bool hint_and_next;
    QString field;  // the input field as the window opens
  };
  // Mode "NM" shows the last search text in the field, while "NO" opens with the field empty.
  program.state.SearchText = "alk";
  const Case cases[] = {
      {"NM", Caption(QStringLiteral("名称による検索")), QStringLiteral("検索名称."), QStringLiteral("先頭から検索(&F)"), true,
       QStringLiteral("alk")},
      {"NO", Caption(QStringLiteral("Ｎｏ．による検索")), QStringLiteral("検索No."), QStringLiteral("検索(&F)"), false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Open(c.mode, [&](frmSearch& w) {
      EXPECT_EQ(w.windowTitle(), c.caption);
      EXPECT_EQ(CaptionOf(w, "lblNM1"), c.label);
      EXPECT_EQ(CaptionOf(w, "lblNM2"), QStringLiteral("検索結果名称"));
      EXPECT_EQ(CaptionOf(w, "lblNM3"), QStringLiteral("検索したい文字列の一部を入力してください。"));
      EXPECT_EQ(Shown(w, "lblNM3"), c.hint_and_next);
      EXPECT_EQ(CaptionOf(w, "cmdSearch(2)"), c.first_button);
      EXPECT_EQ(Shown(w, "cmdSearch(1)"), c.hint_and_next);
      EXPECT_EQ(CaptionOf(w, "cmdSearch(1)"), QStringLiteral("次を検索(&S)"));
      EXPECT_EQ(CaptionOf(w, "cmdSearch(0)"), QStringLiteral("ｷｬﾝｾﾙ(&C)"));
      EXPECT_EQ(TextOf(w, "txtSearch"), c.field);
      auto& result = Child<QLineEdit>(w, "txtResult");
      // Picture 2 is the current one, and its name is shown in a field that is disabled, read-only
      // and centred.
      EXPECT_EQ(result.text(), QStringLiteral("walk02")) << "the name of the current picture";
      EXPECT_FALSE(result.isEnabled());
      EXPECT_TRUE(result.isReadOnly());
      EXPECT_EQ(result.alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
      EXPECT_EQ(program.state.DialogResult, 0);
    });
  }
}

TEST_F(SearchWindow, TheResultFieldIsEmptyWithoutACurrentPicture) {
  // An empty selection and a selection holding only 0 both leave the field empty; 0 is not a
  // picture number.
  for (const std::vector<int32_t>& selected : {std::vector<int32_t>{}, std::vector<int32_t>{0}}) {
    program.state.selection.Clear();
    for (int32_t n : selected) program.state.selection.Append(n);
    Open("NM", [](frmSearch& w) { EXPECT_EQ(TextOf(w, "txtResult"), QString()); });
  }
}

TEST_F(SearchWindow, ANameFoundClosesTheWindowWithThePictureAndTheText) {
  struct Case {
    const char* button;
    const char* text;
    int32_t found;
  };
  // The search from the top finds Walk01 (1), and the next search from the current picture 2 finds
  // Run01 (3). Empty text matches the first picture. The typed text replaces the stored "before"
  // on a hit.
  const Case cases[] = {
      {"cmdSearch(2)", "01", 1},
      {"cmdSearch(1)", "01", 3},  // after picture 2, the current one
      {"cmdSearch(2)", "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " \"" + c.text + "\"");
    program.state.SearchText = "before";
    Open("NM", [&](frmSearch& w) {
      TypeInto(w, "txtSearch", c.text);
      // TypeInto with nothing to type leaves the field as it was, so it is cleared explicitly to
      // search for empty text.
      if (*c.text == '\0') Child<QLineEdit>(w, "txtSearch").clear();
      Click(w, c.button);
      EXPECT_FALSE(w.isVisible());
    });
    EXPECT_EQ(program.state.DialogResult, 1);
    EXPECT_EQ(program.state.TargetNo, c.found);
    EXPECT_EQ(program.state.SearchText, c.text);
  }
  EXPECT_TRUE(services.Messages().empty());
}

TEST_F(SearchWindow, NoMatchTellsSoAndKeepsTheWindowOpen) {
  // With picture 3 current, "Walk" searched from there finds nothing even though Walk01 matches,
  // so the next search does not wrap to the top.
  program.state.selection.SelectOnly(3);
  program.state.SearchText = "before";
  program.state.TargetNo = 5;
  Open("NM", [&](frmSearch& w) {
    for (const char* button : {"cmdSearch(2)", "cmdSearch(1)"}) {
      SCOPED_TRACE(button);
      TypeInto(w, "txtSearch", button == std::string("cmdSearch(2)") ? "jump" : "Walk");
      Click(w, button);
      EXPECT_EQ(services.Messages().back(), (Message{"該当検索データはありません！", kMsgExclamation, "該当検索データなし"}));
      EXPECT_TRUE(w.isVisible());
      EXPECT_EQ(program.state.DialogResult, 0);
    }
  });
  EXPECT_EQ(services.Messages().size(), 2u);
  // Failed searches leave the stored text, the target and the selection as they were.
  EXPECT_EQ(program.state.SearchText, "before");
  EXPECT_EQ(program.state.TargetNo, 5);
  EXPECT_EQ(program.state.selection.numbers(), std::vector<int32_t>{3});
}

TEST_F(SearchWindow, ANumberIsCheckedAndRounded) {
  struct Case {
    const char* text;
    const char* message;  // empty: found
    int32_t found;
  };
  // Three records make 1 to 3 the allowed range. Empty text gets its own message, and "02" is
  // refused though numeric. Both 2.5 and 1.5 give 2, so halves go to the even neighbour.
  const Case cases[] = {
      {"0", "検索No.は1～3までの数値を指定して下さい！", 0},
      {"4", "検索No.は1～3までの数値を指定して下さい！", 0},
      {"", "検索No.を指定して下さい！", 0},
      {"02", "検索No.は数値を指定して下さい！", 0},
      {"3", "", 3},
      {"2.5", "", 2},
      {"1.5", "", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    program.state.TargetNo = 0;
    const size_t before = services.Messages().size();
    Open("NO", [&](frmSearch& w) {
      TypeInto(w, "txtSearch", c.text);
      if (*c.text == '\0') Child<QLineEdit>(w, "txtSearch").clear();
      Click(w, "cmdSearch(2)");
      // The window stays open exactly when a message is expected, and the focus returns to the
      // input field.
      EXPECT_EQ(w.isVisible(), *c.message != '\0');
      if (*c.message != '\0') {
        EXPECT_EQ(FocusOf(w), "txtSearch");
      }
    });
    if (*c.message == '\0') {
      EXPECT_EQ(services.Messages().size(), before);
      EXPECT_EQ(program.state.DialogResult, 1);
    } else {
      ASSERT_EQ(services.Messages().size(), before + 1);
      EXPECT_EQ(services.Messages().back(), (Message{c.message, kMsgExclamation, "入力エラー"}));
      EXPECT_EQ(program.state.DialogResult, 0);
    }
    EXPECT_EQ(program.state.TargetNo, c.found);
  }
}

TEST_F(SearchWindow, CancelAndTheCloseBoxEndWithoutAHit) {
  for (bool close_box : {false, true}) {
    SCOPED_TRACE(close_box ? "close box" : "Cancel");
    Open("NM", [&](frmSearch& w) {
      TypeInto(w, "txtSearch", "jump");
      // The failed search shows a message but still leaves the window to be dismissed, and
      // dismissing it must not record a hit.
      Click(w, "cmdSearch(2)");  // a failed search first
      if (close_box) {
        w.close();
      } else {
        Click(w, "cmdSearch(0)");
      }
      EXPECT_FALSE(w.isVisible());
    });
    EXPECT_EQ(program.state.DialogResult, 0);
    EXPECT_EQ(program.state.selection.numbers(), std::vector<int32_t>{2});
  }
}

}  // namespace
}  // namespace moz::test

namespace moz::test {
namespace {

TEST_F(SearchWindow, AccessKeysActAsClicksOnTheirButtons) {
  struct Case {
    const char* what;
    const char* mode;
    const char* text;
    Qt::Key key;
    bool closes;
    int16_t result;
    int32_t found;        // TargetNo afterwards, 0 when untouched
    const char* message;  // nullptr when none
  };
  const char* range = "検索No.は1～3までの数値を指定して下さい！";
  // F, S and C reach cmdSearch(2), cmdSearch(1) and cmdSearch(0). In "NO" mode the "next" button
  // is hidden, so S does nothing: no message, no result, and the window stays open.
  const Case cases[] = {
      {"from the top", "NM", "01", Qt::Key_F, true, 1, 1, nullptr},
      {"next after picture 2", "NM", "01", Qt::Key_S, true, 1, 3, nullptr},
      {"no match", "NM", "jump", Qt::Key_F, false, 0, 0, "該当検索データはありません！"},
      {"cancel", "NM", "01", Qt::Key_C, true, 0, 0, nullptr},
      {"number", "NO", "2", Qt::Key_F, true, 1, 2, nullptr},
      {"number out of range", "NO", "9", Qt::Key_F, false, 0, 0, range},
      {"no next in number mode", "NO", "2", Qt::Key_S, false, 0, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    program.state.TargetNo = 0;
    // Messages pile up across the cases in one fixture, so each case counts from this baseline.
    const size_t messages = services.Messages().size();
    bool open = false;
    QString focus;
    Open(c.mode, [&](frmSearch& w) {
      TypeInto(w, "txtSearch", c.text);
      PressAccessKey(c.key);
      ProcessEvents();
      open = w.isVisible();
      focus = FocusOf(w);
    });
    EXPECT_EQ(open, !c.closes);
    EXPECT_EQ(program.state.DialogResult, c.result);
    EXPECT_EQ(program.state.TargetNo, c.found);
    ASSERT_EQ(services.Messages().size(), messages + (c.message ? 1 : 0));
    if (c.message) {
      EXPECT_EQ(services.Messages().back().text, c.message);
    }
    // Compares pointers, not text: only the case that stores `range` itself checks the focus.
    if (c.message == range) {
      EXPECT_EQ(focus, "txtSearch");
    }
  }
}

}  // namespace
}  // namespace moz::test
