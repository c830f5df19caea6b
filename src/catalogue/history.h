#pragma once
// The history of changes: the list of steps, the saved mark, the memory budget and the scratch file.
// Every change to the catalogue, the sheet or the settings is one step (sheet_step.h) that can be
// undone and redone, back to the sheet as it was opened or begun.
//
// Steps hold at most a budget of memory; the steps farthest from the one shown go to a scratch
// file in the user's cache folder, and when that cannot be written the oldest steps are
// dropped, so that undoing stops there.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/sheet_step.h"
#include "platform/scratch_file.h"

namespace moz {

struct Program;
class Services;

class History {
 public:
  // The most memory steps keep, unless a sheet is smaller; and the least, so that the steps of
  // a small sheet do not go to the scratch file one by one.
  static constexpr size_t kMostBudget = size_t{64} << 20;
  static constexpr size_t kLeastBudget = size_t{1} << 20;

  History();
  ~History();
  History(const History&) = delete;
  History& operator=(const History&) = delete;

  // Where steps beyond the budget go; files left there by a run that crashed are removed. With
  // no folder, such steps are dropped.
  void SetSpillFolder(const std::string& folder);
  // The memory steps may keep; nothing for min(kMostBudget, the sheet's size), at least
  // kLeastBudget.
  void SetBudget(std::optional<size_t> bytes) { budget_ = bytes; }

  // Called whenever what can be undone or redone may have changed.
  void SetListener(std::function<void()> listener) { listener_ = std::move(listener); }

  // A fresh history, as after opening a sheet or beginning a new one.
  void Clear();

  bool CanUndo() const { return current_ > 0; }
  bool CanRedo() const { return current_ < steps_.size(); }
  // Takes one step back or forward, with the sheet, catalogue, settings and selection, and
  // makes the sheet unchanged exactly when it is back at the state last opened or saved. False,
  // with a message and the sheet as it was, when memory or the scratch file fails; a step whose
  // pixels the scratch file no longer holds as written is dropped with those beyond it.
  bool Undo(Program& program);
  bool Redo(Program& program);

  // Recording one change. `before` is the state the change started from; called when the
  // catalogue is as the composition for the change will start from it (see StartChange).
  void BeginChange(Program& program, SheetState before, bool composing = true);
  // Once the change is done: `composed` when the sheet was composed again (false leaves the
  // pixels as they were), `unreadable` the numbers (at the composition's start) of the records
  // it dropped. Records the step when anything changed; any steps that could have been redone
  // are dropped.
  void EndChange(Program& program, bool composed, const std::vector<int32_t>& unreadable);
  // Forgets the change begun, which in the end changed nothing.
  void AbandonChange();

  // What the history holds, for tests and measurements.
  size_t StepCount() const { return steps_.size(); }
  size_t StepsDone() const { return current_; }
  size_t BytesInMemory() const;
  size_t SpilledSteps() const;
  std::string SpillPath() const { return spill_ ? spill_->path() : std::string(); }

 private:
  // A step, and where its hidden pixels went when the scratch file holds them.
  struct Kept {
    SheetStep step;
    struct Spilled {
      ScratchFile::Block runs;
      ScratchFile::Block pixels;
    };
    std::optional<Spilled> spilled;
  };

  bool TakeOneStep(Program& program, bool back);
  void Changed() const {
    if (listener_) listener_();
  }
  // The hidden pixels of step `at` in memory, read back from the scratch file when they went
  // there, for a width by height sheet. False with a message when they cannot be; pixels not
  // read back as written end the history at that step.
  bool ReadBackSpilled(size_t at, int32_t width, int32_t height, Services& services);
  // Drops step `at` and every step beyond it from the state shown.
  void DropStepsFrom(size_t at);
  // Moves the saved mark to the state shown when it is saved, or drops it when the state there
  // changed without a step.
  void MarkSavedState(bool saved);
  void KeepWithinBudget(size_t sheet_bytes);
  bool SpillToScratchFile(Kept& kept);
  void DropOldest();

  std::deque<Kept> steps_;
  size_t current_ = 0;               // steps done; the state shown is after steps_[current_ - 1]
  std::optional<size_t> saved_at_;   // the position of the state last opened or saved
  std::optional<size_t> budget_;
  std::string spill_folder_;
  std::unique_ptr<ScratchFile> spill_;
  bool spill_failed_ = false;        // the scratch file could not be written: steps are dropped
  std::optional<ChangeStart> change_;  // the change being recorded
  std::function<void()> listener_;
};

}  // namespace moz
