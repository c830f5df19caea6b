#pragma once
// The main window's menu bar: the menu tree, the enabling of the menus once a sheet exists,
// and the routing of every command with the checks it makes before it opens its window.

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

#include "catalogue/program.h"
#include "mainwin/file_commands.h"
#include "platform/qt/window_services.h"

class QAction;
class QMenu;
class QMenuBar;

namespace moz {

class frmMain;

class MainMenu : public QObject {
 public:
  // Fills `bar` with the menu tree; the settings dialog is run through `run_settings_dialog`.
  MainMenu(QMenuBar& bar, Program& program, WindowServices& services, frmMain& window,
           std::function<void()> run_settings_dialog);

  // Enables Save, Save as, the export and the menus Edit to Search; nothing disables them again.
  void EnableSheetMenus();
  // Lists the recent catalogues before Exit, numbered from 1, behind a separator of their own;
  // with none the File menu is as it always was.
  void ShowRecentFiles();
  // Undo and Redo are enabled while there is a step to take.
  void EnableHistoryItems();

  // The Edit menu: the editing commands, then undo and redo.
  void mnuEdit_Click(int index);
  void mnuMain_Click(int index);
  void mnuDisp_Click(int index);
  void mnuTool_Click(int index);
  void mnuSearch_Click(int index);
  void mnuHelp_Click(int index);
  // The view menu, "表示(&V)": zoom in, zoom out, back to 1.
  void mnuView_Click(int index);

  FileCommands& Files() { return files_; }

  // The top-level menus by index, and the items of a menu array by their index.
  QMenu* Menu(int index) const { return top_[static_cast<size_t>(index)]; }
  QAction* Item(const QString& array, int index) const;

 private:
  QMenu* AddMenu(QMenuBar& bar, const QString& caption, bool enabled);
  // PNG and data export, right after Save as and enabled with it.
  void AddExportItem(QMenu& file_menu);
  void AddItems(QMenu* menu, const QString& array, const std::vector<QString>& captions,
                std::function<void(int)> handler);
  void AddViewMenu(QMenuBar& bar);
  // Selects picture `number` alone and scrolls it into view, as after a search or a choice in
  // the information grid.
  void SelectAlone(int32_t number);

  Program& program_;
  WindowServices& services_;
  frmMain& window_;
  std::function<void()> run_settings_dialog_;
  FileCommands files_;
  std::vector<QMenu*> top_;
  QAction* settings_ = nullptr;
  QAction* export_ = nullptr;
  std::vector<QAction*> recent_actions_;  // the recent catalogues and their separator
};

}  // namespace moz
