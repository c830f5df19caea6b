/*
 * Runs the Edit menu's picture commands and the history steps around a rebuild. Edit_Click guards
 * each command with RefusedWithMessage, and each Map_ function keeps a copy of the records and the
 * selection, changes the catalogue in place, and hands the copy to ComposeOrUndo. ComposeOrUndo
 * opens a history step with that copy as its earlier state and runs Sheet_Make. It then either
 * puts the copy back on refusal or closes the step. RecordPlaying and ApplySettingsChange open and
 * close their own steps, and every BeginChange here is followed by exactly one EndChange or
 * AbandonChange.
 */
#include "catalogue/editing.h"

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "catalogue/composition.h"
#include "catalogue/file_names.h"
#include "catalogue/frame_names.h"
#include "catalogue/history.h"
#include "catalogue/reports.h"
#include "platform/picture_file.h"
#include "platform/picture_limits.h"

namespace moz {

namespace {

// A new record has no size or place yet and is in kStateToRead, so the next Sheet_Make reads its
// file and lays it out.
ImageRecord NewRecord(const std::string& path) { return ImageRecord{PictureNameOf(path), path, 0, 0, 0, 0, kStateToRead}; }

}  // namespace

bool RefusedWithMessage(Services& services, bool refused, const char* text, const char* title) {
  if (refused) services.MessageBox(text, kMsgExclamation, title);
  return refused;
}

void Edit_Click(Program& program, int index) {
  ProgramState& state = program.state;
  const int32_t count = state.catalogue.Count();
  const int32_t selected = state.selection.Count();
  switch (index) {
    case kEditAdd:
      // DialogMode is set first because Map_Add and Map_Add_Files read it to choose between adding
      // at the end and inserting.
      state.DialogMode = "A";
      Map_Add(program);
      break;
    case kEditInsert:
      // Insert and change need exactly one selected picture and delete needs at least one, while
      // add runs even on an empty catalogue.
      if (RefusedWithMessage(program.services, count == 0, "画像がないので追加して下さい！", "画像挿入エラー") ||
          RefusedWithMessage(program.services, selected != 1, "挿入位置の画像を１つだけ選択して下さい！", "画像選択エラー")) {
        return;
      }
      state.DialogMode = "I";
      Map_Add(program);
      break;
    case kEditChange:
      if (RefusedWithMessage(program.services, count == 0, "画像がないので変更できません！", "画像変更エラー") ||
          RefusedWithMessage(program.services, selected != 1, "修正画像を１つだけ選択して下さい！", "画像選択エラー")) {
        return;
      }
      Map_Change(program);
      break;
    case kEditDelete:
      if (RefusedWithMessage(program.services, count == 0, "画像がないので削除できません！", "画像削除エラー") ||
          RefusedWithMessage(program.services, selected == 0, "削除画像を選択して下さい！", "画像選択エラー")) {
        return;
      }
      Map_Delete(program);
      break;
    // Any other index, kEditUndo and kEditRedo among them, does nothing here.
    default:
      break;
  }
}

namespace {

// The selection becomes `selection`, its frames drawn anew.
void Reselect(Program& program, Selection selection) {
  ProgramState& state = program.state;
  // The old frames are erased only when a view exists; the selection is replaced and its frames
  // drawn either way.
  if (program.view) program.view->Sel_Map_Erase();
  state.selection = std::move(selection);
  ShowSelectionFrames(program);
}

}  // namespace

bool ComposeOrUndo(Program& program, std::vector<ImageRecord> records, Selection selection,
                   const std::function<bool()>& finish_change) {
  ProgramState& state = program.state;
  // The step's earlier state is the catalogue and selection the command started from, not the
  // changed ones now in the catalogue; the last field records whether the sheet had no unsaved
  // change.
  program.history.BeginChange(program, SheetState{records, selection, state.AnchorNo, state.settings, state.plays,
                                                  program.sheet.picMain.BackColor(), state.Dirty == kNo});
  std::vector<int32_t> dropped;
  const bool composed = Sheet_Make(program, &dropped);
  if (!composed) {
    // Sheet_Make already put back the state it was entered with, which still holds the command's
    // change; this goes one step further, to before the command.
    state.catalogue.records() = std::move(records);
    Reselect(program, std::move(selection));
  } else if (finish_change && !finish_change()) {
    program.history.AbandonChange();
    return true;
  }
  program.history.EndChange(program, composed, dropped);
  return composed;
}

void ApplySettingsChange(Program& program, SheetState before, bool recompose) {
  program.history.BeginChange(program, std::move(before), recompose);
  std::vector<int32_t> dropped;
  bool composed = false;
  if (recompose) {
    // The surface takes the new width first, so the rebuild packs rows at it; without recompose,
    // composed stays false and no records are reported dropped.
    program.sheet.picMain.SetWidth(program.state.settings.SheetWidth);
    composed = Sheet_Make(program, &dropped);
  }
  program.history.EndChange(program, composed, dropped);
}

bool RecordPlaying(Program& program, const std::vector<int32_t>& numbers, int32_t ms, bool loop) {
  ProgramState& state = program.state;
  // The full state before, plus separate copies of the records and plays, are taken before
  // anything changes; the copies decide at the end whether a step is kept.
  SheetState before = SheetStateOf(program);
  const std::vector<ImageRecord> records_before = before.records;
  const AnimationPlays plays_before = state.plays;
  program.history.BeginChange(program, std::move(before), false);
  std::vector<ImageRecord>& records = state.catalogue.records();
  std::set<std::string> played;
  const std::vector<std::string> keys = FrameKeys(records);
  // Numbers are 1-based and index keys by number - 1, and numbers naming no picture are skipped.
  for (const int32_t number : numbers) {
    if (!state.catalogue.Has(number)) continue;
    state.catalogue[number].DisplayMs = ms;
    played.insert(keys[static_cast<size_t>(number - 1)]);
  }
  for (const Animation& animation : Animations(records, keys)) {
    const bool plays_one = std::any_of(animation.frames.begin(), animation.frames.end(),
                                       [&](const std::string& key) { return played.contains(key); });
    // One played frame is enough to set the looping of its whole animation.
    if (plays_one) state.plays[animation.name].loop = loop;
  }
  // Identical records and plays mean the call changed nothing, so the step is abandoned and the
  // sheet's changed mark is left alone.
  if (records == records_before && state.plays == plays_before) {
    program.history.AbandonChange();
    return false;
  }
  program.history.EndChange(program, false, {});
  state.Dirty = kYes;
  return true;
}

int32_t RecordedDisplayMs(const ProgramState& state, int32_t number) {
  return state.catalogue.Has(number) ? state.catalogue[number].DisplayMs : 0;
}

void Map_Add(Program& program) {
  ProgramState& state = program.state;
  const bool insert = state.DialogMode == "I";
  FileDialogRequest request;
  request.title = insert ? "挿入画像ファイル設定" : "追加画像ファイル設定";
  request.filter = kPictureFilter;
  request.multiple = true;
  request.folder = state.PictureFolder;
  const std::vector<std::string> files = program.services.OpenFiles(request);
  // With no file chosen nothing changes, PictureFolder included; otherwise it becomes the folder
  // of the first file.
  if (files.empty()) return;
  state.PictureFolder = FolderOf(files.front());
  Map_Add_Files(program, files);
}

void Map_Add_Files(Program& program, const std::vector<std::string>& files) {
  ProgramState& state = program.state;
  const bool insert = state.DialogMode == "I";
  std::vector<ImageRecord>& records = state.catalogue.records();
  std::vector<ImageRecord> records_before = records;
  const Selection selection_before = state.selection;
  // The new records go before picture k when inserting, after the last one when adding.
  const int32_t k = insert ? state.selection.First() : state.catalogue.Count() + 1;
  const int16_t dirty_before = state.Dirty;
  std::vector<ImageRecord> added;
  added.reserve(files.size());
  for (const std::string& path : files) added.push_back(NewRecord(path));
  // With 5 pictures, adding two files gives k = 6, so they become pictures 6 and 7 and element 1
  // becomes 7; inserting two before a selected picture 3 makes them 3 and 4, and element 1 becomes
  // 4.
  records.insert(records.begin() + (k - 1), added.begin(), added.end());
  // Element 1 names the last new record, which the rebuild scrolls into view.
  state.selection.SetFirst(k - 1 + static_cast<int32_t>(files.size()));
  const auto count_before = static_cast<int32_t>(records_before.size());
  // Files that could not be read were left out: element 1 goes to the last picture actually
  // added, or stays where it was when none was, and then nothing changed and no step is kept.
  const auto finish_change = [&] {
    // Dropped unreadable records shrink the count, so kept counts only the new pictures that
    // survived; with 2 files inserted before picture 3 and one dropped, kept is 1 and element 1
    // becomes 3.
    const int32_t kept = state.catalogue.Count() - count_before;
    Selection settled = selection_before;
    if (kept > 0) settled.SetFirst(k - 1 + kept);
    // Nothing added means nothing changed, so the unsaved-change mark returns to what it was on
    // entry.
    if (kept == 0) state.Dirty = dirty_before;
    if (settled.numbers() != state.selection.numbers()) Reselect(program, std::move(settled));
    return kept > 0;
  };
  ComposeOrUndo(program, std::move(records_before), selection_before, finish_change);
}

void Map_Change(Program& program) {
  FileDialogRequest request;
  request.title = "変更画像ファイル設定";
  request.filter = kPictureFilter;
  request.folder = program.state.PictureFolder;
  const std::vector<std::string> files = program.services.OpenFiles(request);
  if (files.empty()) return;
  const std::string& path = files.front();
  program.state.PictureFolder = FolderOf(path);
  ProgramState& state = program.state;
  std::vector<ImageRecord> records_before = state.catalogue.records();
  // The replacement goes in before the checks because LaidOutSheetSize measures the catalogue as
  // it stands; as a kStateToRead record, its file is read by the rebuild.
  state.catalogue[state.selection.First()] = NewRecord(path);
  // Checked here, not left to the rebuild: the rebuild would drop the record, and with it
  // the picture the user only meant to replace. The header comes first, so that a sheet
  // too large is refused before the picture is decoded.
  const bool unreadable = std::holds_alternative<PictureError>(ReadPictureSize(path));
  const auto [width, height] = unreadable ? std::pair<int64_t, int64_t>{} : LaidOutSheetSize(program);
  const bool too_large = !SheetSizeAllowed(width, height);
  if (unreadable || too_large || CheckPictureFile(path).has_value()) {
    state.catalogue.records() = std::move(records_before);
    // A sheet too large is reported in preference to an unreadable file, and either way the
    // catalogue is back as it was and no history step has been opened.
    if (too_large) {
      ReportSheetTooLarge(program.services, width, height, "この変更はできません");
    } else {
      ReportUnreadablePictures(program.services, {path}, "変更しませんでした");
    }
    return;
  }
  // The selection is passed unchanged, since the replaced picture keeps its number.
  ComposeOrUndo(program, std::move(records_before), state.selection);
}

void Map_Delete(Program& program) {
  ProgramState& state = program.state;
  if (program.services.MessageBox("現在選択されている画像を削除します。よろしいですか？", kMsgYesNoQuestion,
                                  "画像削除確認") != kAnswerYes) {
    return;
  }
  std::vector<ImageRecord> records_before = state.catalogue.records();
  const Selection selection_before = state.selection;
  for (int32_t n : state.selection.numbers()) {
    // The selected pictures are marked so that the erase below can pick them out by state.
    if (state.catalogue.Has(n)) state.catalogue[n].State = kStateToRead;
  }
  std::vector<ImageRecord>& records = state.catalogue.records();
  // Every record not in kStateInSheet goes: the selected ones, and any still waiting to be read.
  std::erase_if(records, [](const ImageRecord& r) { return r.State != kStateInSheet; });
  // One picture stays selected, the selection's Last clipped to the new count: with 10 pictures,
  // deleting 9 and 10 selects 8.
  state.selection.SelectOnly(std::min(state.selection.Last(), state.catalogue.Count()));
  ComposeOrUndo(program, std::move(records_before), selection_before);
}

}  // namespace moz
