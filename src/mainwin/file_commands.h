#pragma once
// The File menu's commands: a new sheet, opening and saving catalogues, and the question about
// unsaved changes that New, Open and closing the window ask first.

#include <functional>
#include <string>

#include "catalogue/program.h"
#include "platform/qt/window_services.h"

namespace moz {

class frmMain;

enum FileItem : int { kFileNew = 0, kFileOpen = 1, kFileSave = 3, kFileSaveAs = 4, kFileExit = 6 };

class FileCommands {
 public:
  // What New and Open need of the rest of the window: the settings dialog (it leaves
  // NewSheetResult) and the enabling of the menus once a sheet exists.
  struct Hooks {
    std::function<void()> run_settings_dialog;
    std::function<void()> enable_sheet_menus;
  };

  FileCommands(Program& program, WindowServices& services, frmMain& window, Hooks hooks);

  void mnuFile_Click(int index);
  void New();
  void Open();
  // Opens the catalogue `catalogue_path` as Open does once a file is chosen; reports a file
  // that cannot be opened. True when opened.
  bool OpenCatalogue(const std::string& catalogue_path);
  // True when the sheet was saved.
  bool Save();
  bool SaveAs();
  // Writes the sheet as a PNG and its frames as JSON beside it, under the name the user
  // chooses, as mozaret-pack --from writes them from the saved sheet; the sheet need not be
  // saved, and stays as it is.
  void ExportPngAndJson();
  // Asks about unsaved changes; false when the asking command must be abandoned.
  bool MayDiscardChanges();

 private:
  bool Save_Dlg(const std::string& title);
  void ShowSheet();
  void SetCaptionFor(const std::string& current_file);

  Program& program_;
  WindowServices& services_;
  frmMain& window_;
  Hooks hooks_;
};

}  // namespace moz
