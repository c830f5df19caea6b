/*
 * Checks Num_Check against a table of cases across its modes. Each case checks the returned code,
 * the exclamation message it records and whether the focus ends on the checked field.
 */
#include "widgets/num_check_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <QtTest/QTest>

#include "support/scripted_services.h"

namespace moz {
namespace {

using test::ScriptedServices;

// A shown window with the field being checked and another control that holds the focus.
class NumCheckWindowTest : public ::testing::Test {
 protected:
  // The window must be shown and active, or setFocus has no effect and QApplication::focusWidget
  // reports nothing.
  NumCheckWindowTest() {
    auto* layout = new QVBoxLayout(&window);
    field = new QLineEdit(&window);
    elsewhere = new QLineEdit(&window);
    layout->addWidget(field);
    layout->addWidget(elsewhere);
    window.show();
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    // The focus starts outside field, so a move to field can be seen.
    elsewhere->setFocus();
  }

  QWidget window;
  QLineEdit* field;
  QLineEdit* elsewhere;
};

TEST_F(NumCheckWindowTest, EachModeShowsTheMessageAndMovesTheFocusAsItSays) {
  struct Case {
    const char* text;
    int16_t mode;
    NumCheckCode code;
    const char* message;  // empty: none shown
    bool focus_to_field;
  };
  const Case cases[] = {
      {"", kNumMessage, kNumEmpty, "絵の横幅を指定して下さい！", false},
      {"12px", kNumMessage, kNumNotANumber, "絵の横幅は数値を指定して下さい！", false},
      {"0", kNumMessage, kNumOutOfRange, "絵の横幅は1～2048までの数値を指定して下さい！", false},
      {"100", kNumMessage, kNumOk, "", false},
      {"0", 5, kNumOutOfRange, "絵の横幅は1～2048までの数値を指定して下さい！", false},  // any other mode is mode 0
      {"", kNumFocus, kNumEmpty, "絵の横幅を指定して下さい！", true},
      {"3000", kNumFocus, kNumOutOfRange, "絵の横幅は1～2048までの数値を指定して下さい！", true},
      {"2.5", kNumFocus, kNumOk, "", true},  // a valid field takes the focus too
      {"", kNumSilent, kNumEmpty, "", false},
      {"x", kNumSilent, kNumNotANumber, "", false},
      {"0", kNumSilent, kNumOutOfRange, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\" in mode " + std::to_string(c.mode));
    // Fresh services for each case keep each case's recorded messages apart.
    ScriptedServices services;
    // The focus is reset before every case because a kNumFocus case leaves it on field.
    elsewhere->setFocus();
    // The range is 1 to 2048, so "0" falls below it and "3000" above it, while "2.5" passes.
    EXPECT_EQ(Num_Check(services, c.text, 1, 2048, "絵の横幅", *field, c.mode), c.code);
    std::vector<ScriptedServices::Message> expected;
    // Only cases with a message expect one, with style kMsgExclamation and the input-error title.
    if (*c.message) expected.push_back({c.message, kMsgExclamation, "入力エラー"});
    EXPECT_EQ(services.Messages(), expected);
    EXPECT_EQ(QApplication::focusWidget(), c.focus_to_field ? field : elsewhere);
  }
}

}  // namespace
}  // namespace moz
