/*
 * Carries out the File menu and the PNG export. New, Open, opening a recent file or a handed-over
 * file, and closing the window all pass first through MayDiscardChanges, which can itself save.
 * Opening checks that the catalogue and its bitmap exist, loads them with Cat_Load, and only then
 * remembers the file, sets the background colour, shows the sheet and enables the menus. Saving
 * with no name yet goes through Save_Dlg. Save_Dlg switches CurrentFile and FileSpellings to the
 * chosen name, and puts the old ones back if writing fails. Every successful open or save goes
 * through Remember, which adds the catalogue to the recent list and calls recent_files_changed.
 */
#include "mainwin/file_commands.h"

#include <QTimer>

#include "catalogue/editing.h"
#include "catalogue/file_names.h"
#include "catalogue/output_checks.h"
#include "catalogue/reports.h"
#include "catalogue/sheet_files.h"
#include "engine/sheet_export.h"
#include "mainwin/frmMain.h"
#include "mainwin/settings_keys.h"
#include "platform/file_io.h"
#include "platform/qt/qt_text.h"
#include "settings/frmExport.h"

namespace moz {

namespace {

constexpr const char* kCatalogueFilter = "画像情報ﾌｧｲﾙ(*.Gat)|*.Gat";
constexpr const char* kNewFileTitle = "新規ファイルに保存";

// For example, 640 and 480 give "640 x 480".
std::string SizeText(int32_t w, int32_t h) { return std::to_string(w) + " x " + std::to_string(h); }

// Why the pages cannot be laid out or written, as the export says it.
std::string LayoutRefusalText(const LayoutRefusal& refused, const Catalogue& catalogue, int32_t max_size) {
  // The refusal's `picture` is zero-based. A page refusal names page picture + 1, and a picture
  // refusal names picture number picture + 1. For example, 4 names No.5 and looks up catalogue[5].
  const std::string why_not = "テキストアトラスに書けません（「:」や改行を含むか、空白で始まるか終わります）！";
  switch (refused.why) {
    case LayoutRefusal::kPageTooLarge:
      return "ページが " + SizeText(refused.width, refused.height) +
             " ピクセルになり、上限を超えます。ページの大きさを制限して下さい！";
    case LayoutRefusal::kAtlasPageName:
      return std::to_string(refused.picture + 1) + "ページ目のPNGのファイル名は" + why_not;
    case LayoutRefusal::kAtlasRegionName:
    // Both of these fall through to the picture-named texts below.
    case LayoutRefusal::kPictureTooLarge: break;
  }
  const int32_t number = static_cast<int32_t>(refused.picture) + 1;
  const std::string picture = "画像「" + catalogue[number].Name + "」（No." + std::to_string(number) + "）";
  if (refused.why == LayoutRefusal::kAtlasRegionName) return picture + "の名前は" + why_not;
  return picture + "は押し出しと余白を含めて " + SizeText(refused.width, refused.height) +
         " ピクセルになり、ページの一辺の最大 " + std::to_string(max_size) + " ピクセルに収まりません！";
}

// Animations the tags JSON leaves out, since their frames lie on several pages.
std::string LeftOutText(const std::vector<std::string>& names) {
  std::string listed;
  // Each name gets its own brackets and is joined to the next with no separator.
  for (const std::string& name : names) listed += "「" + name + "」";
  return "アニメーション" + listed + "はフレームが複数のページにまたがるため、タグ付きJSONに入れていません。"
         "ページの大きさを広げると入ります！";
}

}  // namespace

FileCommands::FileCommands(Program& program, WindowServices& services, frmMain& window, Hooks hooks)
    : program_(program),
      services_(services),
      window_(window),
      hooks_(std::move(hooks)),
      recent_(services.Settings()) {}

void FileCommands::mnuFile_Click(int index) {
  switch (index) {
    case kFileNew: New(); break;
    case kFileOpen: Open(); break;
    case kFileSave: Save(); break;
    case kFileSaveAs: SaveAs(); break;
    // Closing the window leads through its close handler to MayDiscardChanges, so Exit asks about
    // changes as well.
    case kFileExit: window_.close(); break;
    default: break;
  }
}

bool FileCommands::MayDiscardChanges() {
  if (program_.state.Dirty != kYes) return true;
  const int answer = services_.MessageBox("この画像情報は変更されています。上書きしていいですか？",
                                          kMsgYesNoCancelQuestion, "上書き確認");
  // Only No discards the changes. Cancel, or any other answer, abandons the command.
  if (answer == kAnswerNo) return true;
  if (answer != kAnswerYes) return false;
  // A save that was cancelled or failed keeps the changes, so the command must not go on.
  return Save() && !program_.state.CurrentFile.empty();
}

void FileCommands::New() {
  ProgramState& state = program_.state;
  if (!MayDiscardChanges()) return;
  // Zeroed first, so a settings dialog that leaves it at 0 abandons New and leaves the sheet
  // untouched.
  state.NewSheetResult = 0;
  hooks_.run_settings_dialog();
  if (state.NewSheetResult == 0) return;
  state.Dirty = kNo;
  SheetSurfaces& sheet = program_.sheet;
  for (Surface* s : {&sheet.picMain, &sheet.picMain_Dump}) {
    // Both surfaces take the settings' sheet width and a height of 0, and lose their picture.
    s->Resize(state.settings.SheetWidth, 0);
    s->ClearPicture();
  }
  state.catalogue.Clear();
  state.plays.clear();
  state.selection.Clear();
  program_.history.Clear();
  state.CurrentFile.clear();
  ShowSheet(QStringLiteral("新規"));
  state.DialogMode = "A";
  Map_Add(program_);
  hooks_.enable_sheet_menus();
}

void FileCommands::Open() {
  if (!MayDiscardChanges()) return;
  FileDialogRequest request;
  request.title = "既存ファイルの読み込み";
  request.filter = kCatalogueFilter;
  // The dialog starts in the folder of the current catalogue.
  request.folder = FolderOf(program_.state.CurrentFile);
  const std::vector<std::string> chosen = services_.OpenFiles(request);
  // An empty answer means the dialog was cancelled. Only the first chosen file is opened.
  if (chosen.empty()) return;
  OpenCatalogue(chosen.front());
}

bool FileCommands::OpenCatalogue(const std::string& catalogue_path) {
  const SheetFiles files = SheetFilesOf(catalogue_path);
  // Only a name given from outside the open dialog, as on the command line, can be missing.
  if (!FileExists(files.catalogue)) {
    services_.MessageBox("画像情報ファイル「" + files.catalogue + "」がありません！", kMsgExclamation, "画像情報ﾌｧｲﾙなし");
    return false;
  }
  // The bitmap must exist too, so a catalogue without its bitmap is never loaded.
  if (!FileExists(files.bitmap)) {
    services_.MessageBox("ＢＭＰ画像ファイルがありません！", kMsgExclamation, "BMP画像ﾌｧｲﾙなし");
    return false;
  }
  // Loaded before anything is shown, so that a file that cannot be read leaves the open
  // sheet, CurrentFile and the caption as they were.
  if (!Cat_Load(program_, files)) return false;
  Remember(files.catalogue);
  window_.Background().SetBackColor(program_.state.settings.Win_Back_Color);
  ShowSheet(ToQt(files.base));
  hooks_.enable_sheet_menus();
  return true;
}

bool FileCommands::OpenAfterAsking(const std::string& catalogue_path) {
  return MayDiscardChanges() && OpenCatalogue(catalogue_path);
}

void FileCommands::OpenRecent(size_t index) {
  // An index beyond the list does nothing.
  if (index >= recent_.Paths().size()) return;
  // A copy, so the name still holds after Remove changes the list.
  const std::string catalogue = recent_.Paths()[index];
  if (!FileExists(catalogue)) {
    services_.MessageBox("画像情報ファイル「" + catalogue + "」がありません。最近使ったファイルの一覧から外します！",
                         kMsgExclamation, "ファイル読み込みエラー");
    recent_.Remove(catalogue);
    hooks_.recent_files_changed();
    return;
  }
  OpenAfterAsking(catalogue);
}

void FileCommands::ReadRecentFiles() {
  recent_.Read();
  hooks_.recent_files_changed();
}

void FileCommands::Remember(const std::string& catalogue) {
  recent_.Add(catalogue);
  hooks_.recent_files_changed();
}

bool FileCommands::Save() {
  // A sheet with no name yet is saved through the file dialog.
  if (program_.state.CurrentFile.empty()) return Save_Dlg(kNewFileTitle);
  return SaveCatalogue();
}

bool FileCommands::SaveCatalogue() {
  if (!Cat_Save(program_)) return false;
  // The name remembered is the catalogue as SaveTargets spells it, which is the file just written.
  Remember(SaveTargets(program_.state).catalogue);
  return true;
}

bool FileCommands::SaveAs() { return Save_Dlg("名前を付けてファイル保存"); }

bool FileCommands::Save_Dlg(const std::string& title) {
  FileDialogRequest request;
  request.title = title;
  request.filter = std::string(kCatalogueFilter) + "|";
  // The dialog's question about overwriting is about the catalogue that will be replaced.
  request.default_extension = "Gat";
  request.confirm_overwrite = true;
  request.folder = FolderOf(program_.state.CurrentFile);
  const std::string chosen = services_.SaveFile(request);
  if (chosen.empty()) return false;
  ProgramState& state = program_.state;
  // Kept so that a failed write can restore the sheet's previous name.
  const std::string previous = state.CurrentFile;
  const SheetFiles previous_spellings = state.FileSpellings;
  // The catalogue chosen is the one written, in the letter case chosen.
  SheetFiles files = SheetFilesOf(chosen);
  // A chosen name without the catalogue extension gets ".Gat" added to its base.
  if (!HasCatalogueExtension(chosen)) files.catalogue = files.base + ".Gat";
  state.CurrentFile = files.base;
  state.FileSpellings = files;
  SetCaptionFor(state.CurrentFile);
  if (SaveCatalogue()) return true;
  // Nothing was written under the new name: the sheet keeps the name it had.
  state.CurrentFile = previous;
  state.FileSpellings = previous_spellings;
  // A sheet that never had a name returns to the caption New gives it.
  if (previous.empty()) {
    window_.SetCaption(QStringLiteral("新規"));
  } else {
    SetCaptionFor(previous);
  }
  return false;
}

void FileCommands::ExportPngAndJson() {
  const ProgramState& state = program_.state;
  // An empty catalogue is refused with a message, before any dialog opens.
  if (RefusedWithMessage(services_, state.catalogue.Count() == 0, "画像がないので書き出せません！", "書き出しエラー")) return;
  SettingsStore& settings = services_.Settings();
  const std::optional<ExportChoice> choice =
      ShowExportDialog(program_, services_, &window_, ExportChoice{ReadExportOptions(settings), ReadExportFormat(settings)});
  if (!choice) return;
  // The options are stored as soon as the dialog is confirmed, so they are kept even when the file
  // dialog below is cancelled.
  WriteExportOptions(settings, choice->options);
  WriteExportFormat(settings, choice->format);
  FileDialogRequest request;
  request.title = "PNG+データで書き出し";
  request.filter = "PNG画像(*.png)|*.png|";
  request.default_extension = "png";
  request.confirm_overwrite = true;
  request.folder = FolderOf(state.CurrentFile);
  // The suggested name is the current file's last path part plus ".png". With no '/', rfind gives
  // npos and npos + 1 is 0, so the whole name is used: "sheet" gives "sheet.png".
  if (!state.CurrentFile.empty()) request.file_name = state.CurrentFile.substr(state.CurrentFile.rfind('/') + 1) + ".png";
  const std::string png = services_.SaveFile(request);
  if (png.empty()) return;
  // The plan names every output beside the chosen PNG, in the chosen format and options.
  const ExportPlanResult planned = PlanExport(program_, ExportBeside(png, choice->format, choice->options));
  if (const auto* refused = std::get_if<LayoutRefusal>(&planned)) {
    services_.MessageBox(LayoutRefusalText(*refused, state.catalogue, choice->options.max_size), kMsgExclamation,
                         "書き出しエラー");
    return;
  }
  const ExportPlan& plan = std::get<ExportPlan>(planned);
  // Checked as mozaret-pack --from checks its outputs; the sheet's own files are never written over.
  const std::vector<std::string> sheet_files = state.CurrentFile.empty() ? std::vector<std::string>{}
                                                                          : SheetOwnFiles(SaveTargets(state));
  // Only the first refused output is reported, and nothing is written.
  if (const std::vector<RefusedOutput> refused = RefusedOutputs(plan.Outputs(), {}, sheet_files); !refused.empty()) {
    ReportRefusedOutput(services_, refused.front());
    return;
  }
  BusyPointer busy(services_);
  std::string failed;
  // The file that failed to be written, as ExportSheet reports it in `failed`, goes to the failure
  // report.
  if (const IoResult written = ExportSheet(program_, plan, &failed); !written) {
    ReportSaveFailure(services_, failed, written);
    return;
  }
  // Only a warning: the pages and data have already been written.
  if (const std::vector<std::string> left_out = AnimationsLeftOutOfTags(program_, plan); !left_out.empty()) {
    services_.MessageBox(LeftOutText(left_out), kMsgExclamation, "書き出し");
  }
}

void FileCommands::ShowSheet(const QString& subtitle) {
  // The title timer stops here, so it no longer repaints the background gradient over the sheet
  // view.
  window_.Timer1->stop();
  // Made visible before Form_Resize. That order makes Form_Resize keep the sheet's width and clear
  // the title screen from the background.
  program_.sheet.picMain.SetVisible(true);
  // After the sheet is shown, so that the caption gives its zoom factor.
  window_.SetCaption(subtitle);
  window_.Form_Resize();
  // The keys act on the sheet at once, without a first click.
  window_.picMain->setFocus();
}

void FileCommands::SetCaptionFor(const std::string& current_file) { window_.SetCaption(ToQt(current_file)); }

}  // namespace moz
