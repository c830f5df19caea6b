/*
 * Moves the clean sheet between the main window's surfaces and redraws the view after a change;
 * the view methods are skipped while no main window is set.
 */
#include "catalogue/program.h"

namespace moz {

void HoldCleanSheetAlone(SheetSurfaces& sheet) {
  sheet.picMain.RemoveOutlines();
  sheet.picMain_Dump.Resize(0, 0);
  sheet.picMain_Dump.ClearPicture();
  sheet.picMain.DropPicture();
}

void ShareCleanSheet(SheetSurfaces& sheet) {
  sheet.picMain.Snapshot();
  sheet.picMain_Dump.TakeSizeAndPicture(sheet.picMain);
}

void ShowChangedSheet(Program& program) {
  if (!program.view) return;
  program.view->Scroll_Bar_Rep();
  ShowSelectionFrames(program);
}

void ShowSelectionFrames(Program& program) {
  // Last() is read only after the emptiness check, since it needs an element.
  if (program.view && !program.state.selection.Empty()) program.view->Sel_Map_Disp(program.state.selection.Last());
}

}  // namespace moz
