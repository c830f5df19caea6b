/*
 * Tests the main window's menus: the menu tree and its captions, the File commands (new, open,
 * save, save as, export and recent catalogues), drag and drop, and the commands that open dialogs.
 * The Menus fixture starts the window as the program does, and in a SheetFixture folder it
 * composes and saves a catalogue "hero" of three pictures, which tests open, delete or copy.
 * ScriptedServices answers file dialogs and questions from queues, and OnModal handlers act inside
 * a named modal dialog while it is open, so each test sets its answers first and then triggers the
 * command. Export tests compare their files byte for byte with what the packer writes from the
 * same sheet once it is saved.
 */
#include "mainwin/main_menu.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QRadioButton>
#include <QUrl>
#include <QTimer>
#include <QtTest/QTest>
#include <algorithm>
#include <climits>
#include <filesystem>
#include <memory>

#include "catalogue/catalogue_file.h"
#include "catalogue/composition.h"
#include "catalogue/sheet_files.h"
#include "engine/sheet_export.h"
#include "mainwin/frmMain.h"
#include "mainwin/recent_files.h"
#include "pack/pack_job.h"
#include "platform/qt/qt_text.h"
#include "platform/staged_file.h"
#include "support/scripted_services.h"
#include "support/sprite_fixture.h"
#include "support/window_driver.h"

namespace moz {
namespace {

using test::ProcessEvents;
using test::ScriptedServices;
using Message = ScriptedServices::Message;

// The main window started as the program starts it, and a saved catalogue of three pictures
// ("hero") to open.
class Menus : public ::testing::Test {
 protected:
  // ClosingWithUnsavedChanges calls SetUp again for each case, so everything here must also work
  // when repeated.
  void SetUp() override {
    services.SetScreen({10000, 8000, 10, 10});
    window = std::make_unique<frmMain>(program, services);
    ASSERT_TRUE(window->Form_Load());
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // The start folder is the fixture's folder, so the help lookup and the relative paths of the
    // saved sheet resolve there.
    program.state.StartFolder = saved.dir.path() + "/";
    // Three pictures of 30 x 20 each. Tests later rely on positions such as picture 3 at (0, 20).
    saved.AddPicture(30, 20);
    saved.AddPicture(30, 20);
    saved.AddPicture(30, 20);
    Sheet_Make(saved.program);
    // CurrentFile holds the catalogue path without an extension. Cat_Save writes hero.Gat and
    // hero.Bmp beside it.
    saved.program.state.CurrentFile = saved.dir.File("hero");
    ASSERT_TRUE(Cat_Save(saved.program));
  }

  MainMenu& menu() { return window->Menu(); }
  QAction* ExportItem() const { return window->findChild<QAction*>(QStringLiteral("mnuFileExport")); }
  QString Caption() const { return window->windowTitle(); }
  // Menu(index) is null for the settings entry at index 2, a plain item on the bar, so its enabled
  // state is read from mnuMain item 2 instead.
  bool MenuEnabled(int index) { return menu().Menu(index) ? menu().Menu(index)->isEnabled() : SettingsEnabled(); }
  bool SettingsEnabled() { return menu().Item(QStringLiteral("mnuMain"), 2)->isEnabled(); }

  void OpenHero() {
    // The file is queued before the click because the open dialog takes its answer from the queue.
    services.QueueOpenFiles({saved.dir.File("hero.Gat")});
    menu().Files().mnuFile_Click(kFileOpen);
  }

