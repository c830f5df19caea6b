#pragma once
// The program as its windows see it: the program state, the sheet's surfaces, the services
// seam and the main window's view methods that the core calls after changing the sheet.

#include <cstdint>
#include <optional>
#include <vector>

#include "catalogue/history.h"
#include "catalogue/program_state.h"
#include "platform/services.h"
#include "platform/surface.h"

namespace moz {

// A fact about the clean sheet's pixels: while picMain_Dump's image is still at `version`
// (sheet_background.h), every pixel outside `places` is `back`.
struct KnownBackground {
  uint64_t version = 0;
  Colour back = 0;
  std::vector<Rect> places;
};

// The main window's four sheet surfaces.
struct SheetSurfaces {
  Surface picMain;       // the sheet as shown, with selection frames
  Surface picMain_Dump;  // the clean sheet, source of every picture already placed
  Surface picMain_Work;  // the one picture being placed
  Surface picMain_Work2; // not used by composing: a picture read into a cell is decoded straight into the cell
  std::optional<KnownBackground> known_background;
};

// picMain becomes the clean sheet's only holder, so that it can be changed where it lies without
// a copy: its outlines go, and picMain_Dump lets go of the sheet.
void HoldCleanSheetAlone(SheetSurfaces& sheet);
// What picMain shows becomes the clean sheet again, shared by both surfaces.
void ShareCleanSheet(SheetSurfaces& sheet);

// The public view methods of the main window.
class SheetView {
 public:
  virtual ~SheetView() = default;
  virtual void Scroll_Bar_Rep() = 0;
  virtual void Sel_Map_Disp(int32_t Disp_Map_No) = 0;
  virtual void Sel_Map_Erase() = 0;
};

// Lives from start-up to exit; every window works on this one object. The main window sets
// `view` to itself when it is built.
struct Program {
  explicit Program(Services& services_in) : services(services_in) {
    sheet.picMain.SetVisible(false);
    sheet.picMain_Dump.SetVisible(false);
    sheet.picMain_Work.SetVisible(false);
    sheet.picMain_Work2.SetVisible(false);
  }

  ProgramState state;
  SheetSurfaces sheet;
  Services& services;
  SheetView* view = nullptr;  // the main window, once it exists
  History history;
};

// After the sheet changed: the scroll bars fit it again, then the selection's frames show with
// the last picture selected in view.
void ShowChangedSheet(Program& program);
// The selection's frames, the last picture selected in view.
void ShowSelectionFrames(Program& program);

}  // namespace moz
