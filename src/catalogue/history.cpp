// The list of steps undo and redo walk, with its saved mark, memory budget and scratch file.
#include "catalogue/history.h"

#include <algorithm>
#include <new>
#include <utility>

#include "catalogue/program.h"
#include "catalogue/reports.h"

namespace moz {

namespace {

// Four bytes per pixel, multiplied in size_t so large sheets do not overflow int32_t; 1024 by 1024
// gives 4 MiB.
size_t SheetBytes(const Surface& sheet) {
  return static_cast<size_t>(sheet.Width()) * static_cast<size_t>(sheet.Height()) * sizeof(uint32_t);
}

void ReportHistoryFailure(Services& services) {
  services.MessageBox("元に戻す・やり直しのための記録を読み込めないため、この操作はできません。何も変更していません！",
                      kMsgExclamation, "元に戻すエラー");
}

}  // namespace

History::History() = default;
History::~History() = default;

void History::SetSpillFolder(const std::string& folder) {
  spill_folder_ = folder;
  // A new folder starts a new scratch file and lets spilling try again after an earlier failure.
  spill_.reset();
  spill_failed_ = false;
  if (!folder.empty()) ScratchFile::RemoveLeftOver(folder);
}

void History::Clear() {
  steps_.clear();
  current_ = 0;
  saved_at_.reset();
  change_.reset();
  // The scratch file object stays; only what it holds is cleared.
  if (spill_) spill_->Clear();
  spill_failed_ = false;
  Changed();
}

size_t History::BytesInMemory() const {
  size_t bytes = 0;
  for (const Kept& kept : steps_) bytes += kept.step.Bytes();
  return bytes;
}

size_t History::SpilledSteps() const {
  return static_cast<size_t>(std::count_if(steps_.begin(), steps_.end(), [](const Kept& k) { return k.spilled.has_value(); }));
}

void History::MarkSavedState(bool saved) {
  if (saved) {
    // The state shown becomes the saved one.
    saved_at_ = current_;
  } else if (saved_at_ == current_) {
    saved_at_.reset();  // changed without a step
  }
}

void History::BeginChange(Program& program, SheetState before, bool composing) {
  change_.reset();  // a change left unfinished lets go of its pixels before these are kept
  change_ = StartChange(program, std::move(before), composing);
}

void History::EndChange(Program& program, bool composed, const std::vector<int32_t>& unreadable) {
  if (!change_) return;
  // Taken out first so change_ is empty even when no step comes of it.
  ChangeStart start = std::move(*change_);
  change_.reset();
  std::optional<SheetStep> step = StepOfChange(program, start, composed, unreadable);
  // No step when the change left everything as it was.
  if (!step) return;
  // The state before the change sits at current_, so a saved start moves the mark there before the
  // new step goes after it.
  MarkSavedState(start.before.saved);
  steps_.resize(current_);
  // Example: current_ 2 of 5 steps with the mark at 4; the redo steps go, and the mark with them.
  if (saved_at_ && *saved_at_ > current_) saved_at_.reset();
  steps_.push_back(Kept{std::move(*step), std::nullopt});
  ++current_;
  KeepWithinBudget(SheetBytes(program.sheet.picMain_Dump));
  Changed();
}

void History::AbandonChange() { change_.reset(); }

bool History::Undo(Program& program) {
  // The step is taken only when one is there, but the listener hears in every case.
  const bool taken = CanUndo() && TakeOneStep(program, true);
  Changed();
  return taken;
}

bool History::Redo(Program& program) {
  const bool taken = CanRedo() && TakeOneStep(program, false);
  Changed();
  return taken;
}

bool History::TakeOneStep(Program& program, bool back) {
  ProgramState& state = program.state;
  // Records whether the state being left was saved, before current_ moves.
  MarkSavedState(state.Dirty == kNo);
  // Undo turns back the step before current_; redo replays the one at current_.
  const size_t at = back ? current_ - 1 : current_;
  SheetStep& step = steps_[at].step;
  std::optional<std::vector<ImageRecord>> records = RecordsAtOtherEnd(state.catalogue.records(), step, back);
  if (!records) {
    // The catalogue changed without a step: nothing here fits it any more.
    Clear();
    return false;
  }
  const StepEnd& wanted = step.EndWanted(back);
  // Pixels come back before the sheet is turned, so a failure leaves the sheet untouched.
  if (!step.pixels_kept && !ReadBackSpilled(at, wanted.width, wanted.height, program.services)) return false;
  if (!TurnSheet(program, step, back, std::move(*records))) return false;
  current_ = back ? current_ - 1 : current_ + 1;
  // Example: mark at 3, current_ 4; one undo brings current_ to 3 and the sheet is unchanged
  // again.
  state.Dirty = saved_at_ == current_ ? kNo : kYes;
  ShowChangedSheet(program);
  KeepWithinBudget(SheetBytes(program.sheet.picMain_Dump));
  return true;
}

bool History::ReadBackSpilled(size_t at, int32_t width, int32_t height, Services& services) {
  Kept& kept = steps_[at];
  if (!kept.spilled) return true;
  PixelRuns runs;
  try {
    // Element counts come from the byte sizes of the blocks written.
    runs.runs.resize(kept.spilled->runs.size / sizeof(PixelRuns::Run));
    runs.pixels.resize(kept.spilled->pixels.size / sizeof(uint32_t));
  } catch (const std::bad_alloc&) {
    ReportOutOfMemory(services);
    return false;
  }
  // The file is outside input: bytes changed since they were written, or runs that would reach
  // outside the sheet, end the history at this step before the sheet is touched.
  if (!spill_ || !spill_->Read(kept.spilled->runs, runs.runs.data()) ||
      !spill_->Read(kept.spilled->pixels, runs.pixels.data()) || !RunsFit(runs, width, height)) {
    // The step and those beyond it on its side of the state shown are dropped.
    DropStepsFrom(at);
    ReportHistoryFailure(services);
    return false;
  }
  // Back in memory, the step no longer refers to the scratch file.
  kept.step.hidden = std::move(runs);
  kept.spilled.reset();
  return true;
}

void History::DropStepsFrom(size_t at) {
  if (at < current_) {
    // Undoing stops where the oldest steps were dropped.
    for (size_t n = 0; n <= at; ++n) DropOldest();
  } else {
    steps_.resize(at);
    if (saved_at_ && *saved_at_ > at) saved_at_.reset();
  }
}

bool History::SpillToScratchFile(Kept& kept) {
  // After one failed write, no step spills until SetSpillFolder or Clear resets the flag.
  if (spill_failed_ || spill_folder_.empty()) return false;
  if (!spill_) spill_ = std::make_unique<ScratchFile>(spill_folder_);
  const PixelRuns& runs = kept.step.hidden;
  const void* pieces[] = {runs.runs.data(), runs.pixels.data()};
  const size_t sizes[] = {runs.runs.size() * sizeof(PixelRuns::Run), runs.pixels.size() * sizeof(uint32_t)};
  ScratchFile::Block blocks[2];
  // Both arrays are written together; `blocks` receives where each went.
  if (!spill_->Append(pieces, sizes, 2, blocks)) {
    spill_failed_ = true;
    return false;
  }
  kept.spilled = Kept::Spilled{blocks[0], blocks[1]};
  // Replacing the runs frees their memory.
  kept.step.hidden = PixelRuns{};
  return true;
}

void History::DropOldest() {
  steps_.pop_front();
  --current_;
  // A mark at 0 was the state before the dropped step, which can no longer be reached.
  if (saved_at_) saved_at_ = *saved_at_ == 0 ? std::nullopt : std::optional<size_t>(*saved_at_ - 1);
}

void History::KeepWithinBudget(size_t sheet_bytes) {
  // Without a set budget, a 4 MiB sheet gives 4 MiB, a 200 KiB sheet 1 MiB and a 100 MiB sheet 64
  // MiB.
  const size_t budget = budget_.value_or(std::clamp(sheet_bytes, kLeastBudget, kMostBudget));
  size_t bytes = BytesInMemory();
  // The steps next to the state shown stay in memory; of the others the farthest go first.
  auto distance = [this](size_t i) { return i < current_ ? current_ - 1 - i : i - current_; };
  std::vector<size_t> order;
  for (size_t i = 0; i < steps_.size(); ++i) {
    // Only steps with pixels still in memory can spill, and never the two at distance 0.
    if (distance(i) > 0 && !steps_[i].spilled && !steps_[i].step.hidden.Empty()) order.push_back(i);
  }
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return distance(a) > distance(b); });
  bool spilled_all = true;
  for (size_t i : order) {
    // Spilling stops as soon as memory fits the budget.
    if (bytes <= budget) return;
    const size_t held = steps_[i].step.hidden.Bytes();
    spilled_all = SpillToScratchFile(steps_[i]);
    // The first failed write ends spilling; what is still over the budget is then met by dropping
    // steps.
    if (!spilled_all) break;
    bytes -= held;
  }
  if (spilled_all) return;
  // Without the scratch file the oldest steps go, and undoing stops after the ones left.
  while (bytes > budget && current_ > 1) {
    bytes -= steps_.front().step.Bytes();
    DropOldest();
  }
  // Keeps the step the next redo needs and drops the later ones.
  while (bytes > budget && steps_.size() > current_ + 1) {
    bytes -= steps_.back().step.Bytes();
    steps_.pop_back();
  }
}

}  // namespace moz
