#include "catalogue/history.h"

#include <algorithm>
#include <new>
#include <utility>

#include "catalogue/composition.h"
#include "catalogue/program.h"

namespace moz {

namespace {

// The pixels a record covers: none across a negative size, which a damaged catalogue may hold.
Rect CoveredRect(const ImageRecord& r) {
  Rect covered = RectOf(r);
  covered.w = std::max(covered.w, 0);
  covered.h = std::max(covered.h, 0);
  return covered;
}

size_t RecordBytes(const std::vector<ImageRecord>& records) {
  size_t bytes = records.capacity() * sizeof(ImageRecord);
  for (const ImageRecord& r : records) bytes += r.Name.capacity() + r.FileName.capacity();
  return bytes;
}

}  // namespace

SheetState SheetStateOf(const Program& program) {
  const ProgramState& state = program.state;
  return SheetState{state.catalogue.records(), state.selection, state.AnchorNo, state.settings, state.plays,
                    program.sheet.picMain.BackColor(), state.Dirty == kNo};
}

// One end of a step.
struct End {
  SheetSettings settings;
  AnimationPlays plays;
  Selection selection;
  int32_t AnchorNo = 0;
  Colour back = 0;
  int32_t width = 0;
  int32_t height = 0;
  std::vector<ImageRecord> middle;  // the records between those both ends share at start and end
};

struct History::Step {
  End before;
  End after;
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
  bool done = true;  // which end the sheet shows
  // The pixels of the end not shown outside the shared pictures, in memory or in the scratch file.
  PixelRuns hidden;
  struct Spilled {
    ScratchFile::Block runs;
    ScratchFile::Block pixels;
  };
  std::optional<Spilled> spilled;

