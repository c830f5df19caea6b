/*
 * The main window's menu bar: it builds the top-level menus and their items, names every item by
 * its array and index so that Item can find it again by name, and sends each click to the handler
 * of its menu. File items go to the file commands in files_, which call back here to enable the
 * sheet menus, to run the settings dialog and to rebuild the recent catalogues. The history's
 * listener keeps Undo and Redo enabled only while there is a step to take. The other handlers
 * check their conditions with a message first, then set DialogMode before they open their window.
 */
#include "mainwin/main_menu.h"

#include <QAction>
#include <QFontMetrics>
#include <QMenu>
#include <QMenuBar>
#include <QTextDocument>

#include "anime/frmAnime.h"
#include "catalogue/composition.h"
#include "catalogue/dialog_results.h"
#include "catalogue/editing.h"
#include "decor/frmAbout.h"
#include "info/frmDisp.h"
#include "info/frmSearch.h"
#include "mainwin/frmMain.h"
#include "maskview/frmMaskDisp.h"
#include "platform/qt/qt_text.h"
#include "platform/shared_files.h"

namespace moz {

namespace {

// These values follow the order of the AddMenu calls, because AddMenu takes each menu's index from
// the size of top_; Settings holds a null entry in top_.
enum MainIndex : int { kMainFile, kMainEdit, kMainSettings, kMainDisp, kMainTool, kMainSearch, kMainHelp };
enum ViewIndex : int { kViewZoomIn, kViewZoomOut, kViewActualSize };

// For example, "mnuFile" and 3 give "mnuFile_3"; Item looks actions up by exactly this name.
QString ItemName(const QString& array, int index) { return array + QLatin1Char('_') + QString::number(index); }

// The widest a recent catalogue's path is shown, in average characters of the menu's font.
constexpr int kRecentPathChars = 60;

// "&1 /work/hero.Gat": the number is the access key, and an "&" of the path is shown as it is. A
// longer path is shortened in the middle, keeping where it starts and the catalogue's name.
QString RecentCaption(size_t index, const QString& path, const QFontMetrics& metrics) {
  // The limit is 60 average characters wide; with an average width of 7 pixels, a path wider than
  // 420 pixels loses its middle.
  QString shown = metrics.elidedText(path, Qt::ElideMiddle, kRecentPathChars * metrics.averageCharWidth());
  // A single "&" would be taken as the access-key marker, so it is doubled to be shown as it is.
  shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
  // The index counts from zero, so the first recent catalogue gets "&1".
  return QStringLiteral("&%1 %2").arg(index + 1).arg(shown);
}

}  // namespace

// The top-level menus must be added in MainIndex order, because AddMenu takes each index from the
// size of top_.
MainMenu::MainMenu(QMenuBar& bar, Program& program, WindowServices& services, frmMain& window,
                   std::function<void()> run_settings_dialog)
    : QObject(&bar),
      program_(program),
      services_(services),
      window_(window),
      run_settings_dialog_(std::move(run_settings_dialog)),
      files_(program, services, window,
             {[this] { run_settings_dialog_(); }, [this] { EnableSheetMenus(); }, [this] { ShowRecentFiles(); }}) {
  AddItems(AddMenu(bar, QStringLiteral("ﾌｧｲﾙ(&F)"), true), QStringLiteral("mnuFile"),
           {QStringLiteral("新規ﾌｧｲﾙ作成(&N)"), QStringLiteral("既存ﾌｧｲﾙの読み込み(&O)..."), QStringLiteral("-"),
            QStringLiteral("ﾌｧｲﾙの上書き保存(&S)"), QStringLiteral("名前を付けてﾌｧｲﾙの保存(&A)..."),
            QStringLiteral("-"), QStringLiteral("終了(&X)")},
           [this](int i) { files_.mnuFile_Click(i); });
  // Item searches the bar's children by name, so it works only after AddItems has created the
  // action.
  Item(QStringLiteral("mnuFile"), kFileOpen)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  Item(QStringLiteral("mnuFile"), kFileSave)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  Item(QStringLiteral("mnuFile"), kFileSaveAs)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
  // Save, Save As and Export stay disabled until EnableSheetMenus runs once a sheet exists.
  Item(QStringLiteral("mnuFile"), kFileSave)->setEnabled(false);
  Item(QStringLiteral("mnuFile"), kFileSaveAs)->setEnabled(false);
  AddExportItem(*Menu(kMainFile));
  Menu(kMainFile)->setToolTipsVisible(true);  // a recent catalogue's whole path; no other item has a tip

  AddItems(AddMenu(bar, QStringLiteral("編集(&E)"), false), QStringLiteral("mnuEdit"),
           {QStringLiteral("ﾋﾞｯﾄﾏｯﾌﾟの追加(&A)"), QStringLiteral("ﾋﾞｯﾄﾏｯﾌﾟの挿入(&I)"),
            QStringLiteral("ﾋﾞｯﾄﾏｯﾌﾟの変更(&R)"), QStringLiteral("ﾋﾞｯﾄﾏｯﾌﾟの削除(&D)"), QStringLiteral("-"),
            QStringLiteral("元に戻す(&U)"), QStringLiteral("やり直し(&Y)")},
           [this](int i) { mnuEdit_Click(i); });
  Item(QStringLiteral("mnuEdit"), kEditUndo)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  Item(QStringLiteral("mnuEdit"), kEditRedo)
      ->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
  // From here on, every change to the history updates Undo and Redo; the direct call below sets
  // their state at start-up.
  program_.history.SetListener([this] { EnableHistoryItems(); });
  EnableHistoryItems();

  // Settings is a command of the menu bar itself, without items.
  settings_ = bar.addAction(QStringLiteral("設定(&S)"));
  settings_->setObjectName(ItemName(QStringLiteral("mnuMain"), kMainSettings));
  settings_->setEnabled(false);
  connect(settings_, &QAction::triggered, this, [this] { mnuMain_Click(kMainSettings); });
  // Without this entry Display would take index 2 and every later index would shift; code that
  // reads top_ at kMainSettings gets null, and EnableSheetMenus skips it.
  top_.push_back(nullptr);  // keeps the top-level indexes

  AddItems(AddMenu(bar, QStringLiteral("画像情報表示(&D)"), false), QStringLiteral("mnuDisp"),
           {QStringLiteral("選択している画像情報を表示(S)"), QStringLiteral("全ての画像情報を表示(&A)")},
           [this](int i) { mnuDisp_Click(i); });
  AddItems(AddMenu(bar, QStringLiteral("ツール(&T)"), false), QStringLiteral("mnuTool"),
           {QStringLiteral("マスクファイルの表示(&M)"), QStringLiteral("アニメーションチェック(&A)"),
            QStringLiteral("選択画像の等分割(&S)")},
           [this](int i) { mnuTool_Click(i); });
  AddItems(AddMenu(bar, QStringLiteral("検索(&K)"), false), QStringLiteral("mnuSearch"),
           {QStringLiteral("名称による検索(&N)"), QStringLiteral("No.による検索(&I)")},
           [this](int i) { mnuSearch_Click(i); });
  AddItems(AddMenu(bar, QStringLiteral("ﾍﾙﾌﾟ(&H)"), true), QStringLiteral("mnuHelp"),
           {QStringLiteral("操作説明(&H)"), QStringLiteral("-"), QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報(&V)")},
           [this](int i) { mnuHelp_Click(i); });
  AddViewMenu(bar);
}

// Help's menu must already be in top_, so this runs after all the numbered menus are added.
void MainMenu::AddViewMenu(QMenuBar& bar) {
  // Between Search and Help, outside the numbered top-level menus, so theirs stay as they are.
  auto* menu = new QMenu(QStringLiteral("表示(&V)"), &bar);
  menu->setObjectName(QStringLiteral("mnuView"));
  menu->menuAction()->setObjectName(QStringLiteral("mnuView"));
  // Inserting before Help's menu action places View just left of Help on the bar.
  bar.insertMenu(top_[kMainHelp]->menuAction(), menu);
  AddItems(menu, QStringLiteral("mnuView"),
           {QStringLiteral("拡大(&Z)"), QStringLiteral("縮小(&U)"), QStringLiteral("等倍(&1)")},
           [this](int i) { mnuView_Click(i); });
  // Ctrl++ is Ctrl+Shift+= where + is a shifted key; the window's zoom keys take that.
  Item(QStringLiteral("mnuView"), kViewZoomIn)->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
  Item(QStringLiteral("mnuView"), kViewZoomOut)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
  Item(QStringLiteral("mnuView"), kViewActualSize)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
}

// Any other index does nothing.
void MainMenu::mnuView_Click(int index) {
  switch (index) {
    case kViewZoomIn: window_.ZoomIn(); break;
    case kViewZoomOut: window_.ZoomOut(); break;
    case kViewActualSize: window_.ZoomToActualSize(); break;
    default: break;
  }
}

// Export is inserted before the item at kFileSaveAs + 1, the separator at index 5, so it shows
// right after Save As.
void MainMenu::AddExportItem(QMenu& file_menu) {
  // Outside the mnuFile array, so that the items after it keep their indexes.
  export_ = new QAction(QStringLiteral("PNG+データで書き出し(&P)..."), this);
  export_->setObjectName(QStringLiteral("mnuFileExport"));
  export_->setEnabled(false);
  file_menu.insertAction(Item(QStringLiteral("mnuFile"), kFileSaveAs + 1), export_);
  connect(export_, &QAction::triggered, this, [this] { files_.ExportPngAndJson(); });
}

// Both the menu and its action on the bar are enabled or disabled together, so a disabled menu's
// title is greyed as well.
QMenu* MainMenu::AddMenu(QMenuBar& bar, const QString& caption, bool enabled) {
  QMenu* menu = bar.addMenu(caption);
  const int index = static_cast<int>(top_.size());
  menu->setObjectName(ItemName(QStringLiteral("mnuMain"), index));
  menu->menuAction()->setObjectName(ItemName(QStringLiteral("mnuMain"), index));
  menu->setEnabled(enabled);
  menu->menuAction()->setEnabled(enabled);
  top_.push_back(menu);
  return menu;
}

// Separators are named and counted too, so each index matches the caption's place in the list;
// Exit in the File list is index 6.
void MainMenu::AddItems(QMenu* menu, const QString& array, const std::vector<QString>& captions,
                        std::function<void(int)> handler) {
  for (int i = 0; i < static_cast<int>(captions.size()); ++i) {
    QAction* action = captions[static_cast<size_t>(i)] == QStringLiteral("-")
                          ? menu->addSeparator()
                          : menu->addAction(captions[static_cast<size_t>(i)]);
    action->setObjectName(ItemName(array, i));
    connect(action, &QAction::triggered, this, [handler, i] { handler(i); });
  }
}

// parent() is the menu bar given to the constructor, and findChild searches below it at any depth;
// when no action has the name the result is null, and the callers use it without a check.
QAction* MainMenu::Item(const QString& array, int index) const {
  return parent()->findChild<QAction*>(ItemName(array, index));
}

// This covers Edit through Search; File and Help start enabled, and View is enabled from the
// start.
void MainMenu::EnableSheetMenus() {
  Item(QStringLiteral("mnuFile"), kFileSave)->setEnabled(true);
  Item(QStringLiteral("mnuFile"), kFileSaveAs)->setEnabled(true);
  export_->setEnabled(true);
  for (int i = kMainEdit; i <= kMainSearch; ++i) {
    if (i == kMainSettings) {
      settings_->setEnabled(true);
    } else {
      top_[static_cast<size_t>(i)]->setEnabled(true);
      top_[static_cast<size_t>(i)]->menuAction()->setEnabled(true);
    }
  }
}

// The earlier recent items and their separator are deleted first, which takes them out of the
// menu, so each call rebuilds the list from the current paths.
void MainMenu::ShowRecentFiles() {
  for (QAction* action : recent_actions_) delete action;
  recent_actions_.clear();
  const std::vector<std::string>& paths = files_.Recent().Paths();
  if (paths.empty()) return;
  QMenu* file_menu = top_[kMainFile];
  QAction* exit = Item(QStringLiteral("mnuFile"), kFileExit);
  const QFontMetrics metrics(file_menu->font());
  for (size_t i = 0; i < paths.size(); ++i) {
    const QString path = ToQt(paths[i]);
    auto* action = new QAction(RecentCaption(i, path, metrics), file_menu);
    // Converted from plain text so that characters such as "<" and "&" in the path show as written
    // in the tooltip.
    action->setToolTip(Qt::convertFromPlainText(path));  // the whole path, shown as it is
    action->setObjectName(ItemName(QStringLiteral("mnuRecent"), static_cast<int>(i)));
    // Queued: opening may change the list, and so delete this very action.
    connect(action, &QAction::triggered, this, [this, i] { files_.OpenRecent(i); }, Qt::QueuedConnection);
    file_menu->insertAction(exit, action);
    recent_actions_.push_back(action);
  }
  // The separator is stored with the items so that the next rebuild deletes it too; when the list
  // is empty, no separator is added.
  recent_actions_.push_back(file_menu->insertSeparator(exit));
}

void MainMenu::EnableHistoryItems() {
  Item(QStringLiteral("mnuEdit"), kEditUndo)->setEnabled(program_.history.CanUndo());
  Item(QStringLiteral("mnuEdit"), kEditRedo)->setEnabled(program_.history.CanRedo());
}

// Add, insert, change and delete go to Edit_Click with the same index.
void MainMenu::mnuEdit_Click(int index) {
  if (index != kEditUndo && index != kEditRedo) {
    Edit_Click(program_, index);
    return;
  }
  History& history = program_.history;
  // False when there is no step to take; then nothing is redrawn.
  const bool taken = index == kEditUndo ? history.Undo(program_) : history.Redo(program_);
  if (!taken) return;
  // The step may have changed the window's colour or the sheet's size.
  window_.Background().SetBackColor(program_.state.settings.Win_Back_Color);
  window_.Form_Resize();
}

// Only Settings is handled here. The sheet's state is captured before the dialog so the change can
// be undone. NewSheetResult is reset to 0 so that a dialog that leaves it at 0 changes nothing; a
// result of 1 is passed as true.
void MainMenu::mnuMain_Click(int index) {
  if (index != kMainSettings) return;
  ProgramState& state = program_.state;
  SheetState before = SheetStateOf(program_);
  state.NewSheetResult = 0;
  run_settings_dialog_();
  if (state.NewSheetResult == 0) return;
  state.Dirty = kYes;
  window_.Form_Resize();
  ApplySettingsChange(program_, std::move(before), state.NewSheetResult == 1);
}

// Index 0 shows the selected pictures and needs a selection; index 1 shows all pictures, and a
// picture chosen in that window becomes the only selection.
void MainMenu::mnuDisp_Click(int index) {
  ProgramState& state = program_.state;
  if (RefusedWithMessage(services_, state.catalogue.Count() == 0, "画像がないので表示できません！", "表示エラー")) return;
  if (index == 0) {
    if (RefusedWithMessage(services_, state.selection.Empty(), "画像を選択して下さい！", "画像選択エラー")) return;
    state.DialogMode = "S";
    ShowInformationWindow(program_, services_, &window_);
    return;
  }
  state.DialogMode = "A";
  state.DialogResult = 0;
  ShowInformationWindow(program_, services_, &window_);
  if (state.DialogResult == kPictureChosen) SelectAlone(state.TargetNo);
}

// Each tool first refuses when the catalogue is empty. The animation check needs at least two
// selected pictures, and the split needs exactly one.
void MainMenu::mnuTool_Click(int index) {
  ProgramState& state = program_.state;
  const int32_t count = state.catalogue.Count();
  const int32_t selected = state.selection.Count();
  switch (index) {
    case 0:
      if (RefusedWithMessage(services_, count == 0, "画像がないので表示できません！", "マスクファイル表示エラー")) return;
      state.DialogMode = "D";
      ShowMaskDisp(program_, services_, {&window_, window_});
      return;
    case 1:
      if (RefusedWithMessage(services_, count == 0, "画像がないので作成できません！", "アニメーションチェックエラー") ||
          RefusedWithMessage(services_, selected < 2, "アニメーションする画像を２つ以上選択して下さい！", "アニメーションチェックエラー")) {
        return;
      }
      state.DialogMode = kAnimationCheck;
      state.FrameNo = 0;
      ShowAnimeWindow(program_, services_, &window_);
      return;
    case 2:
      if (RefusedWithMessage(services_, count == 0, "画像がないので作成できません！", "等分割エラー") ||
          RefusedWithMessage(services_, selected != 1, "選択画像は１つしか選択できません！", "等分割エラー")) {
        return;
      }
      state.DialogMode = "B";
      {
        // The records are copied before the window opens, so that ComposeOrUndo receives the
        // catalogue as it was before the split.
        std::vector<ImageRecord> records_before = state.catalogue.records();
        ShowMaskDisp(program_, services_, {&window_, window_});
        if (state.DialogResult == kSplitConfirmed) ComposeOrUndo(program_, std::move(records_before), state.selection);
      }
      return;
    default:
      return;
  }
}

void MainMenu::mnuSearch_Click(int index) {
  ProgramState& state = program_.state;
  if (RefusedWithMessage(services_, state.catalogue.Count() == 0, "画像がないので検索できません！", "検索エラー")) return;
  // Preset to nothing, so the loop below ends once the window closes without a hit.
  state.DialogResult = kDialogNothing;
  state.SearchText.clear();
  state.DialogMode = index == 0 ? "NM" : "NO";
  // Every hit is selected and scrolled into view, and the window opens again for the next
  // search, until it is closed without a hit.
  do {
    ShowSearchWindow(program_, services_, &window_);
    if (state.DialogResult == kSearchFound) SelectAlone(state.TargetNo);
  } while (state.DialogResult != kDialogNothing);
}

// The old selection's frames are erased before the selection changes, and then only the new
// picture's frame is drawn.
void MainMenu::SelectAlone(int32_t number) {
  window_.Sel_Map_Erase();
  program_.state.selection.SelectOnly(number);
  window_.Sel_Map_Disp(number);
}

// Index 1 is the separator; the help file is looked up from the program's start folder.
void MainMenu::mnuHelp_Click(int index) {
  if (index == 0) services_.ShowHelp(FindDataFile(program_.state.StartFolder, "Mozaret.hlp"));
  if (index == 2) ShowAboutBox(program_, services_, &window_);
}

}  // namespace moz
