#pragma once
// The File menu's commands: a new sheet, opening and saving catalogues, and the question about
// unsaved changes that New, Open and closing the window ask first; the catalogues opened or saved
// most recently, offered again at the end of the menu.

#include <QString>
#include <functional>
#include <string>

#include "catalogue/program.h"
#include "mainwin/recent_files.h"
#include "platform/qt/window_services.h"

namespace moz {

class frmMain;

enum FileItem : int { kFileNew = 0, kFileOpen = 1, kFileSave = 3, kFileSaveAs = 4, kFileExit = 6 };

class FileCommands {
 public:
  // What New and Open need of the rest of the window: the settings dialog (it leaves
  // NewSheetResult), the enabling of the menus once a sheet exists, and the showing of the
  // recent catalogues after each change of their list.
  struct Hooks {
    std::function<void()> run_settings_dialog;
    std::function<void()> enable_sheet_menus;
    std::function<void()> recent_files_changed;
  };

  FileCommands(Program& program, WindowServices& services, frmMain& window, Hooks hooks);

  void mnuFile_Click(int index);
  void New();
  void Open();
  // Opens the catalogue `catalogue_path` as Open does once a file is chosen; reports a file
  // that cannot be opened. True when opened.
  bool OpenCatalogue(const std::string& catalogue_path);
  // Opens `catalogue_path` as Open does once a file is chosen, after the question about unsaved
  // changes: for a catalogue dropped on the window or handed over by a second start.
  bool OpenAfterAsking(const std::string& catalogue_path);
  // The recent catalogue `index` (0 the newest), as Open opens it; one that no longer exists
  // is reported and leaves the list.
  void OpenRecent(size_t index);
  void ReadRecentFiles();
  const RecentFiles& Recent() const { return recent_; }
  // True when the sheet was saved.
  bool Save();
  bool SaveAs();
  // Asks for the page options (remembered in the settings), then writes the sheet as PNG pages
  // and their frames as JSON beside them, under the name the user chooses, as mozaret-pack
  // --from writes them from the saved sheet with the same options; the sheet need not be saved,
  // and stays as it is.
  void ExportPngAndJson();
  // Asks about unsaved changes; false when the asking command must be abandoned.
  bool MayDiscardChanges();

 private:
  bool Save_Dlg(const std::string& title);
  // Cat_Save, and the catalogue saved becomes the newest recent one.
  bool SaveCatalogue();
  void Remember(const std::string& catalogue);
  // Leaves the title screen for the sheet view, captioned with `subtitle`.
  void ShowSheet(const QString& subtitle);
  void SetCaptionFor(const std::string& current_file);

  Program& program_;
  WindowServices& services_;
  frmMain& window_;
  Hooks hooks_;
  RecentFiles recent_;
};

}  // namespace moz