  size_t Bytes() const {
    return sizeof(Step) + hidden.Bytes() + RecordBytes(before.middle) + RecordBytes(after.middle) +
           unmoved.capacity() * sizeof(Unmoved) + moved.capacity() * sizeof(Moved);
  }
};

// A change being recorded: its start, and what the composition for it may overwrite.
struct History::Pending {
  SheetState before;
  int32_t width = 0;
  int32_t height = 0;
  // The pictures in the sheet when the composition starts, by their number there (from 0), with
  // the place each holds before the change.
  std::vector<std::pair<int32_t, Rect>> in_sheet;
  PixelRuns outside;  // the sheet's pixels outside them
};

History::History() = default;
History::~History() = default;

void History::SetSpillFolder(const std::string& folder) {
  spill_folder_ = folder;
  spill_.reset();
  spill_failed_ = false;
  if (!folder.empty()) ScratchFile::RemoveLeftOver(folder);
}

void History::Clear() {
  steps_.clear();
  current_ = 0;
  saved_at_.reset();
  pending_.reset();
  if (spill_) spill_->Clear();
  spill_failed_ = false;
  Changed();
}

size_t History::BytesInMemory() const {
  size_t bytes = 0;
  for (const auto& step : steps_) bytes += step->Bytes();
  return bytes;
}

size_t History::SpilledSteps() const {
  return static_cast<size_t>(std::count_if(steps_.begin(), steps_.end(), [](const auto& s) { return s->spilled.has_value(); }));
}

void History::SyncSaved(bool saved) {
  if (saved) {
    saved_at_ = current_;
  } else if (saved_at_ == current_) {
    saved_at_.reset();  // changed without a step
  }
}

void History::BeginChange(const Program& program, SheetState before, bool composing) {
  auto pending = std::make_unique<Pending>();
  pending->before = std::move(before);
  const Image& sheet = program.sheet.picMain_Dump.picture();
  pending->width = sheet.width;
  pending->height = sheet.height;
  pending_ = std::move(pending);
  if (!composing) return;
  std::vector<Rect> places;
  const std::vector<ImageRecord>& records = program.state.catalogue.records();
  for (size_t i = 0; i < records.size(); ++i) {
    if (records[i].State == kStateToRead) continue;
    pending_->in_sheet.emplace_back(static_cast<int32_t>(i), CoveredRect(records[i]));
    places.push_back(CoveredRect(records[i]));
  }
  pending_->outside = CaptureOutside(sheet, pending_->before.sheet_back, places);
}

void History::EndChange(Program& program, bool composed, const std::vector<int32_t>& unreadable) {
  if (!pending_) return;
  std::unique_ptr<Pending> pending = std::move(pending_);
  const SheetState& before = pending->before;
  const ProgramState& state = program.state;
  const std::vector<ImageRecord>& records = state.catalogue.records();
  const Image& sheet = program.sheet.picMain_Dump.picture();
  const Colour back = program.sheet.picMain.BackColor();
  composed = composed && program.sheet.picMain.Visible();

  auto step = std::make_unique<Step>();
  const std::vector<ImageRecord>& old_records = before.records;
  const size_t shorter = std::min(old_records.size(), records.size());
  while (step->prefix < shorter && old_records[step->prefix] == records[step->prefix]) ++step->prefix;
  while (step->suffix < shorter - step->prefix &&
         old_records[old_records.size() - 1 - step->suffix] == records[records.size() - 1 - step->suffix]) {
    ++step->suffix;
  }
  const bool same_records = old_records.size() == records.size() && step->prefix == records.size();
  const bool same_sheet = sheet.width == pending->width && sheet.height == pending->height && back == before.sheet_back;
  if (same_records && same_sheet && before.settings == state.settings && before.plays == state.plays &&
      (!composed || pending->outside.Empty())) {
    return;  // nothing to undo
  }
  step->before = End{before.settings, before.plays, before.selection, before.AnchorNo, before.sheet_back, pending->width, pending->height,
                     {old_records.begin() + static_cast<std::ptrdiff_t>(step->prefix),
                      old_records.end() - static_cast<std::ptrdiff_t>(step->suffix)}};
  step->after = End{state.settings, state.plays, state.selection, state.AnchorNo, back, sheet.width, sheet.height,
                    {records.begin() + static_cast<std::ptrdiff_t>(step->prefix),
                     records.end() - static_cast<std::ptrdiff_t>(step->suffix)}};
  step->pixels_kept = !composed;
  if (composed) {
    // The records dropped as unreadable were all new, so each picture in the sheet keeps its
    // order and moves up by the dropped records before it.
    size_t dropped_before = 0;
    for (const auto& [number, place] : pending->in_sheet) {
      while (dropped_before < unreadable.size() && unreadable[dropped_before] <= number + 1) ++dropped_before;
      const auto after = number - static_cast<int32_t>(dropped_before);
      const ImageRecord& now = records[static_cast<size_t>(after)];
      if (now.X != place.x || now.Y != place.y) {
        step->moved.push_back({after, place.x, place.y});
      } else if (!step->unmoved.empty() && step->unmoved.back().first + step->unmoved.back().count == after) {
        ++step->unmoved.back().count;
      } else {
        step->unmoved.push_back({after, 1});
      }
    }
    step->hidden = std::move(pending->outside);
    step->unmoved.shrink_to_fit();
    step->moved.shrink_to_fit();
  }
  SyncSaved(before.saved);
  steps_.resize(current_);
  if (saved_at_ && *saved_at_ > current_) saved_at_.reset();
  steps_.push_back(std::move(step));
  ++current_;
  KeepWithinBudget(static_cast<size_t>(sheet.width) * static_cast<size_t>(sheet.height) * sizeof(uint32_t));
  Changed();
}

void History::AbandonChange() { pending_.reset(); }

bool History::Undo(Program& program) {
  const bool taken = CanUndo() && Take(program, true);
  Changed();
  return taken;
}

bool History::Redo(Program& program) {
  const bool taken = CanRedo() && Take(program, false);
  Changed();
  return taken;
}

namespace {

// The records at the other end of a step from those shown.
std::optional<std::vector<ImageRecord>> OtherRecords(const std::vector<ImageRecord>& shown, size_t prefix, size_t suffix,
                                                     size_t shown_middle, const std::vector<ImageRecord>& other_middle) {
  if (shown.size() != prefix + shown_middle + suffix) return std::nullopt;
  std::vector<ImageRecord> other;
  other.reserve(prefix + other_middle.size() + suffix);
  other.insert(other.end(), shown.begin(), shown.begin() + static_cast<std::ptrdiff_t>(prefix));
  other.insert(other.end(), other_middle.begin(), other_middle.end());
  other.insert(other.end(), shown.end() - static_cast<std::ptrdiff_t>(suffix), shown.end());
  return other;
}

// Changes the sheet, which holds its image alone, from the end `shown` to the end `wanted` where
// it lies: the shown end's own pixels cleared, the moving pictures put in place and the wanted
// end's own pixels pasted.
void BuildInPlace(SheetSurfaces& sheet, const End& shown, const End& wanted, const PixelRuns& shown_pixels,
                  const std::vector<Rect>& unmoved_places, const std::vector<std::pair<Rect, Rect>>& moves,
                  const std::vector<Image>& moving, const PixelRuns& wanted_pixels) {
  const Colour shown_back = sheet.picMain.BackColor();
  sheet.picMain.SetBackColor(wanted.back);
  try {
    sheet.picMain.Resize(wanted.width, wanted.height);
  } catch (const std::bad_alloc&) {
    sheet.picMain.SetBackColor(shown_back);
    sheet.picMain.Snapshot();
    sheet.picMain_Dump.TakeSizeAndPicture(sheet.picMain);
    throw;
  }
  Image& image = sheet.picMain.MutableImage();
  if (moves.empty() && shown.back == wanted.back) {
    FillRuns(image, wanted.back, shown_pixels);  // everything else outside the pictures is background
  } else {
    FillOutside(image, wanted.back, unmoved_places);
  }
  for (size_t i = 0; i < moves.size(); ++i) CopyIn(image, moving[i], moves[i].second.x, moves[i].second.y);
  PasteRuns(image, wanted_pixels);
  sheet.picMain.NotifyPixelsChanged();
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

void ReportHistoryFailure(Services& services) {
  services.MessageBox("元に戻す・やり直しのための記録を読み込めないため、この操作はできません。何も変更していません！",
                      kMsgExclamation, "元に戻すエラー");
}

}  // namespace

bool History::Take(Program& program, bool back) {
  ProgramState& state = program.state;
  SyncSaved(state.Dirty == kNo);
  const size_t at = back ? current_ - 1 : current_;
  Step& step = *steps_[at];
  End& shown = back ? step.after : step.before;
  End& wanted = back ? step.before : step.after;
  // Anything the history does not see (saving cuts the sheet to its used width) is what the
  // end shown now holds.
  SheetSurfaces& sheet = program.sheet;
  shown.settings = state.settings;
  shown.plays = state.plays;
  shown.back = sheet.picMain.BackColor();
  shown.width = sheet.picMain_Dump.Width();
  shown.height = sheet.picMain_Dump.Height();

  std::optional<std::vector<ImageRecord>> records =
      OtherRecords(state.catalogue.records(), step.prefix, step.suffix, shown.middle.size(), wanted.middle);
  if (!records) {
    // The catalogue changed without a step: nothing here fits it any more.
    Clear();
    return false;
  }
  if (!step.pixels_kept) {
    if (!Bring(at, wanted.width, wanted.height, program.services)) return false;
    const std::vector<ImageRecord>& after_records = back ? state.catalogue.records() : *records;
    std::vector<Rect> shown_places;
    std::vector<Rect> unmoved_places;
    std::vector<std::pair<Rect, Rect>> moves;  // from the end shown to the one wanted
    for (const Step::Unmoved& u : step.unmoved) {
      for (int32_t n = u.first; n < u.first + u.count; ++n) unmoved_places.push_back(CoveredRect(after_records[static_cast<size_t>(n)]));
    }
    for (const Step::Moved& m : step.moved) {
      const Rect at_after = CoveredRect(after_records[static_cast<size_t>(m.number)]);
      const Rect at_before{m.x, m.y, at_after.w, at_after.h};
      moves.emplace_back(back ? at_after : at_before, back ? at_before : at_after);
    }
    shown_places = unmoved_places;
    for (const auto& move : moves) shown_places.push_back(move.first);

    if (program.view) program.view->Sel_Map_Erase();
    try {
      // Everything that needs memory comes first, while the sheet is still whole.
      const Image& live = sheet.picMain_Dump.picture();
      // Sharing no picture with the end wanted, a sheet mostly of pictures is kept whole, taken
      // as it lies instead of copied; and an end kept whole is put back as it lies.
      const bool keep_whole = shown_places.empty() && MostlyPictures(state.catalogue.records(), shown.width, shown.height);
      const bool whole_wanted = AreWholeRows(step.hidden, wanted.width, wanted.height);
      PixelRuns shown_pixels = keep_whole ? WholeRows(shown.width, shown.height, PixelBuffer{})  // its pixels come below
                                          : CaptureOutside(live, shown.back, shown_places);
      std::vector<Image> moving;
      moving.reserve(moves.size());
      for (const auto& move : moves) moving.push_back(CopyOut(live, move.first, wanted.back));
      std::optional<Image> built;  // the end wanted, built apart when the sheet shown is kept whole
      if (keep_whole && !whole_wanted) {
        built.emplace(wanted.width, wanted.height, wanted.back);  // no picture shared: nothing else to draw
        PasteRuns(*built, step.hidden);
      }

      // The shown sheet becomes the clean sheet's only holder, to be changed where it lies.
      sheet.picMain.RemoveOutlines();
      sheet.picMain.TakeSizeAndPicture(sheet.picMain_Dump);
      sheet.picMain_Dump.Resize(0, 0);
      sheet.picMain_Dump.ClearPicture();
      sheet.picMain.DropPicture();
      if (keep_whole || whole_wanted) {
        sheet.picMain.SetBackColor(wanted.back);
        Image next = built ? std::move(*built) : ImageOfWholeRows(std::move(step.hidden), wanted.width, wanted.height);
        PixelBuffer held = SwapSheet(sheet, std::move(next));
        if (keep_whole) shown_pixels.pixels = std::move(held);
      } else {
        BuildInPlace(sheet, shown, wanted, shown_pixels, unmoved_places, moves, moving, step.hidden);
      }
      sheet.picMain.Snapshot();
      sheet.picMain_Dump.TakeSizeAndPicture(sheet.picMain);
      step.hidden = std::move(shown_pixels);
    } catch (const std::bad_alloc&) {
      ReportOutOfMemory(program.services);
      if (program.view && !state.selection.Empty()) program.view->Sel_Map_Disp(state.selection.Last());
      return false;
    }
  } else if (program.view) {
    program.view->Sel_Map_Erase();
  }
  state.catalogue.records() = std::move(*records);
  state.settings = wanted.settings;
  state.plays = wanted.plays;
  state.selection = wanted.selection;
  state.AnchorNo = wanted.AnchorNo;
  sheet.picMain.SetBackColor(wanted.back);
  step.done = !back;
  current_ = back ? current_ - 1 : current_ + 1;
  state.Dirty = saved_at_ == current_ ? kNo : kYes;
  if (program.view) {
    program.view->Scroll_Bar_Rep();
    if (!state.selection.Empty()) program.view->Sel_Map_Disp(state.selection.Last());
  }
  KeepWithinBudget(static_cast<size_t>(sheet.picMain_Dump.Width()) * static_cast<size_t>(sheet.picMain_Dump.Height()) *
                   sizeof(uint32_t));
  return true;
}

bool History::Bring(size_t at, int32_t width, int32_t height, Services& services) {
  Step& step = *steps_[at];
  if (!step.spilled) return true;
  PixelRuns runs;
  try {
    runs.runs.resize(step.spilled->runs.size / sizeof(PixelRuns::Run));
    runs.pixels.resize(step.spilled->pixels.size / sizeof(uint32_t));
  } catch (const std::bad_alloc&) {
    ReportOutOfMemory(services);
    return false;
  }
  // The file is outside input: bytes changed since they were written, or runs that would reach
  // outside the sheet, end the history at this step before the sheet is touched.
  if (!spill_ || !spill_->Read(step.spilled->runs, runs.runs.data()) ||
      !spill_->Read(step.spilled->pixels, runs.pixels.data()) || !RunsFit(runs, width, height)) {
    EndAt(at);
    ReportHistoryFailure(services);
    return false;
  }
  step.hidden = std::move(runs);
  step.spilled.reset();
  return true;
}

void History::EndAt(size_t at) {
  if (at < current_) {
    // Undoing stops where the oldest steps were dropped.
    for (size_t n = 0; n <= at; ++n) DropOldest();
  } else {
    steps_.resize(at);
    if (saved_at_ && *saved_at_ > at) saved_at_.reset();
  }
}

bool History::Spill(Step& step) {
  if (spill_failed_ || spill_folder_.empty()) return false;
  if (!spill_) spill_ = std::make_unique<ScratchFile>(spill_folder_);
  const PixelRuns& runs = step.hidden;
  const void* pieces[] = {runs.runs.data(), runs.pixels.data()};
  const size_t sizes[] = {runs.runs.size() * sizeof(PixelRuns::Run), runs.pixels.size() * sizeof(uint32_t)};
  ScratchFile::Block blocks[2];
  if (!spill_->Append(pieces, sizes, 2, blocks)) {
    spill_failed_ = true;
    return false;
  }
  step.spilled = Step::Spilled{blocks[0], blocks[1]};
  step.hidden = PixelRuns{};
  return true;
}

void History::DropOldest() {
  steps_.pop_front();
  --current_;
  if (saved_at_) saved_at_ = *saved_at_ == 0 ? std::nullopt : std::optional<size_t>(*saved_at_ - 1);
}

void History::KeepWithinBudget(size_t sheet_bytes) {
  const size_t budget = budget_.value_or(std::clamp(sheet_bytes, kLeastBudget, kMostBudget));
  size_t bytes = BytesInMemory();
  // The steps next to the state shown stay in memory; of the others the farthest go first.
  auto distance = [this](size_t i) { return i < current_ ? current_ - 1 - i : i - current_; };
  std::vector<size_t> order;
  for (size_t i = 0; i < steps_.size(); ++i) {
    if (distance(i) > 0 && !steps_[i]->spilled && !steps_[i]->hidden.Empty()) order.push_back(i);
  }
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return distance(a) > distance(b); });
  bool spilled_all = true;
  for (size_t i : order) {
    if (bytes <= budget) return;
    const size_t held = steps_[i]->hidden.Bytes();
    spilled_all = Spill(*steps_[i]);
    if (!spilled_all) break;
    bytes -= held;
  }
  if (spilled_all) return;
  // Without the scratch file the oldest steps go, and undoing stops after the ones left.
  while (bytes > budget && current_ > 1) {
    bytes -= steps_.front()->Bytes();
    DropOldest();
  }
  while (bytes > budget && steps_.size() > current_ + 1) {
    bytes -= steps_.back()->Bytes();
    steps_.pop_back();
  }
}

}  // namespace moz
