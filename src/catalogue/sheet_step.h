#pragma once
// One step of the history: recording a change, and turning the sheet from one end to the other.
// Both know how picMain and picMain_Dump share the sheet's pixels.
//
// A step keeps what its change altered, never a copy of the sheet: the records that differ at
// its two ends, the settings, selection and sheet sizes at both ends, where the pictures that
// both ends share lie at each end, and the pixels of the end not shown that lie outside those
// shared pictures and are not background (pictures removed or added, anything else drawn
// between them). Going from one end to the other first keeps those pixels of the end shown,
// then builds the other end in the sheet where it lies.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "catalogue/image_record.h"
#include "catalogue/program_state.h"
#include "catalogue/sheet_runs.h"

namespace moz {

struct Program;

// What a step puts back besides the sheet's pixels.
struct SheetState {
  std::vector<ImageRecord> records;
  Selection selection;
  int32_t AnchorNo = 0;
  SheetSettings settings;
  AnimationPlays plays;
  Colour sheet_back = 0;  // the sheet's own background colour, picMain's
  bool saved = false;     // nothing changed since the sheet was opened or saved
};

// The state as it is now.
SheetState SheetStateOf(const Program& program);

// One end of a step.
struct StepEnd {
  SheetSettings settings;
  AnimationPlays plays;
  Selection selection;
  int32_t AnchorNo = 0;
  Colour back = 0;
  int32_t width = 0;
  int32_t height = 0;
  std::vector<ImageRecord> middle;  // the records between those both ends share at start and end
  bool background_known = false;    // everything outside this end's pictures is known to be `back`
};

struct SheetStep {
  StepEnd before;
  StepEnd after;
  size_t prefix = 0;  // records alike at both ends, at the start and at the end of the catalogue
  size_t suffix = 0;
  // The sheet's pixels are the same at both ends.
  bool pixels_kept = false;
  // The pictures both ends share, by their number (from 0) at the after end: those in the same
  // place at both ends as runs of numbers, the others with their place at the before end.
  struct Unmoved {
    int32_t first;
    int32_t count;
  };
  struct Moved {
    int32_t number;
    int32_t x;
    int32_t y;
  };
  std::vector<Unmoved> unmoved;
  std::vector<Moved> moved;
  // The pixels of the end not shown outside the shared pictures; empty while the history keeps
  // them in its scratch file.
  PixelRuns hidden;

  const StepEnd& EndShown(bool back) const { return back ? after : before; }
  const StepEnd& EndWanted(bool back) const { return back ? before : after; }
  size_t Bytes() const;
};

// The start of a change being recorded, and what the composition for it may overwrite.
struct ChangeStart {
  SheetState before;
  int32_t width = 0;
  int32_t height = 0;
  // The pictures in the sheet when the composition starts, by their number there (from 0), with
  // the place each holds before the change.
  std::vector<std::pair<int32_t, Rect>> in_sheet;
  PixelRuns outside;  // the sheet's pixels outside them
  // With none of them, a sheet mostly of pictures held whole as it lies instead: the composition
  // then builds the new sheet beside it, and it is taken over without a copy once that is done.
  std::shared_ptr<const Image> whole;
  bool background_known = false;  // everything outside the pictures `before` has is background
};

// Called when the catalogue is as the composition for the change will start from it (every
// picture still in the sheet in its old place): keeps the pixels the composition may
// overwrite, none when it will not compose (`composing` false). A sheet whose background was
// not known yet is looked at whole, and what that finds is noted for the composition.
ChangeStart StartChange(Program& program, SheetState before, bool composing);

// The step from `start` to the state now, its pixels taken from `start`; nothing when nothing
// changed. `composed` when the sheet was composed again, `unreadable` the numbers (at the
// composition's start) of the records it dropped.
std::optional<SheetStep> StepOfChange(const Program& program, ChangeStart& start, bool composed,
                                      const std::vector<int32_t>& unreadable);

// The catalogue at the other end of `step` (the before end when `back`) from `shown`, the one
// shown now; nothing when `shown` no longer fits the step (it changed without a step).
std::optional<std::vector<ImageRecord>> RecordsAtOtherEnd(const std::vector<ImageRecord>& shown, const SheetStep& step,
                                                         bool back);

// Turns the sheet, catalogue (to `records`, from RecordsAtOtherEnd), settings and selection to
// the other end of `step`, keeping the pixels of the end shown in the step instead. False, with
// a message and everything as it was, when memory runs out.
bool TurnSheet(Program& program, SheetStep& step, bool back, std::vector<ImageRecord> records);

}  // namespace moz
