#include "support/scripted_services.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "support/window_driver.h"

namespace moz::test {
namespace {

// The queued Yes is used up by the first box. After that, style 35 gives Cancel, style 36 gives
// No, and styles 48 and 0 give Ok. Every box is recorded, whether its answer came from the queue
// or not.
TEST(ScriptedServices, RecordsMessageBoxesAndAnswersFromTheQueueThenLeastChanging) {
  ScriptedServices services;
  services.QueueAnswer(kAnswerYes);
  EXPECT_EQ(services.MessageBox("a", 35, "A"), kAnswerYes);
  EXPECT_EQ(services.MessageBox("b", 35, "B"), kAnswerCancel);
  EXPECT_EQ(services.MessageBox("c", 36, "C"), kAnswerNo);
  EXPECT_EQ(services.MessageBox("d", 48, "D"), kAnswerOk);
  EXPECT_EQ(services.MessageBox("e", 0, "E"), kAnswerOk);
  EXPECT_EQ(services.Messages(), (std::vector<ScriptedServices::Message>{
                                     {"a", 35, "A"}, {"b", 35, "B"}, {"c", 36, "C"}, {"d", 48, "D"}, {"e", 0, "E"}}));
}

// Each queued answer is used once. Later calls cancel: OpenFiles returns an empty list, SaveFile
// an empty string, and ChooseColour the colour passed in. Cancelled requests are recorded too.
TEST(ScriptedServices, DialogsAnswerFromQueuesThenCancel) {
  ScriptedServices services;
  services.QueueOpenFiles({"/p/a.bmp", "/p/b c.bmp"});
  services.QueueSaveFile("/p/out.Gat");
  services.QueueColour(Rgb(1, 2, 3));
  FileDialogRequest request;
  request.title = "追加画像ファイル設定";
  EXPECT_EQ(services.OpenFiles(request), (std::vector<std::string>{"/p/a.bmp", "/p/b c.bmp"}));
  EXPECT_TRUE(services.OpenFiles(request).empty());
  EXPECT_EQ(services.SaveFile(request), "/p/out.Gat");
  EXPECT_EQ(services.SaveFile(request), "");
  EXPECT_EQ(services.ChooseColour(Rgb(9, 9, 9)), Rgb(1, 2, 3));
  EXPECT_EQ(services.ChooseColour(Rgb(9, 9, 9)), Rgb(9, 9, 9));
  ASSERT_EQ(services.OpenRequests().size(), 2u);
  EXPECT_EQ(services.OpenRequests()[0].title, "追加画像ファイル設定");
  EXPECT_EQ(services.SaveRequests().size(), 2u);
}

// A small settings window: a numeric field that counts losing the focus, and OK.
class SizeDialog : public QDialog {
 public:
  SizeDialog() {
    // The object names are what the scripts find the window, field and button by.
    setObjectName("frmNew");
    auto* layout = new QVBoxLayout(this);
    field = new QLineEdit("100");
    field->setObjectName("txtPic_Size_W");
    // Installing the dialog as the field's event filter routes the field's focus-out events to
    // eventFilter below.
    field->installEventFilter(this);
    auto* ok = new QPushButton("OK");
    ok->setObjectName("cmdOK");
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(field);
    layout->addWidget(ok);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == field && event->type() == QEvent::FocusOut) ++focus_losses;
    // The event is passed on to the base class, so counting it does not swallow it.
    return QDialog::eventFilter(watched, event);
  }

  QLineEdit* field;
  int focus_losses = 0;
};

TEST(ScriptedServices, ModalWindowRunsItsScriptAsAUserWould) {
  ScriptedServices services;
  services.OnModal("frmNew", [](QDialog& window) {
    TypeInto(window, "txtPic_Size_W", "200");
    Click(window, "cmdOK");
  });
  SizeDialog dialog;
  // The script typed the new value and clicked OK, which accepts the dialog, so RunModal returns
  // Accepted.
  EXPECT_EQ(services.RunModal(dialog), QDialog::Accepted);
  EXPECT_EQ(dialog.field->text(), "200");
  // Clicking OK took the focus from the field, as the numeric check relies on.
  EXPECT_EQ(dialog.focus_losses, 1);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(services.ModalWindows(), std::vector<QString>{"frmNew"});
}

TEST(ScriptedServices, ModalWindowWithoutScriptOrLeftOpenIsClosed) {
  ScriptedServices services;
  // The script types a value but never closes the window, so RunModal closes it and returns
  // Rejected.
  services.OnModal("frmNew", [](QDialog& window) { TypeInto(window, "txtPic_Size_W", "300"); });
  SizeDialog scripted;
  EXPECT_EQ(services.RunModal(scripted), QDialog::Rejected);
  EXPECT_FALSE(scripted.isVisible());

  QDialog other;
  other.setObjectName("frmAbout");
  EXPECT_EQ(services.RunModal(other), QDialog::Rejected);
  EXPECT_FALSE(other.isVisible());
  // Both windows are recorded in the order they ran, the one with a script and the one without.
  EXPECT_EQ(services.ModalWindows(), (std::vector<QString>{"frmNew", "frmAbout"}));
}

}  // namespace
}  // namespace moz::test
