/*
 * Checks the Edit menu's Undo and Redo items in the main window: where they sit, their captions
 * and shortcuts, that no shortcut or access key collides anywhere in the menu tree, and how their
 * enabled state follows an edit that is taken back and redone. The fixture builds the window
 * through Form_Load and writes a three-picture sheet to disk. Tests open that sheet through the
 * File menu with a queued file choice, then delete one picture with a queued answer. The items are
 * looked up by menu name and index on each use rather than held.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QtTest/QTest>
#include <map>
#include <memory>
#include <set>

#include "catalogue/composition.h"
#include "catalogue/editing.h"
#include "catalogue/sheet_files.h"
#include "mainwin/frmMain.h"
#include "mainwin/main_menu.h"
#include "support/scripted_services.h"
#include "support/sprite_fixture.h"

namespace moz {
namespace {

using test::ScriptedServices;

// The main window as the program starts it, and a saved sheet of three pictures to open.
class UndoMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<frmMain>(program, services);
    ASSERT_TRUE(window->Form_Load());
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // The three 30 x 20 pictures go into the separate saved fixture's own program, so the window's
    // program only sees them once Open reads the file back.
    for (int i = 0; i < 3; ++i) saved.AddPicture(30, 20);
    Sheet_Make(saved.program);
    saved.program.state.CurrentFile = saved.dir.File("hero");
    ASSERT_TRUE(Cat_Save(saved.program));
  }
  void Open() {
    // The queued path is what the scripted services hand back when the File Open command asks for
    // a file, so no real dialog appears.
    services.QueueOpenFiles({saved.dir.File("hero.Gat")});
    menu().Files().mnuFile_Click(kFileOpen);
  }
  void DeleteFirst() {
    program.state.selection.SelectOnly(1);
    // The queued Yes is used by the first question the delete asks.
    services.QueueAnswer(kAnswerYes);
    Edit_Click(program, kEditDelete);
  }
  MainMenu& menu() { return window->Menu(); }
  QAction* Undo() { return menu().Item(QStringLiteral("mnuEdit"), kEditUndo); }
  QAction* Redo() { return menu().Item(QStringLiteral("mnuEdit"), kEditRedo); }
  // Both states come back as one pair so a single EXPECT compares Undo and Redo together.
  std::pair<bool, bool> Enabled() { return {Undo()->isEnabled(), Redo()->isEnabled()}; }

  test::SheetFixture saved;
  ScriptedServices services;
  // The program is built from services, so services must be declared before it. The window is
  // declared last, so it is destroyed before the program and services it was given.
  Program program{services};
  std::unique_ptr<frmMain> window;
};

TEST_F(UndoMenu, UndoAndRedoCloseTheEditMenuAfterASeparator) {
  ASSERT_NE(Undo(), nullptr);
  ASSERT_NE(Redo(), nullptr);
  // Menu(1) has four items, then a separator at index 4, then Undo and Redo at 5 and 6.
  const QList<QAction*> items = menu().Menu(1)->actions();
  ASSERT_EQ(items.size(), 7);
  EXPECT_TRUE(items[4]->isSeparator());
  EXPECT_EQ(items[5], Undo());
  EXPECT_EQ(items[6], Redo());
  EXPECT_EQ(Undo()->text(), QStringLiteral("元に戻す(&U)"));
  EXPECT_EQ(Redo()->text(), QStringLiteral("やり直し(&Y)"));
  EXPECT_EQ(Undo()->shortcut().toString(), QStringLiteral("Ctrl+Z"));
  // Redo carries two shortcuts, Ctrl+Y first and Ctrl+Shift+Z second.
  ASSERT_EQ(Redo()->shortcuts().size(), 2);
  EXPECT_EQ(Redo()->shortcuts()[0].toString(), QStringLiteral("Ctrl+Y"));
  EXPECT_EQ(Redo()->shortcuts()[1].toString(), QStringLiteral("Ctrl+Shift+Z"));
  // With no sheet open there is no history, so both items start disabled.
  EXPECT_EQ(Enabled(), std::make_pair(false, false));
}

// Every shortcut of the menu tree once, and every access key once among the items it chooses from.
TEST_F(UndoMenu, NoShortcutOrAccessKeyCollides) {
  std::map<QString, QString> shortcuts;
  auto access_key = [](const QString& caption) {
    const qsizetype at = caption.indexOf(QLatin1Char('&'));
    // The key is the upper-cased character after the first '&', so "元に戻す(&U)" gives "U". A caption
    // with no '&', or one ending in '&', gives an empty key, which is not checked.
    return at < 0 || at + 1 >= caption.size() ? QString() : caption.mid(at + 1, 1).toUpper();
  };
  auto check_level = [&](const QList<QAction*>& actions, const QString& where) {
    std::set<QString> keys;
    for (QAction* action : actions) {
      if (action->isSeparator()) continue;
      const QString key = access_key(action->text());
      if (!key.isEmpty()) {
        EXPECT_TRUE(keys.insert(key).second) << where.toStdString() << ": " << key.toStdString();
      }
      for (const QKeySequence& sequence : action->shortcuts()) {
        // The shortcut map is shared across all levels, so the same shortcut on any two items
        // fails. The access-key set is per level only.
        const auto [it, added] = shortcuts.emplace(sequence.toString(), action->text());
        EXPECT_TRUE(added) << sequence.toString().toStdString() << " on " << action->text().toStdString() << " and "
                           << it->second.toStdString();
      }
    }
  };
  const QList<QAction*> tops = window->menuBar()->actions();
  check_level(tops, QStringLiteral("menu bar"));
  for (QAction* top : tops) {
    // Only the menus one level below the bar are walked.
    if (top->menu()) check_level(top->menu()->actions(), top->text());
  }
  // Ctrl+A is bound to the save-as item.
  EXPECT_EQ(shortcuts[QStringLiteral("Ctrl+A")], QStringLiteral("名前を付けてﾌｧｲﾙの保存(&A)..."));
}

TEST_F(UndoMenu, EnabledWhileThereIsAStepAndTakingOneBackToTheOpenedSheetLeavesItUnchanged) {
  Open();
  // Opening a file leaves both items disabled.
  EXPECT_EQ(Enabled(), std::make_pair(false, false));
  const Image opened = program.sheet.picMain_Dump.picture();
  DeleteFirst();
  EXPECT_EQ(Enabled(), std::make_pair(true, false));
  Undo()->trigger();
  // Taking back the only step leaves nothing to undo and one step to redo. It also restores the
  // count, the picture and the Dirty flag as they were when the sheet was opened.
  EXPECT_EQ(Enabled(), std::make_pair(false, true));
  EXPECT_EQ(program.state.catalogue.Count(), 3);
  EXPECT_EQ(program.sheet.picMain_Dump.picture(), opened);
  EXPECT_EQ(program.state.Dirty, kNo);
  EXPECT_TRUE(menu().Files().MayDiscardChanges());
  // The check passes when no message was shown, or when the last one is not the overwrite
  // confirmation.
  EXPECT_TRUE(services.Messages().empty() || services.Messages().back().title != "上書き確認") << "closing asks nothing";
  Redo()->trigger();
  EXPECT_EQ(Enabled(), std::make_pair(true, false));
  EXPECT_EQ(program.state.catalogue.Count(), 2);
  EXPECT_EQ(program.state.Dirty, kYes);

  // After the redo Dirty is kYes, so opening asks about the changes, and No is queued for that
  // question.
  services.QueueAnswer(kAnswerNo);  // the changes are given up
  Open();
  EXPECT_EQ(Enabled(), std::make_pair(false, false)) << "opening starts a fresh history";
}

}  // namespace
}  // namespace moz
