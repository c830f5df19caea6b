#pragma once
// Replacing a set of files as one step: a sheet's catalogue, bitmap, mask and display are
// either all old or all new on disk, whatever fails and whenever the process is killed.
//
// How (the commit record "<base>.mz-save" is described in platform/save_record.h):
// 1. Before a target's file is staged, a record of the targets being staged is put in place,
//    so that whatever a killed save leaves can be found, also in other folders.
// 2. Every new file is written to a staged file beside its target ("<target>.mz-new-XXXXXX"),
//    its pages handed to the disk as they are written; at the commit all are synced.
// 3. A record going forward, naming every staged file, every file to remove and a fresh backup
//    name for every target ("<target>.mz-old-XXXXXX"), is written, synced and renamed over the
//    first; the folders are synced. From then on the record decides.
// 4. Each existing target is kept under its backup name (a hard link, or renamed aside where
//    links are refused), then each staged file is renamed over its target and each file to
//    remove is removed.
// 5. The folders are synced, the backups and then the record removed.
// A failure in 3 or 4 turns the record round (one byte written in place, through the descriptor
// that wrote it, so that no open can fail it) and undoes every step in reverse: the old set, and
// nothing that a later open could roll forward. Nothing the record names is removed while it
// exists, and a missing staged file always means that its target holds the new file. A process
// killed with the record in place leaves the next open or save of that name to finish the save
// the way the record says; a save killed before 3 leaves only staged files, which that next
// open or save removes. Saves into one folder take turns (a lock on every folder a save writes
// into, taken at once in one order).
//
// A record read back is outside input (a sheet's folder may come from anywhere): a recovery
// acts only on the set's own files (the base name with ".Gat", ".Bmp", ".Msk", ".Dsp", ".timing"
// or ".mz-stamp" in any letter case, in the record's folder) and the outputs the save at hand writes anyway, on
// staged and backup files of the save's own pattern for those, and never through a linked
// record. A record naming anything else is refused and left as it is.

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_io.h"
#include "platform/save_record.h"

namespace moz {

class SetFiles;

// Where a staged file's bytes go. Write as often as convenient (a row at a time is fine: the
// writer gathers small writes into large ones); a failed write is remembered, and the staging
// then fails with its reason.
class StagedWriter {
 public:
  [[nodiscard]] bool Write(const void* data, size_t size);
  // Write as a sink, for writers that make their bytes a piece at a time.
  ByteSink Sink() {
    return [this](const uint8_t* data, size_t size) { return Write(data, size); };
  }
  bool ok() const { return error_ == 0; }

 private:
  friend class SaveSet;
  StagedWriter(int fd, const std::string& path);
  [[nodiscard]] bool Flush();
  void Put(const uint8_t* data, size_t size);

  int fd_;
  const std::string& path_;
  int error_ = 0;
  std::vector<uint8_t> buffer_;
  size_t written_ = 0;      // bytes in the file
  size_t handed_over_ = 0;  // of which the disk has been asked to write
};

// The error of a recovery that refuses a record (see above); `reason` names the file refused.
inline constexpr int kForeignSaveRecord = -1;

// The commit record of the set `base`.
std::string SaveRecordPath(const std::string& base);

class SaveSet {
 public:
  // `base` is the set's path without extension; its commit record is `base` + ".mz-save".
  // `outputs` are the files this save writes besides the set's own files: a record of a save
  // cut short may name them, and their folders' locks are taken with the set's. Takes the
  // locks (held for the life of the set) and finishes or discards a save of `base` that was
  // cut short, so the set starts from complete files.
  explicit SaveSet(std::string base, const std::vector<std::string>& outputs = {});
  ~SaveSet();  // removes what was staged and not committed
  SaveSet(const SaveSet&) = delete;
  SaveSet& operator=(const SaveSet&) = delete;

  // Writes the file that will replace `target`: `write` is handed a writer for its bytes and
  // returns false to give up (the staging then fails and nothing is kept). The staged file is
  // complete when this returns ok, and synced by the commit, so that the disk writes one file
  // while the next is made. `target` may lie in another folder than `base`. Files may be
  // staged from several threads at once. A target CheckSaveTarget refuses, one staged already
  // (EEXIST), or one neither of the set's own files nor among its outputs (EPERM) is refused
  // before anything is written.
  IoResult Stage(const std::string& target, const std::function<bool(StagedWriter&)>& write);
  IoResult Stage(const std::string& target, const std::vector<uint8_t>& bytes);
  // `target` is removed by the commit, if it exists then.
  void Remove(const std::string& target);
  // The file staged for `target`, which the commit renames into place as it is: its status
  // (size, times, identity) is the target's after the commit. nullopt when none is staged.
  std::optional<struct stat> StagedStatus(const std::string& target);

  // Replaces every target as one step (see above). On failure every target is as it was and
  // `failed_path` names the file that could not be replaced or removed; only when the disk
  // refuses even to undo the steps taken are some left for the next open or save to undo.
  IoResult Commit(std::string* failed_path = nullptr);

 private:
  // What of this save's record is on disk.
  enum class Record { kNone, kStaging, kSwitching };

  // Writes a new file beside `target` through `write` ("<target>.mz-new-XXXXXX"), its name in
  // *staged; synced only when `sync` is true. Nothing is left when it fails. With `kept_fd`, the
  // file written is left open there instead of closed.
  static IoResult WriteStaged(const std::string& target, const std::function<bool(StagedWriter&)>& write,
                              std::string* staged, bool sync, int* kept_fd = nullptr);
  static IoResult PutRecord(const SaveRecord& record, const std::string& path, bool sync, int* kept_fd = nullptr);
  IoResult NoteStagedTarget(const std::string& target);
  IoResult Switch(std::string* failed_path);
  void DiscardStaged();

  std::string base_;
  std::string record_;
  std::unique_ptr<const SetFiles> set_;
  std::vector<int> folder_fds_;  // hold the locks
  IoResult recovered_;
  std::mutex mutex_;  // guards what follows while files are staged
  std::vector<SaveEntry> entries_;
  std::vector<std::string> staged_targets_;
  Record record_state_ = Record::kNone;
};

// Whether a save may replace `target`: it does not exist, is a regular file, or is a symbolic
// link to one (then the file it leads to is replaced and the link kept). Fails with EISDIR for
// a folder and EINVAL for anything else (a device, a FIFO, a link that leads nowhere), which a
// save would otherwise replace with a regular file. *file (if given) is the file to replace.
IoResult CheckSaveTarget(const std::string& target, std::string* file = nullptr);

// Finishes or discards a save of `base` cut short, as SaveSet does on creation. Opening a
// sheet calls this before reading. Fails when a file of the set cannot be put right (then the
// record stays for the next try), or with kForeignSaveRecord.
IoResult FinishInterruptedSave(const std::string& base, const std::vector<std::string>& outputs = {});

}  // namespace moz
