#pragma once
// Replacing a set of files as one step: a sheet's catalogue, bitmap, mask and display are
// either all old or all new on disk, whatever fails and whenever the process is killed.
//
// How:
// 1. Every new file is written to a staged file beside its target ("<target>.mz-new-XXXXXX"),
//    its pages handed to the disk as they are written; at the commit all are synced.
// 2. A commit record ("<base>.mz-save") naming every staged file, every file to remove and a
//    backup name for every target is written, synced and renamed into place; the folder is
//    synced. Before the record exists nothing has changed; from then on it decides.
// 3. Each existing target is kept under its backup name (a hard link, or renamed aside where
//    links are refused), then each staged file is renamed over its target and each file to
//    remove is removed.
// 4. The folder is synced, the backups and the record removed.
// A failure in 3 puts the backups back: the old set. A process killed after 2 leaves the
// record, and the next open or save of that name rolls the set forward to the new one (or
// back, when going forward fails). A process killed before 2 leaves staged files only, which
// the next open or save of that name removes. Saves in one folder take turns (a lock on the
// folder), so one never removes another's staged files.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/file_io.h"

namespace moz {

// Where a staged file's bytes go. Write as often as convenient (a row at a time is fine: the
// writer gathers small writes into large ones); a failed write is remembered, and the staging
// then fails with its reason.
class StagedWriter {
 public:
  bool Write(const void* data, size_t size);
  bool ok() const { return error_ == 0; }

 private:
  friend class SaveSet;
  explicit StagedWriter(int fd);
  bool Flush();
  void Put(const uint8_t* data, size_t size);

  int fd_;
  int error_ = 0;
  std::vector<uint8_t> buffer_;
  size_t written_ = 0;      // bytes in the file
  size_t handed_over_ = 0;  // of which the disk has been asked to write

};

class SaveSet {
 public:
  // `base` is the set's path without extension; its commit record is `base` + ".mz-save".
  // Takes the folder's save lock (held for the life of the set) and finishes or discards a
  // save of `base` that was cut short, so the set starts from complete files.
  explicit SaveSet(std::string base);
  ~SaveSet();  // removes what was staged and not committed
  SaveSet(const SaveSet&) = delete;
  SaveSet& operator=(const SaveSet&) = delete;

  // Writes the file that will replace `target`: `write` is handed a writer for its bytes and
  // returns false to give up (the staging then fails and nothing is kept). The staged file is
  // complete when this returns ok, and synced by the commit, so that the disk writes one file
  // while the next is made. `target` may lie in another folder than `base`.
  IoResult Stage(const std::string& target, const std::function<bool(StagedWriter&)>& write);
  IoResult Stage(const std::string& target, const std::vector<uint8_t>& bytes);
  // `target` is removed by the commit, if it exists then.
  void Remove(const std::string& target);

  // Replaces every target as one step (see above). On failure every target is as it was and
  // `failed_path` names the file that could not be replaced or removed.
  IoResult Commit(std::string* failed_path = nullptr);

  // One file of the set, as the commit record keeps it.
  struct Entry {
    std::string target;
    std::string staged;  // empty: the target is removed
    std::string backup;
    bool existed = false;
  };

 private:
  // Writes a new file beside `target` through `write`; its name in *staged. Synced only when
  // `sync` is true.
  static IoResult WriteStaged(const std::string& target, const std::function<bool(StagedWriter&)>& write,
                              std::string* staged, bool sync);

  IoResult Switch(std::string* failed_path);

  std::string base_;
  int folder_fd_ = -1;  // holds the lock
  IoResult recovered_;
  std::vector<Entry> entries_;
  bool abandoned_ = false;  // stopped by the test seam as a kill would stop it
  bool switching_ = false;  // the record is in place and the switch not yet done or undone
};

// Finishes or discards a save of `base` cut short, as SaveSet does on creation. Opening a
// sheet calls this before reading. Fails when a file of the set cannot be put right (then the
// record stays for the next try).
IoResult FinishInterruptedSave(const std::string& base);

// Test seam: called before each step of a commit that changes the folder. kFail makes the
// step fail as the system would refuse it (EPERM); kStop ends the save on the spot, leaving
// the disk as a process killed at that moment would.
enum class CommitStep { kRecord, kBackup, kReplace, kRemove, kCleanUp };
enum class StepOutcome { kProceed, kFail, kStop };
using CommitStepHook = std::function<StepOutcome(CommitStep, const std::string& path)>;
void SetCommitStepHookForTesting(CommitStepHook hook);

}  // namespace moz
