// The settings dialog from the keyboard: every access key does what a click on its button does.

#include "settings_dialog_fixture.h"

namespace moz::test {
namespace {

// Each access key first leaves the current field, whose check may refuse and keep the dialog open,
// and only then runs its button's command. Cancel is the exception: with a wrong width it still
// closes without a message.
TEST_F(SettingsDialogTest, AnAccessKeyLeavesTheFieldAndThenActsAsAClick) {
  // A ticked read-size box shows cmdSize3, so Alt+U has a target.
  program.state.settings.Read_Syu = 1;
  struct Case {
    const char* what;
    Qt::Key key;
    const char* field;
    const char* entry;
    const char* message;  // the refusing field's message; nullptr when the command runs
    int result;           // NewSheetResult
    const char* asked;    // title of the file dialog the command opens, if any
  };
  const Case cases[] = {
      {"OK, valid width", Qt::Key_O, "txtPic_Size_W", "200", nullptr, kSettingsRecompose, nullptr},
      {"OK, wrong width", Qt::Key_O, "txtPic_Size_W", "0", "絵の横幅は1～2048までの数値を指定して下さい！",
       kSettingsCancelled, nullptr},
      {"OK, wrong colour", Qt::Key_O, "txtPic_Sel_Color", "x", "画像選択ラインの色は数値を指定して下さい！",
       kSettingsCancelled, nullptr},
      {"sheet width reference, valid width", Qt::Key_S, "txtPic_Size_W", "200", nullptr, kSettingsCancelled,
       "絵の横幅参照"},
      {"sheet width reference, wrong width", Qt::Key_S, "txtPic_Size_W", "", "絵の横幅を指定して下さい！",
       kSettingsCancelled, nullptr},
      {"read size reference, valid height", Qt::Key_U, "txtSize_H", "50", nullptr, kSettingsCancelled,
       "読み込む絵の大きさ参照"},
      {"read size reference, wrong height", Qt::Key_U, "txtSize_H", "1537",
       "読み込む絵の高さは1～1536までの数値を指定して下さい！", kSettingsCancelled, nullptr},
      {"Cancel, wrong width", Qt::Key_C, "txtPic_Size_W", "0", nullptr, kSettingsCancelled, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t messages = services.Messages().size();
    const size_t requests = services.OpenRequests().size();
    bool still_open = false;
    QString focus;
    const int result = Open([&](frmNew& w) {
      TypeEntry(w, c.field, c.entry);
      PressAccessKey(c.key);
      // The key's work, message box included, finishes before the window's state is read.
      ProcessEvents();
      still_open = w.isVisible();
      focus = FocusOf(w);
    });
    EXPECT_EQ(result, c.result);
    if (c.message) {
      ASSERT_EQ(services.Messages().size(), messages + 1);
      EXPECT_EQ(services.Messages().back().text, c.message);
      EXPECT_TRUE(still_open);
      EXPECT_EQ(focus, c.field);
    } else {
      EXPECT_EQ(services.Messages().size(), messages);
    }
    // Cancel always closes. OK closes only when no field refused; the reference commands leave the
    // dialog open.
    const bool closes = c.key == Qt::Key_C || (c.key == Qt::Key_O && !c.message);
    if (!c.message) {
      EXPECT_EQ(still_open, !closes);
    }
    // A file dialog is asked for only when a reference command actually runs, and it carries that
    // command's title.
    ASSERT_EQ(services.OpenRequests().size(), requests + (c.asked ? 1 : 0));
    if (c.asked) {
      EXPECT_EQ(services.OpenRequests().back().title, c.asked);
    }
    // Each case restores the known settings and the ticked box, because OK with 200 stores a new
    // width.
    Reset(KnownSettings());
    program.state.settings.Read_Syu = 1;
  }
}

}  // namespace
}  // namespace moz::test