  test::SheetFixture saved;
  ScriptedServices services;
  Program program{services};
  std::unique_ptr<frmMain> window;
};

TEST_F(Menus, TreeCaptionsShortcutsAndStartState) {
  struct Item {
    const char* array;
    int index;
    const char* caption;
    const char* shortcut;
  };
  // Items absent from this list, such as mnuFile 2, mnuFile 5 and mnuHelp 1, are not checked for
  // captions. Two of them are tested as separators below.
  const std::vector<Item> items = {
      {"mnuFile", 0, "新規ﾌｧｲﾙ作成(&N)", ""},           {"mnuFile", 1, "既存ﾌｧｲﾙの読み込み(&O)...", "Ctrl+O"},
      {"mnuFile", 3, "ﾌｧｲﾙの上書き保存(&S)", "Ctrl+S"}, {"mnuFile", 4, "名前を付けてﾌｧｲﾙの保存(&A)...", "Ctrl+A"},
      {"mnuFile", 6, "終了(&X)", ""},                   {"mnuEdit", 0, "ﾋﾞｯﾄﾏｯﾌﾟの追加(&A)", ""},
      {"mnuEdit", 1, "ﾋﾞｯﾄﾏｯﾌﾟの挿入(&I)", ""},         {"mnuEdit", 2, "ﾋﾞｯﾄﾏｯﾌﾟの変更(&R)", ""},
      {"mnuEdit", 3, "ﾋﾞｯﾄﾏｯﾌﾟの削除(&D)", ""},         {"mnuMain", 2, "設定(&S)", ""},
      {"mnuDisp", 0, "選択している画像情報を表示(S)", ""}, {"mnuDisp", 1, "全ての画像情報を表示(&A)", ""},
      {"mnuTool", 0, "マスクファイルの表示(&M)", ""},   {"mnuTool", 1, "アニメーションチェック(&A)", ""},
      {"mnuTool", 2, "選択画像の等分割(&S)", ""},       {"mnuSearch", 0, "名称による検索(&N)", ""},
      {"mnuSearch", 1, "No.による検索(&I)", ""},        {"mnuHelp", 0, "操作説明(&H)", ""},
      {"mnuHelp", 2, "ﾊﾞｰｼﾞｮﾝ情報(&V)", ""},           {"mnuView", 0, "拡大(&Z)", "Ctrl++"},
      {"mnuView", 1, "縮小(&U)", "Ctrl+-"},             {"mnuView", 2, "等倍(&1)", "Ctrl+0"},
  };
  for (const Item& item : items) {
    QAction* action = menu().Item(QString::fromLatin1(item.array), item.index);
    ASSERT_NE(action, nullptr) << item.array << item.index;
    EXPECT_EQ(action->text(), QString::fromUtf8(item.caption));
    EXPECT_EQ(action->shortcut().toString(), QString::fromLatin1(item.shortcut)) << item.caption;
  }
  EXPECT_TRUE(menu().Item(QStringLiteral("mnuFile"), 2)->isSeparator());
  EXPECT_TRUE(menu().Item(QStringLiteral("mnuHelp"), 1)->isSeparator());

  // The view menu, an addition, between Search and Help.
  const std::vector<const char*> tops = {"ﾌｧｲﾙ(&F)", "編集(&E)", "設定(&S)", "画像情報表示(&D)", "ツール(&T)", "検索(&K)", "表示(&V)", "ﾍﾙﾌﾟ(&H)"};
  const QList<QAction*> bar = window->menuBar()->actions();
  // Eight entries on the bar, with the view menu seventh (index 6).
  ASSERT_EQ(bar.size(), 8);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(bar[i]->text(), QString::fromUtf8(tops[static_cast<size_t>(i)]));
  EXPECT_TRUE(bar[6]->isEnabled());
  // Zoom in answers to two key sequences, so it also works where + needs Shift.
  EXPECT_EQ(menu().Item(QStringLiteral("mnuView"), 0)->shortcuts(),
            (QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl++")), QKeySequence(QStringLiteral("Ctrl+="))}));
  // On the title screen only File (0) and View (6) are enabled.
  EXPECT_EQ((std::vector<bool>{MenuEnabled(0), MenuEnabled(1), MenuEnabled(2), MenuEnabled(3), MenuEnabled(4),
                               MenuEnabled(5), MenuEnabled(6)}),
            (std::vector<bool>{true, false, false, false, false, false, true}));
  EXPECT_FALSE(menu().Item(QStringLiteral("mnuFile"), 3)->isEnabled());
  EXPECT_FALSE(menu().Item(QStringLiteral("mnuFile"), 4)->isEnabled());

  // The export comes right after Save as, outside the specified items, and starts disabled.
  const QList<QAction*> file = menu().Menu(0)->actions();
  // Seven specified File items plus the export make eight actions.
  const qsizetype save_as = file.indexOf(menu().Item(QStringLiteral("mnuFile"), kFileSaveAs));
  ASSERT_EQ(file.size(), 8);
  EXPECT_EQ(file[save_as + 1], ExportItem());
  EXPECT_EQ(ExportItem()->text(), QStringLiteral("PNG+データで書き出し(&P)..."));
  EXPECT_TRUE(ExportItem()->shortcut().isEmpty());
  EXPECT_FALSE(ExportItem()->isEnabled());
}

// A successful open records the name without extension, puts it in the caption, selects picture 1,
// shows the sheet, stops Timer1 and enables every menu and the save and export items.
TEST_F(Menus, OpeningShowsTheSheetAndEnablesTheMenus) {
  OpenHero();
  EXPECT_EQ(program.state.CurrentFile, saved.dir.File("hero"));
  EXPECT_EQ(Caption(), moz::Caption(ToQt(saved.dir.File("hero"))));
  EXPECT_EQ(program.state.catalogue.Count(), 3);
  EXPECT_EQ(program.state.selection.numbers(), std::vector<int32_t>{1});
  EXPECT_TRUE(program.sheet.picMain.Visible());
  EXPECT_FALSE(window->Timer1->isActive());
  for (int i = 0; i <= 6; ++i) EXPECT_TRUE(MenuEnabled(i)) << i;
  EXPECT_TRUE(menu().Item(QStringLiteral("mnuFile"), 3)->isEnabled());
  EXPECT_TRUE(ExportItem()->isEnabled());
  // The filter is written as label|pattern pairs.
  ASSERT_EQ(services.OpenRequests().size(), 1u);
  EXPECT_EQ(services.OpenRequests()[0].title, "既存ファイルの読み込み");
  EXPECT_EQ(services.OpenRequests()[0].filter, "画像情報ﾌｧｲﾙ(*.Gat)|*.Gat");
}

// The copy other.Gat has no other.Bmp beside it, so opening it must fail and leave hero loaded.
TEST_F(Menus, OpeningWithoutItsBitmapChangesNothing) {
  OpenHero();
  RemoveFile(saved.dir.File("hero.Bmp"));
  const std::string other = saved.dir.File("other");
  ASSERT_TRUE(WriteFileAtomically(other + ".Gat", ReadWholeFile(saved.dir.File("hero.Gat")).value()));
  services.QueueOpenFiles({other + ".Gat"});
  menu().Files().mnuFile_Click(kFileOpen);
  EXPECT_EQ(services.Messages().back(), (Message{"ＢＭＰ画像ファイルがありません！", kMsgExclamation, "BMP画像ﾌｧｲﾙなし"}));
  EXPECT_EQ(program.state.CurrentFile, saved.dir.File("hero"));
  EXPECT_EQ(Caption(), moz::Caption(ToQt(saved.dir.File("hero"))));
}

// As a catalogue named on the command line: the file that is missing is the one reported.
TEST_F(Menus, OpeningACatalogueThatDoesNotExistNamesIt) {
  OpenHero();
  const std::string missing = saved.dir.File("nosuch.Gat");
  // OpenCatalogue returns false and names the missing path itself in the message.
  EXPECT_FALSE(menu().Files().OpenCatalogue(missing));
  EXPECT_EQ(services.Messages().back(),
            (Message{"画像情報ファイル「" + missing + "」がありません！", kMsgExclamation, "画像情報ﾌｧｲﾙなし"}));
  EXPECT_EQ(program.state.CurrentFile, saved.dir.File("hero"));
}

TEST_F(Menus, SaveWritesWithoutAskingAndSaveAsTakesTheTypedName) {
  OpenHero();
  // Save writes again under the current name without a dialog, which the reappearing hero.Gat
  // proves.
  RemoveFile(saved.dir.File("hero.Gat"));
  menu().Files().mnuFile_Click(kFileSave);
  EXPECT_TRUE(FileExists(saved.dir.File("hero.Gat")));
  EXPECT_TRUE(services.SaveRequests().empty());

  // The dialog gives the name with its default extension when none was typed.
  services.QueueSaveFile(saved.dir.File("copy.Gat"));
  menu().Files().mnuFile_Click(kFileSaveAs);
  ASSERT_EQ(services.SaveRequests().size(), 1u);
  const FileDialogRequest& request = services.SaveRequests()[0];
  EXPECT_EQ(request.title, "名前を付けてファイル保存");
  // Unlike the open filter, the save filter ends with a bar.
  EXPECT_EQ(request.filter, "画像情報ﾌｧｲﾙ(*.Gat)|*.Gat|");
  EXPECT_TRUE(request.confirm_overwrite);
  EXPECT_EQ(request.default_extension, "Gat");
  EXPECT_EQ(program.state.CurrentFile, saved.dir.File("copy"));
  EXPECT_EQ(Caption(), moz::Caption(ToQt(saved.dir.File("copy"))));
  // Save as also writes the bitmap beside the new name.
  EXPECT_TRUE(FileExists(saved.dir.File("copy.Bmp")));
}

// An older copy beside the saved sheet, spelt as another system spells it.
TEST_F(Menus, TheCatalogueChosenIsTheOneOpenedAndSavedAgain) {
  // A one-picture catalogue is copied in as hero.gat and hero.bmp, next to the three-picture
  // hero.Gat.
  test::SheetFixture older;
  older.program.state.CurrentFile = older.dir.File("old");
  older.AddPicture(10, 10);
  Sheet_Make(older.program);
  ASSERT_TRUE(Cat_Save(older.program));
  ASSERT_TRUE(WriteFileAtomically(saved.dir.File("hero.gat"), ReadWholeFile(older.dir.File("old.Gat")).value()));
  ASSERT_TRUE(WriteFileAtomically(saved.dir.File("hero.bmp"), ReadWholeFile(older.dir.File("old.Bmp")).value()));
  const std::vector<uint8_t> newer = ReadWholeFile(saved.dir.File("hero.Gat")).value();

  services.QueueOpenFiles({saved.dir.File("hero.gat")});
  menu().Files().mnuFile_Click(kFileOpen);
  // One picture shows that the lower-case file was read, not hero.Gat.
  EXPECT_EQ(program.state.catalogue.Count(), 1);
  program.state.Dirty = kYes;
  menu().Files().mnuFile_Click(kFileSave);
  // Saving writes back to the spelling that was opened, so hero.Gat keeps its bytes.
  EXPECT_EQ(ReadWholeFile(saved.dir.File("hero.Gat")), newer) << "the catalogue not chosen";
  EXPECT_EQ(DecodeCatalogue(ReadWholeFile(saved.dir.File("hero.gat")).value()).contents.records.size(), 1u);

  // Save As writes the catalogue in the letter case typed.
  services.QueueSaveFile(saved.dir.File("copy.gat"));
  menu().Files().mnuFile_Click(kFileSaveAs);
  // The catalogue keeps the typed letter case, while the bitmap beside it still uses the .Bmp
  // spelling.
  EXPECT_TRUE(FileExists(saved.dir.File("copy.gat")));
  EXPECT_FALSE(FileExists(saved.dir.File("copy.Gat")));
  EXPECT_TRUE(FileExists(saved.dir.File("copy.Bmp")));
}

TEST_F(Menus, SaveAsThatFailsKeepsTheOldNameAndTheChanges) {
  OpenHero();
  program.state.Dirty = kYes;
  // A folder that does not exist makes the save fail. The name, caption and unsaved state must all
  // stay as they were.
  services.QueueSaveFile(saved.dir.File("no/such/folder/copy.Gat"));
  menu().Files().mnuFile_Click(kFileSaveAs);
  EXPECT_EQ(program.state.CurrentFile, saved.dir.File("hero"));
  EXPECT_EQ(Caption(), moz::Caption(ToQt(saved.dir.File("hero"))));
  EXPECT_EQ(program.state.Dirty, kYes);
  EXPECT_EQ(services.Messages().back().title, "保存エラー");
}

TEST_F(Menus, ClosingWithUnsavedChanges) {
  struct Case {
    const char* name;
    int answer;
    std::string save_as;  // the save dialog's answer, for a sheet without a name
    bool named;
    bool closes;
    bool saved;
  };
  // Each case gives the answer to the question, the name the save dialog returns (empty means
  // cancelled), whether the sheet has a name, and whether the window closes and a file gets
  // written.
  const std::vector<Case> cases = {
      {"No closes without saving", kAnswerNo, "", true, true, false},
      {"Cancel keeps the window open", kAnswerCancel, "", true, false, false},
      {"Yes saves and closes", kAnswerYes, "", true, true, true},
      {"Yes on a new sheet with the dialog cancelled stays open", kAnswerYes, "", false, false, false},
      {"Yes on a new sheet with a name saves and closes", kAnswerYes, "named.Gat", false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    OpenHero();
    // Clearing CurrentFile turns the sheet into one without a name, so Yes has to ask for a file.
    if (!c.named) program.state.CurrentFile.clear();
    program.state.Dirty = kYes;
    // Removing hero.Gat means the file exists afterwards only if closing saved it.
    RemoveFile(saved.dir.File("hero.Gat"));
    services.QueueAnswer(c.answer);
    // The log is cleared so that only the writes made while closing are counted.
    services.Memory().ClearLog();
    if (!c.save_as.empty()) services.QueueSaveFile(saved.dir.File(c.save_as));
    const bool closed = window->close();
    EXPECT_EQ(closed, c.closes);
    const Message& asked = services.Messages().back();
    EXPECT_EQ(asked, (Message{"この画像情報は変更されています。上書きしていいですか？", kMsgYesNoCancelQuestion, "上書き確認"}));
    EXPECT_EQ(FileExists(saved.dir.File(c.named ? "hero.Gat" : "named.Gat")), c.saved);
    if (!c.named && c.answer == kAnswerYes) {
      EXPECT_EQ(services.SaveRequests().back().title, "新規ファイルに保存");
    }
    // A save under a new name also puts it first among the recent catalogues.
    const auto writes = services.Memory().Writes();
    // Recent_File keys are left out because a save under a new name writes them as well. What
    // remains is twelve settings plus the zoom.
    const auto window_keys = std::count_if(writes.begin(), writes.end(), [](const auto& w) { return !w.first.starts_with("Recent_File_"); });
    EXPECT_EQ(window_keys, c.closes ? 13 : 0) << "the twelve settings and the zoom are written on closing";
    // Destroys this case's window so the next SetUp starts a fresh one.
    window.reset();
  }
}

TEST_F(Menus, CommandsCheckTheCatalogueFirst) {
  struct Case {
    const char* name;
    std::function<void(MainMenu&)> run;
    int pictures;
    std::vector<int32_t> selected;
    Message message;
  };
  // Every case expects its check to fail with a message before any dialog or mode is set.
  const Message no_show{"画像がないので表示できません！", kMsgExclamation, "表示エラー"};
  const std::vector<Case> cases = {
      {"selected info, empty", [](MainMenu& m) { m.mnuDisp_Click(0); }, 0, {}, no_show},
      {"all info, empty", [](MainMenu& m) { m.mnuDisp_Click(1); }, 0, {}, no_show},
      {"selected info, nothing selected", [](MainMenu& m) { m.mnuDisp_Click(0); }, 3, {},
       {"画像を選択して下さい！", kMsgExclamation, "画像選択エラー"}},
      {"mask, empty", [](MainMenu& m) { m.mnuTool_Click(0); }, 0, {},
       {"画像がないので表示できません！", kMsgExclamation, "マスクファイル表示エラー"}},
      {"animation, empty", [](MainMenu& m) { m.mnuTool_Click(1); }, 0, {},
       {"画像がないので作成できません！", kMsgExclamation, "アニメーションチェックエラー"}},
      {"animation, one selected", [](MainMenu& m) { m.mnuTool_Click(1); }, 3, {2},
       {"アニメーションする画像を２つ以上選択して下さい！", kMsgExclamation, "アニメーションチェックエラー"}},
      {"split, empty", [](MainMenu& m) { m.mnuTool_Click(2); }, 0, {},
       {"画像がないので作成できません！", kMsgExclamation, "等分割エラー"}},
      {"split, two selected", [](MainMenu& m) { m.mnuTool_Click(2); }, 3, {1, 2},
       {"選択画像は１つしか選択できません！", kMsgExclamation, "等分割エラー"}},
      {"split, none selected", [](MainMenu& m) { m.mnuTool_Click(2); }, 3, {},
       {"選択画像は１つしか選択できません！", kMsgExclamation, "等分割エラー"}},
      {"search by name, empty", [](MainMenu& m) { m.mnuSearch_Click(0); }, 0, {},
       {"画像がないので検索できません！", kMsgExclamation, "検索エラー"}},
      {"search by number, empty", [](MainMenu& m) { m.mnuSearch_Click(1); }, 0, {},
       {"画像がないので検索できません！", kMsgExclamation, "検索エラー"}},
      {"PNG+JSON export, empty", [](MainMenu& m) { m.Files().ExportPngAndJson(); }, 0, {},
       {"画像がないので書き出せません！", kMsgExclamation, "書き出しエラー"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Resizing to 0 or 3 default records is enough for the count checks. The selection is then
    // rebuilt from the case.
    program.state.catalogue.records().resize(static_cast<size_t>(c.pictures));
    program.state.selection.Clear();
    for (int32_t n : c.selected) program.state.selection.Append(n);
    // A mode no command sets proves that each check returned before assigning DialogMode.
    program.state.DialogMode = "unchanged";
    c.run(menu());
    EXPECT_EQ(services.Messages().back(), c.message);
    EXPECT_EQ(program.state.DialogMode, "unchanged");
    EXPECT_EQ(program.state.selection.numbers(), c.selected);
  }
}

TEST_F(Menus, TheAnimationCheckOpensOnTwoSelectedPicturesFromTheStart) {
  OpenHero();
  program.state.selection.Clear();
  program.state.selection.Append(3);
  program.state.selection.Append(1);
  program.state.FrameNo = 5;
  std::string mode;
  int32_t frame = -1;
  // The handler runs while the dialog is open, so it sees the mode and frame the command set
  // beforehand: "AN" and frame 0, whatever FrameNo was before.
  services.OnModal(QStringLiteral("frmAnime"), [&](QDialog&) {
    mode = program.state.DialogMode;
    frame = program.state.FrameNo;
  });
  menu().mnuTool_Click(1);
  EXPECT_EQ(services.ModalWindows(), std::vector<QString>{QStringLiteral("frmAnime")});
  EXPECT_EQ(mode, "AN");
  EXPECT_EQ(frame, 0);
  EXPECT_TRUE(services.Messages().empty());
}

// Sends a drag of `urls` onto the window, then the drop if the drag was taken; whether it was.
bool DropOn(QWidget& window, const QList<QUrl>& urls) {
  // The events are sent synchronously and read data from this local QMimeData. The drop is sent
  // only when the enter event was accepted.
  QMimeData data;
  data.setUrls(urls);
  const QPoint centre = window.rect().center();
  QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &enter);
  if (!enter.isAccepted()) return false;
  QDropEvent drop(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &drop);
  return drop.isAccepted();
}

QUrl LocalUrl(const std::string& path) { return QUrl::fromLocalFile(ToQt(path)); }

TEST_F(Menus, DroppedFilesAreAddedInTheDroppedOrderAsTheAddCommandAddsThem) {
  // Two pictures in reverse order, with a folder and a remote address between them.
  const QList<QUrl> dropped = {LocalUrl(saved.dir.File("p3.bmp")), LocalUrl(saved.dir.path()),
                               QUrl(QStringLiteral("https://example.com/p2.bmp")), LocalUrl(saved.dir.File("p1.bmp"))};
  // A remote address and a local file that does not exist give nothing to take, so the drag is
  // refused at enter.
  EXPECT_FALSE(DropOn(*window, {QUrl(QStringLiteral("https://example.com/p2.bmp")), LocalUrl(saved.dir.File("missing.bmp"))}))
      << "nothing of this machine";
  // On the title screen the drop is taken but only answered with a message, and no sheet appears.
  ASSERT_TRUE(DropOn(*window, dropped)) << "the title screen takes no pictures, and says so";
  EXPECT_FALSE(program.sheet.picMain.Visible());
  EXPECT_EQ(services.Messages().back().title, "ドロップエラー");
  EXPECT_TRUE(services.Messages().back().text.starts_with("まだシートがありません。"));

  OpenHero();
  program.state.selection.SelectOnly(2);
  const std::string text = saved.dir.File("notes.txt");
  // A three-byte text file, which is not a picture.
  ASSERT_TRUE(WriteFileAtomically(text, std::vector<uint8_t>{'B', 'o', 'b'}));
  struct Refused {
    const char* what;
    QList<QUrl> urls;
    const char* message;
  };
  const Refused refused[] = {
      {"a folder", {LocalUrl(saved.dir.path()), LocalUrl(saved.dir.File("missing.bmp"))},
       "フォルダは追加できません。フォルダの中の画像ファイルをドロップして下さい！"},
      {"no picture among the files", {LocalUrl(text), LocalUrl(saved.dir.path())},
       "ドロップしたファイルには、読み込める画像（BMP・PNG）がありません！"},
  };
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.what);
    // These drops are accepted but refused with a message, adding nothing and leaving the sheet
    // unchanged.
    EXPECT_TRUE(DropOn(*window, r.urls));
    EXPECT_EQ(services.Messages().back(), (Message{r.message, kMsgExclamation, "ドロップエラー"}));
    EXPECT_EQ(program.state.catalogue.Count(), 3);
    EXPECT_EQ(program.state.Dirty, kNo);
  }
  ASSERT_TRUE(DropOn(*window, dropped));
  std::vector<std::string> files;
  for (const ImageRecord& r : program.state.catalogue.records()) files.push_back(r.FileName);
  // The first three are hero's own pictures. The drop appends p3 then p1 in the dropped order,
  // with the folder and the remote entry adding nothing.
  EXPECT_EQ(files, (std::vector<std::string>{saved.dir.File("p1.bmp"), saved.dir.File("p2.bmp"), saved.dir.File("p3.bmp"),
                                             saved.dir.File("p3.bmp"), saved.dir.File("p1.bmp")}));
  // The selection's first entry is 5, the last picture added.
  EXPECT_EQ(program.state.selection.First(), 5);
  // Packed on the saved sheet, 60 wide: beside the third picture, then on a row of its own.
  EXPECT_EQ((std::array{program.state.catalogue[4].X, program.state.catalogue[4].Y}), (std::array{30, 20}));
  EXPECT_EQ((std::array{program.state.catalogue[5].X, program.state.catalogue[5].Y}), (std::array{0, 40}));
  EXPECT_EQ(program.state.Dirty, kYes);
  EXPECT_EQ(services.OpenRequests().size(), 1u) << "no dialog beyond the one that opened the catalogue";
}

// The File menu's captions from the first item to the last, separators as "-".
// The names of the files in `folder`, sorted.
std::vector<std::string> FileNamesIn(const std::string& folder) {
  std::vector<std::string> names;
  // The names are sorted because directory iteration has no fixed order.
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<QString> FileMenuCaptions(MainMenu& menu) {
  std::vector<QString> captions;
  // The export and any recent items are included, in menu order.
  for (const QAction* action : menu.Menu(0)->actions()) captions.push_back(action->isSeparator() ? "-" : action->text());
  return captions;
}

// Chooses the recent catalogue `index` from the File menu.
void ChooseRecent(MainMenu& menu, int index) {
  // The index counts from 0, so index 1 is the item captioned "&2".
  menu.Item(QStringLiteral("mnuRecent"), index)->trigger();
  ProcessEvents();
}

TEST_F(Menus, RecentCataloguesComeBeforeExitNewestFirstWithTheirNumbers) {
  // With no recent catalogue there is no recent separator either.
  const std::vector<QString> spec_menu = FileMenuCaptions(menu());
  ASSERT_EQ(spec_menu.size(), 8u) << "none yet: the menu as it always was, with the export after Save as";

  OpenHero();
  // An ampersand in the name tests escaping: the caption doubles it so it is not read as an access
  // key, while the store keeps it single.
  services.QueueSaveFile(saved.dir.File("R&D.Gat"));
  menu().Files().mnuFile_Click(kFileSaveAs);
  // The recent items, newest first and numbered, sit between the earlier items and Exit, followed
  // by their own separator.
  std::vector<QString> expected(spec_menu.begin(), spec_menu.end() - 1);
  expected.insert(expected.end(), {"&1 " + ToQt(saved.dir.File("R&&D.Gat")), "&2 " + ToQt(saved.dir.File("hero.Gat")), "-",
                                   spec_menu.back()});
  EXPECT_EQ(FileMenuCaptions(menu()), expected);
  EXPECT_EQ(services.Memory().Value("Recent_File_1"), saved.dir.File("R&D.Gat"));
  EXPECT_EQ(services.Memory().Value("Recent_File_2"), saved.dir.File("hero.Gat"));
  EXPECT_EQ(services.Memory().Value("Recent_File_3"), "");

  // Opening the second entry (hero) moves it to first place and pushes R&D to second.
  ChooseRecent(menu(), 1);
  EXPECT_EQ(program.state.CurrentFile, saved.dir.File("hero"));
  EXPECT_EQ(services.Memory().Value("Recent_File_1"), saved.dir.File("hero.Gat"));
  EXPECT_EQ(menu().Item(QStringLiteral("mnuRecent"), 1)->text(), "&2 " + ToQt(saved.dir.File("R&&D.Gat")));
  EXPECT_EQ(services.OpenRequests().size(), 1u) << "no open dialog for a recent catalogue";
}

TEST_F(Menus, TheFileMenusAccessKeysStayDistinctWithEveryRecentCatalogue) {
  // kMost entries, one per key, fill the list.
  for (size_t n = 1; n <= RecentFiles::kMost; ++n) {
    services.Memory().Preset(RecentFileKey(n), saved.dir.File("sheet" + std::to_string(n) + ".Gat"));
  }
  menu().Files().ReadRecentFiles();
  std::vector<QString> keys;
  for (const QAction* action : menu().Menu(0)->actions()) {
    if (!action->isSeparator()) keys.push_back(QKeySequence::mnemonic(action->text()).toString());
  }
  // Five specified items with text, the export and kMost recent items. Each access key must appear
  // exactly once.
  ASSERT_EQ(keys.size(), 5u + 1u + RecentFiles::kMost) << "the specified items, the export and the recent catalogues";
  for (const QString& key : keys) EXPECT_EQ(std::count(keys.begin(), keys.end(), key), 1) << key.toStdString();
}

// A path as long as a path can be is shortened in the middle, with its whole in the item's tip;
// an entry longer than any path (16 MiB in a settings file edited by hand) is left out.
TEST_F(Menus, ALongRecentCatalogueIsShortenedInTheMiddleAndWhatNoPathCanBeIsLeftOut) {
  // "folder_/" is 8 characters. Segments are added while one more segment plus the name would
  // still fit under PATH_MAX, and the name is appended last.
  const std::string name = "/R&D.Gat";
  std::string longest = saved.dir.path() + "/";
  while (longest.size() + 8 + name.size() < PATH_MAX) longest += "folder_/";
  longest += name.substr(1);
  // 16 MiB of "x" is longer than any path can be, so this entry must be dropped on reading.
  services.Memory().Preset(RecentFileKey(1), std::string(size_t{16} << 20, 'x'));
  services.Memory().Preset(RecentFileKey(2), longest);
  menu().Files().ReadRecentFiles();

  const std::vector<QString> captions = FileMenuCaptions(menu());
  // Only the long path is listed: its item plus the separator.
  ASSERT_EQ(captions.size(), 8u + 2u) << "one recent catalogue and its separator";
  const QAction* item = menu().Item(QStringLiteral("mnuRecent"), 0);
  const QString caption = item->text();
  EXPECT_TRUE(caption.startsWith("&1 " + ToQt(saved.dir.path()))) << caption.toStdString();
  EXPECT_TRUE(caption.endsWith("/R&&D.Gat")) << caption.toStdString();
  EXPECT_TRUE(caption.contains(QChar(0x2026))) << "shortened with an ellipsis";
  const QFontMetrics metrics(menu().Menu(0)->font());
  // The shortened caption is at most 70 average character widths wide.
  EXPECT_LE(metrics.horizontalAdvance(caption), 70 * metrics.averageCharWidth());
  EXPECT_TRUE(menu().Menu(0)->toolTipsVisible());
  // The tip carries the whole path HTML-escaped, since the tip is shown as rich text.
  EXPECT_TRUE(item->toolTip().contains(ToQt(longest).toHtmlEscaped())) << "the whole path in its tip";
}

TEST_F(Menus, ARecentCatalogueAsksAboutUnsavedChangesFirst) {
  OpenHero();
  program.state.Dirty = kYes;
  services.QueueSaveFile(saved.dir.File("copy.Gat"));
  menu().Files().mnuFile_Click(kFileSaveAs);
  // Save as clears the unsaved state, so it is set again before the recent entry is chosen.
  program.state.Dirty = kYes;
  services.QueueAnswer(kAnswerCancel);
  // After the save as, entry 1 is hero. Cancel keeps copy open, and No then opens hero without
  // saving.
  ChooseRecent(menu(), 1);
  EXPECT_EQ(services.Messages().back().title, "上書き確認");
  EXPECT_EQ(program.state.CurrentFile, saved.dir.File("copy"));
  services.QueueAnswer(kAnswerNo);
  ChooseRecent(menu(), 1);
  EXPECT_EQ(program.state.CurrentFile, saved.dir.File("hero"));
}

TEST_F(Menus, ARecentCatalogueThatIsGoneIsReportedAndLeavesTheList) {
  OpenHero();
  const std::vector<QString> with_hero = FileMenuCaptions(menu());
  RemoveFile(saved.dir.File("hero.Gat"));
  // After one open, hero is the only recent entry, at index 0.
  ChooseRecent(menu(), 0);
  EXPECT_EQ(services.Messages().back(),
            (Message{"画像情報ファイル「" + saved.dir.File("hero.Gat") + "」がありません。最近使ったファイルの一覧から外します！",
                     kMsgExclamation, "ファイル読み込みエラー"}));
  EXPECT_EQ(FileMenuCaptions(menu()).size(), 8u) << "the specified items and the export, no recent catalogue";
  EXPECT_EQ(services.Memory().Value("Recent_File_1"), "");
  EXPECT_EQ(program.state.CurrentFile, saved.dir.File("hero")) << "the sheet shown stays";
}

TEST_F(Menus, ADroppedCatalogueOpensAsOpenDoesAlsoOnTheTitleScreen) {
  // A mixed-case extension is still recognised as a catalogue when dropped.
  std::filesystem::rename(saved.dir.File("hero.Gat"), saved.dir.File("hero.gAT"));
  ASSERT_TRUE(DropOn(*window, {LocalUrl(saved.dir.File("hero.gAT"))}));
  // Events are processed because the dropped catalogue may be opened after the drop returns.
  ProcessEvents();
  EXPECT_EQ(program.state.CurrentFile, saved.dir.File("hero"));
  EXPECT_TRUE(program.sheet.picMain.Visible());
  EXPECT_TRUE(services.Messages().empty());

  program.state.Dirty = kYes;
  services.QueueAnswer(kAnswerCancel);
  // One picture is removed so it is visible whether the cancelled drop reloaded hero.
  program.state.catalogue.records().pop_back();
  ASSERT_TRUE(DropOn(*window, {LocalUrl(saved.dir.File("hero.gAT"))}));
  ProcessEvents();
  EXPECT_EQ(services.Messages().back().title, "上書き確認");
  EXPECT_EQ(program.state.catalogue.Count(), 2) << "cancelled: the changed sheet stays";
}

TEST_F(Menus, PicturesDroppedWithACatalogueAreRefused) {
  OpenHero();
  struct Case {
    const char* name;
    QList<QUrl> urls;
    const char* text;
  };
  // Both drops are taken but refused with a message, adding no picture and opening nothing.
  const std::vector<Case> cases = {
      {"a picture and a catalogue", {LocalUrl(saved.dir.File("p1.bmp")), LocalUrl(saved.dir.File("hero.Gat"))},
       "画像情報ファイルと画像は一緒にドロップできません。どちらか一方だけをドロップして下さい！"},
      {"two catalogues", {LocalUrl(saved.dir.File("hero.Gat")), LocalUrl(saved.dir.File("hero.Gat"))},
       "画像情報ファイルは１つずつドロップして下さい！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    program.state.Dirty = kYes;
    ASSERT_TRUE(DropOn(*window, c.urls));
    ProcessEvents();
    EXPECT_EQ(services.Messages().back(), (Message{c.text, kMsgExclamation, "ドロップエラー"}));
    EXPECT_EQ(program.state.catalogue.Count(), 3) << "no picture added";
    EXPECT_EQ(program.state.Dirty, kYes) << "nothing opened";
  }
}

TEST_F(Menus, ACatalogueHandedOverOpensAsOpenDoesOnceNoWindowIsOpen) {
  OpenHero();
  program.state.Dirty = kYes;
  QDialog question;
  // An application-modal dialog of the program's own must hold back the handed-over catalogue
  // until it closes.
  question.setWindowModality(Qt::ApplicationModal);
  question.show();
  services.QueueAnswer(kAnswerNo);
  services.HandOver(saved.dir.File("hero.Gat"));
  ProcessEvents();
  EXPECT_EQ(program.state.Dirty, kYes) << "waits while a window of its own is open";
  question.close();
  // Waits long enough for the held-back hand-over to try again. No discards the changes and hero
  // is reopened, now saved.
  QTest::qWait(500);
  EXPECT_EQ(services.Messages().back().title, "上書き確認");
  EXPECT_EQ(program.state.Dirty, kNo);
  EXPECT_TRUE(window->isActiveWindow());
}

// Presses OK in the settings dialog after typing `width` as the sheet width, when given.
void AcceptSettings(ScriptedServices& services, const QString& width = {}) {
  // The handler types the width only when one is given, then presses OK, cmdNew(0).
  services.OnModal(QStringLiteral("frmNew"), [width](QDialog& w) {
    if (!width.isEmpty()) test::TypeInto(w, QStringLiteral("txtPic_Size_W"), width);
    test::Click(w, QStringLiteral("cmdNew(0)"));
  });
}

// New at width 120 asks for its first pictures at once, and picture 2 lands beside picture 1 at x
// 30.
TEST_F(Menus, NewAsksForTheFirstPicturesAtOnce) {
  AcceptSettings(services, QStringLiteral("120"));
  services.QueueOpenFiles({saved.dir.File("p1.bmp"), saved.dir.File("p2.bmp")});
  menu().Files().mnuFile_Click(kFileNew);
  EXPECT_EQ(Caption(), moz::Caption(QStringLiteral("新規")));
  EXPECT_EQ(program.state.catalogue.Count(), 2);
  EXPECT_EQ(program.state.catalogue[2].X, 30);
  EXPECT_EQ(program.sheet.picMain.Width(), 120);
  EXPECT_EQ(program.state.Dirty, kYes);
  EXPECT_EQ(services.OpenRequests().back().title, "追加画像ファイル設定");
  for (int i = 0; i <= 6; ++i) EXPECT_TRUE(MenuEnabled(i)) << i;
}

TEST_F(Menus, TheZoomStaysThroughNewAndOpen) {
  // Zooming in from 1 on the title screen gives 2, which the opened sheet and the caption's
  // percentage then show.
  window->ZoomIn();
  OpenHero();
  EXPECT_EQ(window->Zoom(), 2);
  EXPECT_EQ(window->picMain->Zoom(), 2);
  EXPECT_EQ(Caption(), moz::Caption(ToQt(saved.dir.File("hero"))) + QStringLiteral(" [200%]"));
  AcceptSettings(services);
  menu().Files().mnuFile_Click(kFileNew);
  EXPECT_EQ(Caption(), moz::Caption(QStringLiteral("新規")) + QStringLiteral(" [200%]"));
  EXPECT_EQ(window->picMain->Zoom(), 2);
}

TEST_F(Menus, NewWithTheFirstPicturesCancelledIsAnEmptySheet) {
  // No files are queued, so the first-pictures dialog is cancelled.
  AcceptSettings(services);
  menu().Files().mnuFile_Click(kFileNew);
  EXPECT_EQ(Caption(), moz::Caption(QStringLiteral("新規")));
  EXPECT_TRUE(program.sheet.picMain.Visible());
  // The empty sheet is zero high and unchanged, yet Save and the Edit menu are enabled.
  EXPECT_EQ(program.sheet.picMain.Height(), 0);
  EXPECT_EQ(program.state.Dirty, kNo);
  EXPECT_TRUE(program.state.CurrentFile.empty());
  EXPECT_TRUE(menu().Item(QStringLiteral("mnuFile"), kFileSave)->isEnabled());
  EXPECT_TRUE(MenuEnabled(1));
}

TEST_F(Menus, NewWithUnsavedChangesAndTheSaveDialogCancelledChangesNothing) {
  OpenHero();
  program.state.CurrentFile.clear();
  program.state.Dirty = kYes;
  // Yes on an unnamed sheet asks for a file. Nothing is queued, so that dialog is cancelled and
  // New stops before its settings dialog.
  services.QueueAnswer(kAnswerYes);
  menu().Files().mnuFile_Click(kFileNew);
  EXPECT_EQ(services.SaveRequests().back().title, "新規ファイルに保存");
  EXPECT_TRUE(services.ModalWindows().empty()) << "no settings dialog";
  EXPECT_EQ(program.state.catalogue.Count(), 3);
  EXPECT_EQ(program.state.Dirty, kYes);
}

TEST_F(Menus, NewWithTheSettingsCancelledChangesNothing) {
  OpenHero();
  // No handler is set for the settings dialog, so it is shown but not accepted, and nothing
  // changes.
  menu().Files().mnuFile_Click(kFileNew);
  ASSERT_EQ(services.ModalWindows().size(), 1u);
  EXPECT_EQ(program.state.catalogue.Count(), 3);
  EXPECT_EQ(program.state.CurrentFile, saved.dir.File("hero"));
}

// The export's page options answered with OK, after `fill` types or ticks what it wants.
void AcceptExportOptions(ScriptedServices& services, std::function<void(QDialog&)> fill = {}) {
  // The fill runs first, then OK (cmdOK) is pressed.
  services.OnModal(QStringLiteral("frmExport"), [fill](QDialog& w) {
    if (fill) fill(w);
    test::Click(w, QStringLiteral("cmdOK"));
  });
}

// Finds the named checkbox in the dialog and ticks it.
void Tick(QDialog& w, const char* box) { test::Child<QCheckBox>(w, QString::fromLatin1(box)).setChecked(true); }

// A new sheet wider than its pictures, not saved: the export writes what the packer writes from
// the sheet once it is saved, and leaves the sheet as it was.
TEST_F(Menus, ExportWritesWhatThePackerWritesFromTheSavedSheet) {
  AcceptExportOptions(services);
  AcceptSettings(services, QStringLiteral("120"));
  // The sheet is 120 wide, wider than three 30-pixel pictures need, so the export must use the
  // packer's layout, not the sheet's.
  services.QueueOpenFiles({saved.dir.File("p1.bmp"), saved.dir.File("p2.bmp"), saved.dir.File("p3.bmp")});
  menu().Files().mnuFile_Click(kFileNew);
  test::TempDir exported;
  services.QueueSaveFile(exported.File("sprites.png"));
  ExportItem()->trigger();
  ASSERT_EQ(services.SaveRequests().size(), 1u);
  const FileDialogRequest& request = services.SaveRequests()[0];
  EXPECT_EQ(request.title, "PNG+データで書き出し");
  EXPECT_EQ(request.filter, "PNG画像(*.png)|*.png|");
  EXPECT_EQ(request.default_extension, "png");
  EXPECT_TRUE(request.confirm_overwrite);
  // An unnamed sheet offers no file name.
  EXPECT_EQ(request.file_name, "") << "a sheet without a name";
  EXPECT_TRUE(services.Messages().empty());
  // The export writes no catalogue and leaves the sheet unsaved, unnamed and 120 wide.
  EXPECT_EQ(program.state.Dirty, kYes);
  EXPECT_TRUE(program.state.CurrentFile.empty());
  EXPECT_EQ(program.sheet.picMain.Width(), 120);
  const std::vector<uint8_t> json = ReadWholeFile(exported.File("sprites.json")).value_or(std::vector<uint8_t>{});
  // The data lists the three picture names under "p".
  EXPECT_NE(std::string(json.begin(), json.end()).find("\"p\": [\"p1\", \"p2\", \"p3\"]"), std::string::npos);

  services.QueueSaveFile(saved.dir.File("window.Gat"));
  menu().Files().mnuFile_Click(kFileSaveAs);
  test::TempDir packed;
  // The packer reads the catalogue just saved. Its PNG and JSON must equal the export's byte for
  // byte.
  const pack::FromRequest from{saved.dir.File("window.Gat"), packed.File("sprites.png"), packed.File("sprites.json")};
  const pack::PackResult result = pack::PackFrom(from);
  ASSERT_TRUE(result.ok) << result.errors.front();
  EXPECT_EQ(ReadWholeFile(exported.File("sprites.png")), ReadWholeFile(from.png));
  EXPECT_EQ(ReadWholeFile(exported.File("sprites.json")), ReadWholeFile(from.json));

  // A named sheet offers its own name in its own folder.
  ExportItem()->trigger();
  // Once the sheet is named, the dialog offers its folder and its name with .png.
  EXPECT_EQ(services.SaveRequests().back().folder, saved.dir.path());
  EXPECT_EQ(services.SaveRequests().back().file_name, "window.png");
}

// Every page option in the dialog: the export writes every page as the packer writes them from
// the saved sheet with the same options (rows as wide as the pictures reach, or pages of the
// largest size), and the options are there again next time.
TEST_F(Menus, ExportWithPageOptionsWritesWhatThePackerWritesWithThem) {
  struct Case {
    const char* max_size;  // typed into the dialog; empty: not ticked
    std::vector<std::string> files;
  };
  const Case cases[] = {
      {"", {"sprites.json", "sprites.png"}},
      // Three pictures of 30 x 20, 36 x 26 with their rings and padding: two rows on a page of 64.
      {"64", {"sprites-2.json", "sprites-2.png", "sprites.json", "sprites.png"}},
  };
  AcceptSettings(services, QStringLiteral("120"));
  services.QueueOpenFiles({saved.dir.File("p1.bmp"), saved.dir.File("p2.bmp"), saved.dir.File("p3.bmp")});
  menu().Files().mnuFile_Click(kFileNew);
  // Exported while the sheet is wider than its pictures, not saved.
  test::TempDir exported[std::size(cases)];
  for (size_t i = 0; i < std::size(cases); ++i) {
    const QString max_size = QString::fromLatin1(cases[i].max_size);
    AcceptExportOptions(services, [max_size](QDialog& w) {
      test::TypeInto(w, QStringLiteral("txtPadding"), QStringLiteral("2"));
      test::TypeInto(w, QStringLiteral("txtExtrude"), QStringLiteral("1"));
      Tick(w, "chkTrim");
      Tick(w, "chkPivot");
      test::TypeInto(w, QStringLiteral("txtPivot_X"), QStringLiteral("0.25"));
      // The max-size box is set either way, so a case without a page size does not inherit the
      // earlier case's tick.
      test::Child<QCheckBox>(w, QStringLiteral("chkMax_Size")).setChecked(!max_size.isEmpty());
      if (!max_size.isEmpty()) test::TypeInto(w, QStringLiteral("txtMax_Size"), max_size);
    });
    services.QueueSaveFile(exported[i].File("sprites.png"));
    ExportItem()->trigger();
  }
  EXPECT_TRUE(services.Messages().empty()) << services.Messages().front().text;

  services.QueueSaveFile(saved.dir.File("window.Gat"));
  menu().Files().mnuFile_Click(kFileSaveAs);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.max_size);
    EXPECT_EQ(FileNamesIn(exported[i].path()), c.files);
    test::TempDir packed;
    // These match what the dialog was given. Pivot Y is 1, its untouched default, and atoi of an
    // empty string gives 0, meaning no page limit.
    const EngineOptions options{.padding = 2, .extrude = 1, .trim = true, .pivot = Pivot{0.25, 1},
                                .max_size = std::atoi(c.max_size)};
    // The empty fourth field gives no path for that output, so the packer writes only the PNG and
    // the JSON.
    const pack::FromRequest from{saved.dir.File("window.Gat"), packed.File("sprites.png"), packed.File("sprites.json"),
                                 "", options};
    const pack::PackResult result = pack::PackFrom(from);
    ASSERT_TRUE(result.ok) << result.errors.front();
    for (const std::string& file : c.files) {
      EXPECT_EQ(ReadWholeFile(exported[i].File(file)), ReadWholeFile(packed.File(file))) << file;
    }
  }

  // Asked again, the dialog shows the last options; cancelled, nothing more is asked or written.
  std::vector<QString> shown;
  services.OnModal(QStringLiteral("frmExport"), [&shown](QDialog& w) {
    for (const char* field : {"txtPadding", "txtExtrude", "txtPivot_X", "txtPivot_Y", "txtMax_Size"}) {
      shown.push_back(test::TextOf(w, QString::fromLatin1(field)));
    }
    for (const char* box : {"chkTrim", "chkPivot", "chkMax_Size"}) {
      shown.push_back(test::Child<QCheckBox>(w, QString::fromLatin1(box)).isChecked() ? "on" : "off");
    }
    test::Click(w, QStringLiteral("cmdCancel"));
  });
  // The count of save requests before the cancelled export proves that cancelling asks for no
  // file.
  const size_t asked = services.SaveRequests().size();
  ExportItem()->trigger();
  // Five fields then three boxes. Max size 64 and its tick come from the last export.
  EXPECT_EQ(shown, (std::vector<QString>{"2", "1", "0.25", "1", "64", "on", "on", "on"}));
  EXPECT_EQ(services.SaveRequests().size(), asked) << "no file asked for";
}

// Each data format the dialog offers: the export writes the PNG pages and, beside them, what the
// packer writes from the saved sheet with the same options, times and animations included; the
// format is there again next time.
TEST_F(Menus, ExportInEachDataFormatWritesWhatThePackerWritesWithIt) {
  struct Case {
    int format;            // the option ticked
    const char* max_size;  // typed into the dialog; empty: not ticked
    std::vector<std::string> files;
  };
  // Pages of 64 hold two of the three pictures: the animation "p" lies across two pages.
  const Case cases[] = {
      {1, "", {"sprites.json", "sprites.png"}},
      {1, "64", {"sprites-2.json", "sprites-2.png", "sprites.json", "sprites.png"}},
      {2, "64", {"sprites-2.png", "sprites.png", "sprites.tres"}},
      {3, "", {"sprites.atlas", "sprites.png"}},
      {3, "64", {"sprites-2.png", "sprites.atlas", "sprites.png"}},
  };
  AcceptSettings(services, QStringLiteral("120"));
  services.QueueOpenFiles({saved.dir.File("p1.bmp"), saved.dir.File("p2.bmp"), saved.dir.File("p3.bmp")});
  menu().Files().mnuFile_Click(kFileNew);
  // A display time on one picture and a ping-pong play without looping for "p", so times and play
  // mode reach the data files.
  program.state.catalogue.records()[1].DisplayMs = 150;
  program.state.plays["p"] = AnimationPlay{PlayDirection::kPingpong, false};
  test::TempDir exported[std::size(cases)];
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const QString max_size = QString::fromLatin1(c.max_size);
    AcceptExportOptions(services, [&c, max_size](QDialog& w) {
      test::TypeInto(w, QStringLiteral("txtPadding"), QStringLiteral("2"));
      Tick(w, "chkTrim");
      test::Child<QCheckBox>(w, QStringLiteral("chkMax_Size")).setChecked(!max_size.isEmpty());
      if (!max_size.isEmpty()) test::TypeInto(w, QStringLiteral("txtMax_Size"), max_size);
      test::Child<QRadioButton>(w, QStringLiteral("optFormat(%1)").arg(c.format)).setChecked(true);
    });
    services.QueueSaveFile(exported[i].File("sprites.png"));
    const size_t messages = services.Messages().size();
    ExportItem()->trigger();
    // Only format 1 with pages warns that "p" spans pages. The other formats write it without a
    // message.
    const bool split = c.format == 1 && !max_size.isEmpty();
    ASSERT_EQ(services.Messages().size(), messages + (split ? 1 : 0)) << services.Messages().back().text;
    if (split) {
      EXPECT_EQ(services.Messages().back(),
                (Message{"アニメーション「p」はフレームが複数のページにまたがるため、タグ付きJSONに入れていません。"
                         "ページの大きさを広げると入ります！",
                         kMsgExclamation, "書き出し"}));
    }
  }

  services.QueueSaveFile(saved.dir.File("window.Gat"));
  menu().Files().mnuFile_Click(kFileSaveAs);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(std::to_string(c.format) + " " + c.max_size);
    EXPECT_EQ(FileNamesIn(exported[i].path()), c.files);
    test::TempDir packed;
    pack::FromRequest from{saved.dir.File("window.Gat"), packed.File("sprites.png"), "", "",
                           EngineOptions{.padding = 2, .extrude = 0, .trim = true, .pivot = {},
                                         .max_size = std::atoi(c.max_size)}};
    (c.format == 1 ? from.tags_json : c.format == 2 ? from.godot : from.atlas) =
        packed.File(c.format == 1 ? "sprites.json" : c.format == 2 ? "sprites.tres" : "sprites.atlas");
    const pack::PackResult result = pack::PackFrom(from);
    ASSERT_TRUE(result.ok) << result.errors.front();
    for (const std::string& file : c.files) {
      EXPECT_EQ(ReadWholeFile(exported[i].File(file)), ReadWholeFile(packed.File(file))) << file;
    }
  }
  const std::vector<uint8_t> tres = ReadWholeFile(exported[2].File("sprites.tres")).value_or(std::vector<uint8_t>{});
  const std::string frames(tres.begin(), tres.end());
  // The play set on "p" appears in the .tres as no looping.
  EXPECT_NE(frames.find("\"loop\": false,\n\"name\": \"p\""), std::string::npos) << "the way it plays: " << frames;

  int shown = -1;
  services.OnModal(QStringLiteral("frmExport"), [&shown](QDialog& w) {
    // The radio buttons are optFormat(0) to optFormat(kDataFormats - 1). The one left checked is
    // the last format used, 3.
    for (int i = 0; i < kDataFormats; ++i) {
      if (test::Child<QRadioButton>(w, QStringLiteral("optFormat(%1)").arg(i)).isChecked()) shown = i;
    }
    test::Click(w, QStringLiteral("cmdCancel"));
  });
  ExportItem()->trigger();
  EXPECT_EQ(shown, 3);
}

TEST_F(Menus, ExportOfAPictureLargerThanAPageNamesIt) {
  OpenHero();
  AcceptExportOptions(services, [](QDialog& w) {
    // Padding 20 on each side makes the 30 x 20 picture 70 x 60, which does not fit a 64-pixel
    // page.
    test::TypeInto(w, QStringLiteral("txtPadding"), QStringLiteral("20"));
    Tick(w, "chkMax_Size");
    test::TypeInto(w, QStringLiteral("txtMax_Size"), QStringLiteral("64"));
  });
  test::TempDir out;
  services.QueueSaveFile(out.File("sprites.png"));
  ExportItem()->trigger();
  ASSERT_EQ(services.Messages().size(), 1u);
  EXPECT_EQ(services.Messages()[0], (Message{"画像「p1」（No.1）は押し出しと余白を含めて 70 x 60 ピクセルになり、"
                                             "ページの一辺の最大 64 ピクセルに収まりません！",
                                             kMsgExclamation, "書き出しエラー"}));
  // The failing export leaves the chosen folder empty.
  EXPECT_TRUE(std::filesystem::is_empty(out.path()));
}

TEST_F(Menus, ExportThatFailsNamesTheFileAndChangesNothing) {
  AcceptExportOptions(services);
  OpenHero();
  test::TempDir out;
  // A folder named like the JSON companion, an unrelated earlier PNG, and a link to the sheet's
  // own catalogue.
  std::filesystem::create_directory(out.File("folder.json"));
  ASSERT_TRUE(WriteFileAtomically(out.File("earlier.png"), {1, 2, 3}));
  std::filesystem::create_symlink(saved.dir.File("hero.Gat"), out.File("hero.png"));
  const std::vector<uint8_t> catalogue = ReadWholeFile(saved.dir.File("hero.Gat")).value();
  const std::vector<uint8_t> bitmap = ReadWholeFile(saved.dir.File("hero.Bmp")).value();
  struct Case {
    std::string chosen;
    std::string named;
    std::string title;
  };
  // Each case is the chosen PNG, the text the message must contain, and the expected message
  // title.
  const Case cases[] = {
      {out.File("missing/sprites.png"), out.File("missing/sprites.png"), "保存エラー"},
      {out.File("folder.png"), out.File("folder.json"), "保存エラー"},
      {out.File("sprites.json"), "一緒に書き込む「" + out.File("sprites.json") + "」と同じファイル", "保存エラー"},
      // The sheet's own files are never written over, by name or through a link.
      {saved.dir.File("hero.Bmp"), "シートのファイル", "保存エラー"},
      {out.File("hero.png"), "シートのファイル", "保存エラー"},
      // A save of the sheet writes or removes its mask, whether it has one yet or not.
      {saved.dir.File("hero.msk"), "シートのファイル", "保存エラー"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    services.QueueSaveFile(c.chosen);
    ExportItem()->trigger();
    ASSERT_FALSE(services.Messages().empty());
    EXPECT_EQ(services.Messages().back().title, c.title);
    EXPECT_NE(services.Messages().back().text.find(c.named), std::string::npos) << services.Messages().back().text;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(out.path())) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    // After each failure the folder holds only what was there before, with nothing added or
    // replaced.
    EXPECT_EQ(names, (std::vector<std::string>{"earlier.png", "folder.json", "hero.png"}));
  }
  EXPECT_EQ(ReadWholeFile(out.File("earlier.png")), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(ReadWholeFile(saved.dir.File("hero.Gat")), catalogue);
  EXPECT_EQ(ReadWholeFile(saved.dir.File("hero.Bmp")), bitmap);
  // Nothing was written beside the sheet either.
  EXPECT_FALSE(FileExists(saved.dir.File("hero.json")));
}

TEST_F(Menus, SettingsRecomposeOnlyWhenTheSheetWidthOrBackgroundChanged) {
  OpenHero();
  const Image before = program.sheet.picMain_Dump.picture();
  AcceptSettings(services);
  menu().mnuMain_Click(2);
  // OK alone marks the sheet changed but does not compose it again.
  EXPECT_EQ(program.state.Dirty, kYes);
  EXPECT_EQ(program.sheet.picMain_Dump.picture(), before) << "not recomposed";

  AcceptSettings(services, QStringLiteral("40"));
  menu().mnuMain_Click(2);
  // At width 40 only one 30-pixel picture fits per row, so picture 2 moves to (0, 20).
  EXPECT_EQ(program.sheet.picMain.Width(), 40);
  EXPECT_EQ((std::array{program.state.catalogue[2].X, program.state.catalogue[2].Y}), (std::array{0, 20}))
      << "recomposed at the new width";
}

TEST_F(Menus, InformationOfAllPicturesSelectsThePictureChosenAlone) {
  struct Case {
    const char* button;
    std::vector<int32_t> selected;
  };
  const Case cases[] = {{"cmdDisp(0)", {1, 2}}, {"cmdDisp(1)", {3}}};
  OpenHero();
  program.state.selection.Append(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    services.OnModal(QStringLiteral("frmDisp"), [&](QDialog& w) {
      EXPECT_EQ(program.state.DialogMode, "A");
      // Control+End moves the grid to its last row, picture 3.
      QTest::keyClick(&test::Child<QWidget>(w, QStringLiteral("grdDisp")), Qt::Key_End, Qt::ControlModifier);
      test::Click(w, QString::fromLatin1(c.button));
    });
    menu().mnuDisp_Click(1);
    EXPECT_EQ(program.state.selection.numbers(), c.selected);
    // (0, 20) is picture 3's top-left corner, so it shows the selection colour only when picture 3
    // was selected alone.
    EXPECT_EQ(program.sheet.picMain.Point(0, 20) == program.state.settings.Pic_Sel_Color, c.selected == std::vector<int32_t>{3});
  }
}

TEST_F(Menus, InformationOfTheSelectedPicturesTakesNothingBack) {
  OpenHero();
  program.state.selection.Append(3);
  services.OnModal(QStringLiteral("frmDisp"), [&](QDialog& w) {
    // Shown for the selected pictures, the dialog hides its second button, so it cannot change the
    // selection.
    EXPECT_FALSE(test::Child<QWidget>(w, QStringLiteral("cmdDisp(1)")).isVisible());
  });
  menu().mnuDisp_Click(0);
  EXPECT_EQ(services.ModalWindows(), std::vector<QString>{QStringLiteral("frmDisp")});
  EXPECT_EQ(program.state.DialogMode, "S");
  EXPECT_EQ(program.state.selection.numbers(), (std::vector<int32_t>{1, 3}));
}

TEST_F(Menus, SearchSelectsEachHitAndOpensAgainUntilClosedWithoutOne) {
  OpenHero();
  const char* names[] = {"Walk01", "walk02", "Run01"};
  // Catalogue numbers start at 1. "01" matches Walk01 and Run01 but not walk02.
  for (int32_t n = 1; n <= 3; ++n) program.state.catalogue[n].Name = names[n - 1];
  program.state.SearchText = "left from an earlier search";
  std::vector<std::vector<int32_t>> selected_at_opening;
  std::vector<QString> text_at_opening;
  services.OnModal(QStringLiteral("frmSearch"), [&](QDialog& w) {
    selected_at_opening.push_back(program.state.selection.numbers());
    text_at_opening.push_back(test::Child<QLineEdit>(w, QStringLiteral("txtSearch")).text());
    // First opening: types "01" and searches from the start, selecting 1. Second: the next hit, 3.
    // Third: no further hit gives the message.
    switch (selected_at_opening.size()) {
      case 1:
        test::TypeInto(w, QStringLiteral("txtSearch"), QStringLiteral("01"));
        test::Click(w, QStringLiteral("cmdSearch(2)"));
        break;
      case 2: test::Click(w, QStringLiteral("cmdSearch(1)")); break;
      default: test::Click(w, QStringLiteral("cmdSearch(1)")); break;  // no match; then the close box
    }
  });
  menu().mnuSearch_Click(0);
  EXPECT_EQ(selected_at_opening, (std::vector<std::vector<int32_t>>{{1}, {1}, {3}}));
  // The old SearchText is not shown at the first opening. The typed text stays for later openings.
  EXPECT_EQ(text_at_opening, (std::vector<QString>{QString(), QStringLiteral("01"), QStringLiteral("01")}));
  EXPECT_EQ(services.Messages().back().text, "該当検索データはありません！");
  EXPECT_EQ(program.state.selection.numbers(), std::vector<int32_t>{3});
  EXPECT_EQ(program.sheet.picMain.Point(0, 20), program.state.settings.Pic_Sel_Color) << "picture 3 framed";
  EXPECT_NE(program.sheet.picMain.Point(0, 0), program.state.settings.Pic_Sel_Color) << "picture 1 no longer framed";
}

TEST_F(Menus, SearchByNumberSelectsTheHitAndEndsWithCancel) {
  OpenHero();
  int openings = 0;
  services.OnModal(QStringLiteral("frmSearch"), [&](QDialog& w) {
    if (++openings > 1) return test::Click(w, QStringLiteral("cmdSearch(0)"));
    // "2.5" as a number selects picture 2. At the second opening cmdSearch(0) ends the search with
    // DialogResult 0.
    test::TypeInto(w, QStringLiteral("txtSearch"), QStringLiteral("2.5"));
    test::Click(w, QStringLiteral("cmdSearch(2)"));
  });
  menu().mnuSearch_Click(1);
  EXPECT_EQ(openings, 2);
  EXPECT_EQ(program.state.DialogMode, "NO");
  EXPECT_EQ(program.state.selection.numbers(), std::vector<int32_t>{2});
  EXPECT_EQ(program.state.DialogResult, 0);
}

TEST_F(Menus, ToolsShowTheMaskAndSplitTheSelectedPicture) {
  OpenHero();
  menu().mnuTool_Click(0);
  EXPECT_EQ(services.ModalWindows().back(), "frmMaskDisp");
  EXPECT_EQ(program.state.DialogMode, "D");

  services.OnModal(QStringLiteral("frmMaskDisp"), [](QDialog& w) {
    // Picture 1 is 30 wide. Splitting it into 2 gives pieces p11 and p12, each 15 wide, with the
    // second at x 15 and the rest renumbered after them.
    test::TypeInto(w, QStringLiteral("txtSize_W"), QStringLiteral("2"));
    test::Click(w, QStringLiteral("cmdBunkatsu(0)"));
  });
  program.state.Dirty = kNo;
  menu().mnuTool_Click(2);
  std::vector<std::string> names;
  for (const ImageRecord& r : program.state.catalogue.records()) names.push_back(r.Name);
  EXPECT_EQ(names, (std::vector<std::string>{"p11", "p12", "p2", "p3"}));
  EXPECT_EQ(program.state.Dirty, kYes) << "the sheet was composed again";
  EXPECT_EQ(program.state.selection.numbers(), std::vector<int32_t>{1});
  const ImageRecord& second_piece = program.state.catalogue[2];
  EXPECT_EQ((std::array{second_piece.X, second_piece.Y, second_piece.Width}), (std::array{15, 0, 15}));
  // The composed sheet shows picture 1's colour at x 15, where the second piece now lies.
  EXPECT_EQ(program.sheet.picMain_Dump.picture().At(15, 0), test::PictureColour(1));
}

TEST_F(Menus, SettingsPickTheTransparentColourFromTheSheet) {
  OpenHero();
  services.OnModal(QStringLiteral("frmMaskDisp"), [](QDialog& w) {
    // (35, 5) lies inside picture 2, which spans x 30 to 59 and y 0 to 19.
    QTest::mousePress(&test::Child(w, QStringLiteral("picMaskDisp")), Qt::LeftButton, {}, QPoint(35, 5));
  });
  QString picked;
  services.OnModal(QStringLiteral("frmNew"), [&picked](QDialog& w) {
    test::Click(w, QStringLiteral("cmdMask_Back_Color2"));
    picked = test::Child<QLineEdit>(w, QStringLiteral("txtMask_Back_Color")).text();
  });
  menu().mnuMain_Click(2);
  EXPECT_EQ(picked, QString::number(test::PictureColour(2)));
  // The mask display opens from within the settings dialog, so it is recorded after it, and the
  // mode is "S" once both close.
  EXPECT_EQ(services.ModalWindows(), (std::vector<QString>{"frmNew", "frmMaskDisp"}));
  EXPECT_EQ(program.state.DialogMode, "S");
}

TEST_F(Menus, HelpOpensTheHelpFileOfTheStartFolder) {
  // Before the copy beside the program, as the test programs have one.
  ASSERT_TRUE(WriteFileAtomically(saved.dir.File("Mozaret.hlp"), std::vector<uint8_t>{'<', 'p', '>'}));
  // The help file is looked up in the start folder, which SetUp set to the fixture folder.
  menu().mnuHelp_Click(0);
  ASSERT_EQ(services.HelpRequests().size(), 1u);
  EXPECT_EQ(services.HelpRequests()[0], saved.dir.path() + "/Mozaret.hlp");
}

}  // namespace
}  // namespace moz
