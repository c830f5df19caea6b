// Recording a change as a step, and turning the sheet from one end of a step to the other.
#include "catalogue/sheet_step.h"

#include <algorithm>
#include <new>
#include <utility>

#include "catalogue/program.h"
#include "catalogue/reports.h"
#include "catalogue/sheet_background.h"

namespace moz {

namespace {

size_t RecordBytes(const std::vector<ImageRecord>& records) {
  size_t bytes = records.capacity() * sizeof(ImageRecord);
  for (const ImageRecord& r : records) bytes += r.Name.capacity() + r.FileName.capacity();
  return bytes;
}

// Whether the pictures of `records` cover at least half of a width by height sheet: such a sheet
// kept whole keeps little background besides the pixels runs would keep of it.
bool MostlyPictures(const std::vector<ImageRecord>& records, int32_t width, int32_t height) {
  int64_t covered = 0;
  for (const ImageRecord& r : records) {
    if (r.State == kStateToRead) continue;
    const int64_t w = std::min<int64_t>(int64_t{r.X} + std::max(r.Width, 0), width) - std::max(r.X, 0);
    const int64_t h = std::min<int64_t>(int64_t{r.Y} + std::max(r.Height, 0), height) - std::max(r.Y, 0);
    if (w > 0 && h > 0) covered += w * h;
  }
  return 2 * covered >= int64_t{width} * height;
}

// The records of `records` between the first `prefix` and the last `suffix`.
std::vector<ImageRecord> Middle(const std::vector<ImageRecord>& records, size_t prefix, size_t suffix) {
  return {records.begin() + static_cast<std::ptrdiff_t>(prefix), records.end() - static_cast<std::ptrdiff_t>(suffix)};
}

}  // namespace

SheetState SheetStateOf(const Program& program) {
  const ProgramState& state = program.state;
  return SheetState{state.catalogue.records(), state.selection, state.AnchorNo, state.settings, state.plays,
                    program.sheet.picMain.BackColor(), state.Dirty == kNo};
}

size_t SheetStep::Bytes() const {
  return sizeof(SheetStep) + hidden.Bytes() + RecordBytes(before.middle) + RecordBytes(after.middle) +
         unmoved.capacity() * sizeof(Unmoved) + moved.capacity() * sizeof(Moved);
}

namespace {

// The pixels of the clean sheet outside `places` that are not `back`, looked for only where
// they may lie. A sheet looked at whole and found to hold nothing there is noted so.
PixelRuns PixelsOutside(SheetSurfaces& surfaces, Colour back, std::vector<Rect> places) {
  const Image& sheet = surfaces.picMain_Dump.picture();
  const RowSpan rows = RowsBeyondBackground(surfaces, back, places);
  PixelRuns outside = CaptureOutside(sheet, back, places, rows);
  const bool looked_at_whole = rows.top == 0 && rows.bottom >= sheet.height;
  if (looked_at_whole && outside.Empty()) NoteBackgroundOutside(surfaces, back, std::move(places));
  return outside;
}

}  // namespace

ChangeStart StartChange(Program& program, SheetState before, bool composing) {
  ChangeStart start;
  start.before = std::move(before);
  SheetSurfaces& surfaces = program.sheet;
  const Image& sheet = surfaces.picMain_Dump.picture();
  start.width = sheet.width;
  start.height = sheet.height;
  if (!composing) return start;
  std::vector<Rect> places;
  const std::vector<ImageRecord>& records = program.state.catalogue.records();
  for (size_t i = 0; i < records.size(); ++i) {
    if (records[i].State == kStateToRead) continue;
    start.in_sheet.emplace_back(static_cast<int32_t>(i), CoveredRect(records[i]));
    places.push_back(CoveredRect(records[i]));
  }
  const Colour back = start.before.sheet_back;
  if (places.empty() && MostlyPictures(start.before.records, sheet.width, sheet.height)) {
    start.whole = surfaces.picMain_Dump.SharedPicture();
  } else {
    start.outside = PixelsOutside(surfaces, back, std::move(places));
  }
  start.background_known = BackgroundKnownOutside(surfaces, back, PlacesInSheet(start.before.records));
  return start;
}

namespace {

// Where the pictures in the sheet at the composition's start lie now. The records dropped as
// unreadable were all new, so each picture in the sheet keeps its order and moves up by the
// dropped records before it.
void FindSharedPictures(SheetStep& step, const ChangeStart& start, const std::vector<ImageRecord>& records,
                        const std::vector<int32_t>& unreadable) {
  size_t dropped_before = 0;
  for (const auto& [number, place] : start.in_sheet) {
    while (dropped_before < unreadable.size() && unreadable[dropped_before] <= number + 1) ++dropped_before;
    const auto after = number - static_cast<int32_t>(dropped_before);
    const ImageRecord& now = records[static_cast<size_t>(after)];
    if (now.X != place.x || now.Y != place.y) {
      step.moved.push_back({after, place.x, place.y});
    } else if (!step.unmoved.empty() && step.unmoved.back().first + step.unmoved.back().count == after) {
      ++step.unmoved.back().count;
    } else {
      step.unmoved.push_back({after, 1});
    }
  }
  step.unmoved.shrink_to_fit();
  step.moved.shrink_to_fit();
}

}  // namespace

std::optional<SheetStep> StepOfChange(const Program& program, ChangeStart& start, bool composed,
                                      const std::vector<int32_t>& unreadable) {
  const SheetState& before = start.before;
  const ProgramState& state = program.state;
  const std::vector<ImageRecord>& records = state.catalogue.records();
  const Image& sheet = program.sheet.picMain_Dump.picture();
  const Colour back = program.sheet.picMain.BackColor();
  composed = composed && program.sheet.picMain.Visible();

  SheetStep step;
  const std::vector<ImageRecord>& old_records = before.records;
  const size_t shorter = std::min(old_records.size(), records.size());
  while (step.prefix < shorter && old_records[step.prefix] == records[step.prefix]) ++step.prefix;
  while (step.suffix < shorter - step.prefix &&
         old_records[old_records.size() - 1 - step.suffix] == records[records.size() - 1 - step.suffix]) {
    ++step.suffix;
  }
  const bool same_records = old_records.size() == records.size() && step.prefix == records.size();
  const bool same_sheet = sheet.width == start.width && sheet.height == start.height && back == before.sheet_back;
  const bool keeps_pixels = !start.outside.Empty() || (start.whole && !start.whole->pixels.empty());
  if (same_records && same_sheet && before.settings == state.settings && before.plays == state.plays &&
      (!composed || !keeps_pixels)) {
    return std::nullopt;  // nothing to undo
  }
  step.before = StepEnd{before.settings, before.plays, before.selection, before.AnchorNo, before.sheet_back,
                        start.width,     start.height, Middle(old_records, step.prefix, step.suffix)};
  step.after = StepEnd{state.settings, state.plays, state.selection, state.AnchorNo, back,
                       sheet.width,    sheet.height, Middle(records, step.prefix, step.suffix)};
  step.before.background_known = start.background_known;
  step.after.background_known = BackgroundKnownOutside(program.sheet, back, PlacesInSheet(records));
  step.pixels_kept = !composed;
  if (composed) {
    FindSharedPictures(step, start, records, unreadable);
    step.hidden = start.whole ? WholeRows(start.width, start.height, TakePixels(std::move(start.whole)))
                              : std::move(start.outside);
  }
  return step;
}

std::optional<std::vector<ImageRecord>> RecordsAtOtherEnd(const std::vector<ImageRecord>& shown, const SheetStep& step,
                                                         bool back) {
  const std::vector<ImageRecord>& shown_middle = step.EndShown(back).middle;
  const std::vector<ImageRecord>& other_middle = step.EndWanted(back).middle;
  if (shown.size() != step.prefix + shown_middle.size() + step.suffix) return std::nullopt;
  std::vector<ImageRecord> other;
  other.reserve(step.prefix + other_middle.size() + step.suffix);
  other.insert(other.end(), shown.begin(), shown.begin() + static_cast<std::ptrdiff_t>(step.prefix));
  other.insert(other.end(), other_middle.begin(), other_middle.end());
  other.insert(other.end(), shown.end() - static_cast<std::ptrdiff_t>(step.suffix), shown.end());
  return other;
}

namespace {

// Where the pictures both ends of a step share lie, at the end shown and at the end wanted.
struct SharedPlaces {
  std::vector<Rect> unmoved;
  std::vector<std::pair<Rect, Rect>> moves;  // from the end shown to the one wanted
  std::vector<Rect> shown;                   // every shared picture at the end shown
};

SharedPlaces SharedPlacesOf(const SheetStep& step, const std::vector<ImageRecord>& after_records, bool back) {
  SharedPlaces places;
  for (const SheetStep::Unmoved& u : step.unmoved) {
    for (int32_t n = u.first; n < u.first + u.count; ++n) {
      places.unmoved.push_back(CoveredRect(after_records[static_cast<size_t>(n)]));
    }
  }
  for (const SheetStep::Moved& m : step.moved) {
    const Rect at_after = CoveredRect(after_records[static_cast<size_t>(m.number)]);
    const Rect at_before{m.x, m.y, at_after.w, at_after.h};
    places.moves.emplace_back(back ? at_after : at_before, back ? at_before : at_after);
  }
  places.shown = places.unmoved;
  for (const auto& move : places.moves) places.shown.push_back(move.first);
  return places;
}

// Changes the sheet, which holds its image alone, from the end `shown` to the end `wanted` where
// it lies: the shown end's own pixels cleared, the moving pictures put in place and the wanted
// end's own pixels pasted.
void BuildInPlace(SheetSurfaces& sheet, const StepEnd& shown, const StepEnd& wanted, const PixelRuns& shown_pixels,
                  const SharedPlaces& places, const std::vector<Image>& moving, const PixelRuns& wanted_pixels) {
  const Colour shown_back = sheet.picMain.BackColor();
  sheet.picMain.SetBackColor(wanted.back);
  try {
    sheet.picMain.Resize(wanted.width, wanted.height);
  } catch (const std::bad_alloc&) {
    sheet.picMain.SetBackColor(shown_back);
    ShareCleanSheet(sheet);
    throw;
  }
  Image& image = sheet.picMain.MutableImage();
  if (places.moves.empty() && shown.back == wanted.back) {
    FillRuns(image, wanted.back, shown_pixels);  // everything else outside the pictures is background
  } else {
    FillOutside(image, wanted.back, places.unmoved);
  }
  for (size_t i = 0; i < places.moves.size(); ++i) {
    CopyIn(image, moving[i], places.moves[i].second.x, places.moves[i].second.y);
  }
  PasteRuns(image, wanted_pixels);
  sheet.picMain.NotifyPixelsChanged();
}

// Shows `next` as the sheet and gives back the pixels the sheet held, neither copied. The sheet
// holds its image alone and the clean sheet is empty; nothing here allocates, so the sheet is
// never left without pixels.
PixelBuffer SwapSheet(SheetSurfaces& sheet, Image next) {
  std::swap(sheet.picMain_Dump.MutableImage(), next);
  sheet.picMain_Dump.Snapshot();
  PixelBuffer held = std::move(sheet.picMain.MutableImage().pixels);
  sheet.picMain.TakeSizeAndPicture(sheet.picMain_Dump);
  return held;
}

// Turns the sheet's pixels to the end wanted; its hidden pixels become those of the end shown.
void TurnPixels(Program& program, SheetStep& step, bool back, const std::vector<ImageRecord>& wanted_records) {
  SheetSurfaces& sheet = program.sheet;
  const StepEnd& shown = step.EndShown(back);
  const StepEnd& wanted = step.EndWanted(back);
  const std::vector<ImageRecord>& shown_records = program.state.catalogue.records();
  const SharedPlaces places = SharedPlacesOf(step, back ? shown_records : wanted_records, back);

  // Everything that needs memory comes first, while the sheet is still whole.
  const Image& live = sheet.picMain_Dump.picture();
  // Sharing no picture with the end wanted, a sheet mostly of pictures is kept whole, taken
  // as it lies instead of copied; and an end kept whole is put back as it lies.
  const bool keep_whole = places.shown.empty() && MostlyPictures(shown_records, shown.width, shown.height);
  const bool whole_wanted = AreWholeRows(step.hidden, wanted.width, wanted.height);
  PixelRuns shown_pixels =
      keep_whole ? WholeRows(shown.width, shown.height, PixelBuffer{})  // its pixels come below
                 : CaptureOutside(live, shown.back, places.shown, RowsBeyondBackground(sheet, shown.back, places.shown));
  std::vector<Image> moving;
  moving.reserve(places.moves.size());
  for (const auto& move : places.moves) moving.push_back(CopyOut(live, move.first, wanted.back));
  std::optional<Image> built;  // the end wanted, built apart when the sheet shown is kept whole
  if (keep_whole && !whole_wanted) {
    built.emplace(wanted.width, wanted.height, wanted.back);  // no picture shared: nothing else to draw
    PasteRuns(*built, step.hidden);
  }

  sheet.picMain.TakeSizeAndPicture(sheet.picMain_Dump);
  HoldCleanSheetAlone(sheet);
  if (keep_whole || whole_wanted) {
    sheet.picMain.SetBackColor(wanted.back);
    Image next = built ? std::move(*built) : ImageOfWholeRows(std::move(step.hidden), wanted.width, wanted.height);
    PixelBuffer held = SwapSheet(sheet, std::move(next));
    if (keep_whole) shown_pixels.pixels = std::move(held);
  } else {
    BuildInPlace(sheet, shown, wanted, shown_pixels, places, moving, step.hidden);
  }
  ShareCleanSheet(sheet);
  if (wanted.background_known) NoteBackgroundOutside(sheet, wanted.back, PlacesInSheet(wanted_records));
  step.hidden = std::move(shown_pixels);
}

// The end shown takes what the history does not see: saving cuts the sheet to its used width.
void TakeUpShownEnd(const Program& program, StepEnd& shown) {
  shown.settings = program.state.settings;
  shown.plays = program.state.plays;
  shown.back = program.sheet.picMain.BackColor();
  shown.width = program.sheet.picMain_Dump.Width();
  shown.height = program.sheet.picMain_Dump.Height();
}

}  // namespace

bool TurnSheet(Program& program, SheetStep& step, bool back, std::vector<ImageRecord> records) {
  TakeUpShownEnd(program, back ? step.after : step.before);
  if (program.view) program.view->Sel_Map_Erase();
  if (!step.pixels_kept) {
    try {
      TurnPixels(program, step, back, records);
    } catch (const std::bad_alloc&) {
      ReportOutOfMemory(program.services);
      ShowSelectionFrames(program);
      return false;
    }
  }
  const StepEnd& wanted = step.EndWanted(back);
  ProgramState& state = program.state;
  state.catalogue.records() = std::move(records);
  state.settings = wanted.settings;
  state.plays = wanted.plays;
  state.selection = wanted.selection;
  state.AnchorNo = wanted.AnchorNo;
  program.sheet.picMain.SetBackColor(wanted.back);
  return true;
}

}  // namespace moz
