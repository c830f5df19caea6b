#include "platform/save_set.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <random>
#include <set>
#include <utility>

#include "platform/disk_steps.h"

namespace moz {

namespace {

constexpr const char* kBackupMark = ".mz-old-";
constexpr const char* kRecordExtension = ".mz-save";
// The files of a set (a sheet's, its timing, and the stamp of the run that packed it), whose
// leftovers a recovery looks for even without a record.
constexpr const char* kSheetExtensions[] = {".Gat", ".Bmp", ".Msk", ".Dsp", ".timing", ".mz-stamp"};
// Beyond any record a save writes (entries of three paths of at most PATH_MAX bytes, at most
// 1,000 of them): a larger one is not read.
constexpr size_t kMostRecordBytes = size_t{16} << 20;
// The folder part of a path, "" or ending in "/".
std::string FolderOf(const std::string& path) { return path.substr(0, path.rfind('/') + 1); }
std::string NameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }
std::string FolderToOpen(const std::string& path) { return FolderOf(path).empty() ? "." : FolderOf(path); }

bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// Removes a staged file, a backup or a finished record as clean-up: one that stays is a
// leftover by its name, which the next open or save of the set removes.
void Discard(const std::string& path) { (void)disk::Unlink(path); }

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa {};
  struct stat sb {};
  return ::lstat(a.c_str(), &sa) == 0 && ::lstat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// The error CheckSaveTarget gives for a file of this kind; 0 for a regular file.
int RefusalOf(mode_t mode) {
  if (S_ISREG(mode)) return 0;
  return S_ISDIR(mode) ? EISDIR : EINVAL;
}

// 0, or why the file's data could not be synced.
int SyncFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  const int error = disk::Sync(fd, path) ? 0 : errno;
  ::close(fd);
  return error;
}

// False, with errno set, when a folder of the set could not be synced.
bool SyncFoldersOf(const std::vector<SaveEntry>& entries, const std::string& record) {
  std::set<std::string> folders = {FolderToOpen(record)};
  for (const SaveEntry& e : entries) folders.insert(FolderToOpen(e.target));
  bool ok = true;
  int error = 0;
  for (const std::string& folder : folders) {
    if (!disk::SyncFolder(folder)) {
      error = errno;
      ok = false;
    }
  }
  errno = error;
  return ok;
}

std::string UniqueSuffix() {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937_64 random{std::random_device{}()};
  std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
  std::string suffix;
  for (size_t i = 0; i < kUniqueSuffix; ++i) suffix += kLetters[pick(random)];
  return suffix;
}

// A name for `target`'s backup that no file has: a file found there was not made by this save.
std::string FreshBackupName(const std::string& target) {
  std::string name;
  do {
    name = target + kBackupMark + UniqueSuffix();
  } while (Exists(name));
  return name;
}

// Removes the files of `target` left by saves that no record names any more:
// "<target><mark>XXXXXX".
void RemoveLeftovers(const std::string& target, const char* mark) {
  DIR* dir = ::opendir(FolderToOpen(target).c_str());
  if (!dir) return;
  const std::string prefix = NameOf(target) + mark;
  std::vector<std::string> leftovers;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.size() == prefix.size() + kUniqueSuffix && name.compare(0, prefix.size(), prefix) == 0) {
      leftovers.push_back(FolderOf(target) + name);
    }
  }
  ::closedir(dir);
  for (const std::string& leftover : leftovers) Discard(leftover);
}

// Written whole beside `path` and renamed over it; with `kept_fd`, left open there.
IoResult PutRecord(const SaveRecord& record, const std::string& path, bool sync, int* kept_fd = nullptr) {
  const std::string text = EncodeSaveRecord(record, path);
  return ReplaceFile(path, [&text](StagedWriter& w) { return w.Write(text.data(), text.size()); }, sync, kept_fd);
}

std::optional<SaveRecord> ReadRecord(const std::string& record) {
  const FileForReading file(record);
  if (!file.ok() || file.size() > kMostRecordBytes) return std::nullopt;
  const std::vector<uint8_t> bytes = file.ReadAll();
  return DecodeSaveRecord(std::string(bytes.begin(), bytes.end()), record);
}

// ----- what a record may name -----

std::string FullNormalPath(const std::string& path) {
  std::error_code error;
  const std::filesystem::path full = std::filesystem::absolute(path, error);
  return error ? path : full.lexically_normal().string();
}

}  // namespace

// The files a recovery of a set may act on, and a save may write: the set's own files and the
// save's outputs.
class SetFiles {
 public:
  SetFiles(const std::string& base, const std::vector<std::string>& outputs)
      : folder_(FolderOf(base)), stem_(NameOf(base)) {
    for (const std::string& output : outputs) {
      if (output.empty()) continue;
      std::string file;
      (void)CheckSaveTarget(output, &file);  // the file a save of `output` replaces
      outputs_.insert(FullNormalPath(file));
    }
  }

  // One of the set's own files: in its folder, its name with a sheet extension in any case.
  bool IsOwn(const std::string& path) const {
    const std::string name = NameOf(path);
    if (FolderOf(path) != folder_ || name.size() <= stem_.size() || name.compare(0, stem_.size(), stem_) != 0) return false;
    const char* extension = name.c_str() + stem_.size();
    return std::any_of(std::begin(kSheetExtensions), std::end(kSheetExtensions),
                       [&](const char* own) { return ::strcasecmp(extension, own) == 0; });
  }
  bool Has(const std::string& path) const { return IsOwn(path) || outputs_.contains(FullNormalPath(path)); }
  const std::set<std::string>& outputs() const { return outputs_; }

 private:
  std::string folder_;
  std::string stem_;
  std::set<std::string> outputs_;  // full paths
};

namespace {

// A path as a save records it: a bare name in the record's folder, or a full path without
// "." or ".." (which could lead through a link to anywhere).
bool IsRecordedPath(const std::string& path, const std::string& record) {
  if (FolderOf(path) == FolderOf(record)) {
    const std::string name = NameOf(path);
    return !name.empty() && name != "." && name != "..";
  }
  const std::filesystem::path p(path);
  return p.is_absolute() && p.lexically_normal() == p && !NameOf(path).empty();
}

// "<target><mark>XXXXXX", the names this program gives staged files and backups.
bool IsMarkedName(const std::string& path, const std::string& target, const char* mark) {
  const std::string prefix = target + mark;
  if (path.size() != prefix.size() + kUniqueSuffix || path.compare(0, prefix.size(), prefix) != 0) return false;
  return std::all_of(path.begin() + static_cast<std::ptrdiff_t>(prefix.size()), path.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// The first file `saved` names that a recovery of `set` may not touch.
std::optional<std::string> ForeignFileIn(const SaveRecord& saved, const std::string& record, const SetFiles& set) {
  for (const SaveEntry& e : saved.entries) {
    if (!IsRecordedPath(e.target, record) || !set.Has(e.target)) return e.target;
    // A save removes only files of its own set, never an output.
    if (e.staged.empty() && saved.direction != SaveDirection::kStaging && !set.IsOwn(e.target)) return e.target;
    if (!e.staged.empty() && !IsMarkedName(e.staged, e.target, kStagedMark)) return e.staged;
    if (!e.backup.empty() && !IsMarkedName(e.backup, e.target, kBackupMark)) return e.backup;
  }
  return std::nullopt;
}

IoResult Refused(const std::string& path) { return {false, path, kForeignSaveRecord}; }

bool IsLink(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// A descriptor closed at the end of its scope, if one was opened (-1 otherwise).
struct Descriptor {
  int fd = -1;
  Descriptor() = default;
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

// Turns the record round in place, one byte, synced: whatever happens next, no later open
// goes forward. `fd` is the record open for writing, or -1 to open it.
bool TurnRecord(const std::string& record, int fd, SaveDirection direction) {
  Descriptor opened;
  if (fd < 0) fd = opened.fd = disk::OpenForWriting(record);
  if (fd < 0) return false;
  const char mark = static_cast<char>(direction);
  return disk::WriteAt(fd, &mark, 1, static_cast<off_t>(SaveDirectionOffset()), record) && disk::Sync(fd, record);
}

// ----- switching the set, each way -----

// Whether the new file (or the removal) is in place: a staged file is gone only by being
// renamed over its target.
bool EntrySwitched(const SaveEntry& e) { return e.staged.empty() ? !Exists(e.target) : !Exists(e.staged); }

IoResult FailedAt(const std::string& path, std::string* failed_path) {
  const int error = errno != 0 ? errno : EIO;
  if (failed_path) *failed_path = path;
  return IoFailure(error);
}

// Keeps the existing target under its backup name: a second link where the file system
// allows it, otherwise the target itself is renamed aside (never over an existing file).
bool KeepBackup(const SaveEntry& e) {
  if (disk::Link(e.target, e.backup)) return true;
  if (errno == EEXIST) return false;
  if (disk::RenameNoReplace(e.target, e.backup)) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  if (Exists(e.backup)) {
    errno = EEXIST;
    return false;
  }
  return disk::Rename(e.target, e.backup);
}

// Whether GoForward finishes a switch that a recovery found (where a staged file that is gone
// was renamed into place) or makes one now (where each must still be there).
enum class Switching { kResumed, kAnew };

// Takes every step still to take towards the new set: backups, then replacements and removals.
IoResult GoForward(const std::vector<SaveEntry>& entries, Switching switching, std::string* failed_path) {
  for (const SaveEntry& e : entries) {
    if (e.existed && !EntrySwitched(e) && !Exists(e.backup) && Exists(e.target) && !KeepBackup(e)) {
      return FailedAt(e.target, failed_path);
    }
  }
  for (const SaveEntry& e : entries) {
    const bool renamed_before = switching == Switching::kResumed && !Exists(e.staged);
    const bool done = e.staged.empty() ? disk::Unlink(e.target) || errno == ENOENT
                                       : renamed_before || disk::Rename(e.staged, e.target);
    if (!done) return FailedAt(e.target, failed_path);
  }
  return {};
}

// The new set is in place: the backups go, then the record. Until its folders are synced the
// switch may not be on the disk, and a backup that cannot be removed is still named by the
// record: either way everything is kept, so that the next open or save finishes it.
void FinishForward(const std::vector<SaveEntry>& entries, const std::string& record) {
  if (!SyncFoldersOf(entries, record)) return;
  bool clean = true;
  for (const SaveEntry& e : entries) {
    if (!disk::Unlink(e.backup) && errno != ENOENT) clean = false;
  }
  if (clean) Discard(record);
}

// Undoes every step taken, last first: each new file goes back to its staged name and each
// backup back to its target; then the record goes, and only then the staged files. Fails
// without changing anything when a file replaced has no backup to put back.
IoResult GoBack(const std::vector<SaveEntry>& entries, const std::string& record) {
  for (const SaveEntry& e : entries) {
    if (e.existed && EntrySwitched(e) && !Exists(e.backup)) return IoFailure(ENOENT);
  }
  bool moved = false;
  for (auto e = entries.rbegin(); e != entries.rend(); ++e) {
    // A staged file gone with its target nowhere was never renamed in: nothing to move back.
    if (!e->staged.empty() && !Exists(e->staged) && Exists(e->target)) {
      if (!disk::Rename(e->target, e->staged)) return LastIoFailure();
      moved = true;
    }
    if (e->existed && Exists(e->backup) && !SameFile(e->backup, e->target)) {
      if (!disk::Rename(e->backup, e->target)) return LastIoFailure();
      moved = true;
    }
  }
  // What was moved back is on disk before the record that says so goes.
  if ((moved && !SyncFoldersOf(entries, record)) || !disk::Unlink(record)) return LastIoFailure();
  for (const SaveEntry& e : entries) {
    if (!e.staged.empty()) Discard(e.staged);
    Discard(e.backup);  // a link to the target, never moved
  }
  return {};
}

// After a failed step going forward: the record is turned round first (through `record_fd`
// when it is open already), then every step undone.
IoResult TurnRecordBackAndUndo(const SaveRecord& saved, const std::string& record, int record_fd = -1) {
  if (saved.turnable) TurnRecord(record, record_fd, SaveDirection::kBack);
  return GoBack(saved.entries, record);
}

// Finishes the save that `record` describes the way it says; false when the disk refuses,
// leaving the record for the next try.
IoResult FinishRecordedSave(const SaveRecord& saved, const std::string& record) {
  switch (saved.direction) {
    case SaveDirection::kStaging:
      for (const SaveEntry& e : saved.entries) RemoveLeftovers(e.target, kStagedMark);
      Discard(record);
      return {};
    case SaveDirection::kForward:
      if (GoForward(saved.entries, Switching::kResumed, nullptr)) {
        FinishForward(saved.entries, record);
        return {};
      }
      return TurnRecordBackAndUndo(saved, record);
    case SaveDirection::kBack:
      return GoBack(saved.entries, record);
  }
  return {};
}

IoResult RecoverLocked(const std::string& base, const SetFiles& set) {
  const std::string record = base + kRecordExtension;
  std::vector<std::string> targets = {record};
  for (const char* extension : kSheetExtensions) targets.push_back(base + extension);
  if (Exists(record)) {
    if (IsLink(record)) return Refused(record);
    if (const std::optional<SaveRecord> saved = ReadRecord(record)) {
      if (const std::optional<std::string> foreign = ForeignFileIn(*saved, record, set)) return Refused(*foreign);
      for (const SaveEntry& e : saved->entries) targets.push_back(e.target);
      if (const IoResult settled = FinishRecordedSave(*saved, record); !settled) return settled;
    } else {
      // Records are renamed into place whole, so this one was not written by a save: the
      // files it would name are left alone.
      Discard(record);
    }
  }
  if (Exists(record)) return {};  // settled, its clean-up left for the next time
  for (const std::string& target : targets) {
    RemoveLeftovers(target, kStagedMark);
    RemoveLeftovers(target, kBackupMark);
  }
  return {};
}

// Held for the life of a SaveSet or one recovery: saves into one folder take turns. Every
// folder the save writes into is locked, in the order of the folders' identities, so that two
// saves sharing folders never wait for each other in a circle.
std::vector<int> LockFoldersOf(const std::string& base, const SetFiles& set) {
  std::vector<std::pair<std::pair<dev_t, ino_t>, int>> folders;
  const auto open_folder = [&](const std::string& path) {
    const int fd = ::open(FolderToOpen(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0) return;
    if (::fstat(fd, &st) != 0) {
      ::close(fd);
      return;
    }
    for (const auto& [id, open_fd] : folders) {
      if (id == std::pair{st.st_dev, st.st_ino}) {
        ::close(fd);
        return;
      }
    }
    folders.push_back({{st.st_dev, st.st_ino}, fd});
  };
  open_folder(base);
  for (const std::string& output : set.outputs()) open_folder(output);
  std::sort(folders.begin(), folders.end());
  std::vector<int> fds;
  for (const auto& [id, fd] : folders) {
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    fds.push_back(fd);
  }
  return fds;
}

void Unlock(const std::vector<int>& fds) {
  for (const int fd : fds) ::close(fd);
}

}  // namespace

// ----- SaveSet -----

std::string SaveRecordPath(const std::string& base) { return base + kRecordExtension; }

SaveSet::SaveSet(std::string base, const std::vector<std::string>& outputs)
    : base_(std::move(base)), record_(SaveRecordPath(base_)), set_(std::make_unique<SetFiles>(base_, outputs)) {
  folder_fds_ = LockFoldersOf(base_, *set_);
  recovered_ = RecoverLocked(base_, *set_);
}

SaveSet::~SaveSet() {
  // Left mid-switch (the disk refused to undo it, or memory ran out), the record decides.
  if (record_state_ != Record::kSwitching) DiscardStaged();
  Unlock(folder_fds_);
}

// The staged files go before the record that lets a later open find them.
void SaveSet::DiscardStaged() {
  for (const SaveEntry& e : entries_) {
    if (!e.staged.empty()) Discard(e.staged);
  }
  entries_.clear();
  if (record_state_ == Record::kStaging) Discard(record_);
  record_state_ = Record::kNone;
}

IoResult SaveSet::NoteStagedTarget(const std::string& target) {
  if (std::find(staged_targets_.begin(), staged_targets_.end(), target) != staged_targets_.end()) return IoFailure(EEXIST);
  SaveRecord staging;
  for (const std::string& t : staged_targets_) staging.entries.push_back({t, "", "", false});
  staging.entries.push_back({target, "", "", false});
  // Not synced: it only has to outlive a killed process, as the staged files do.
  const IoResult put = PutRecord(staging, record_, false);
  if (!put) return put;
  staged_targets_.push_back(target);
  record_state_ = Record::kStaging;
  return {};
}

IoResult SaveSet::Stage(const std::string& target, const std::function<bool(StagedWriter&)>& write) {
  if (!recovered_) return recovered_;
  std::string file;
  if (const IoResult allowed = CheckSaveTarget(target, &file); !allowed) return allowed;
  // What the record names must be what a recovery accepts, and its folder locked.
  if (!set_->Has(file)) return IoFailure(EPERM);
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (const IoResult noted = NoteStagedTarget(file); !noted) return noted;
  }
  RemoveLeftovers(file, kStagedMark);
  std::string staged;
  IoResult result = WriteStaged(file, write, &staged, false);
  if (result.ok) {
    const std::lock_guard<std::mutex> lock(mutex_);
    entries_.push_back({file, staged, "", false});
  }
  return result;
}

IoResult SaveSet::Stage(const std::string& target, const std::vector<uint8_t>& bytes) {
  return Stage(target, [&bytes](StagedWriter& w) { return w.Write(bytes.data(), bytes.size()); });
}

void SaveSet::Remove(const std::string& target) {
  const std::lock_guard<std::mutex> lock(mutex_);
  entries_.push_back({target, "", "", false});
}

std::optional<struct stat> SaveSet::StagedStatus(const std::string& target) {
  std::string file;
  (void)CheckSaveTarget(target, &file);
  const std::lock_guard<std::mutex> lock(mutex_);
  for (const SaveEntry& e : entries_) {
    struct stat st {};
    if (e.target == file && !e.staged.empty() && ::lstat(e.staged.c_str(), &st) == 0) return st;
  }
  return std::nullopt;
}

IoResult SaveSet::Commit(std::string* failed_path) {
  IoResult committed = Switch(failed_path);
  if (record_state_ != Record::kSwitching) DiscardStaged();
  return committed;
}

IoResult SaveSet::Switch(std::string* failed_path) {
  if (!recovered_) return recovered_;
  // Removing what is not there is no step at all.
  std::erase_if(entries_, [](const SaveEntry& e) { return e.staged.empty() && !Exists(e.target); });
  if (entries_.empty()) return {};
  // Files staged on several threads are noted in the order they happen to finish: switched in
  // the order of their names, runs alike take the same steps.
  std::stable_sort(entries_.begin(), entries_.end(),
                   [](const SaveEntry& a, const SaveEntry& b) { return a.target < b.target; });
  for (SaveEntry& e : entries_) {
    // A folder would be set aside and never come back, a device or FIFO replaced by a file:
    // refused before anything changes.
    struct stat st {};
    errno = ::lstat(e.target.c_str(), &st) == 0 && !S_ISLNK(st.st_mode) ? RefusalOf(st.st_mode) : 0;
    if (errno != 0) return FailedAt(e.target, failed_path);
    e.existed = Exists(e.target);
    e.backup = FreshBackupName(e.target);
  }
  // Every staged file on disk before the record names it.
  for (const SaveEntry& e : entries_) {
    if (e.staged.empty()) continue;
    if (const int error = SyncFile(e.staged); error != 0) {
      errno = error;
      return FailedAt(e.target, failed_path);
    }
  }

  const SaveRecord forward_record{SaveDirection::kForward, true, entries_};
  // Kept open, so that turning the record round needs no open: with the folder and its files
  // made read-only, or no descriptor to be had, a save reported failed could come back.
  Descriptor record_fd;
  if (const IoResult put = PutRecord(forward_record, record_, true, &record_fd.fd); !put) {
    if (failed_path) *failed_path = record_;
    return put;
  }
  record_state_ = Record::kSwitching;
  IoResult forward;
  if (!SyncFoldersOf(entries_, record_)) {
    forward = FailedAt(record_, failed_path);
  } else {
    forward = GoForward(entries_, Switching::kAnew, failed_path);
  }
  if (forward) {
    FinishForward(entries_, record_);
    entries_.clear();
    record_state_ = Record::kNone;
    return {};
  }
  if (TurnRecordBackAndUndo(forward_record, record_, record_fd.fd)) {
    entries_.clear();
    record_state_ = Record::kNone;
  }
  return forward;
}

IoResult CheckSaveTarget(const std::string& target, std::string* file) {
  if (file) *file = target;
  struct stat st {};
  if (::lstat(target.c_str(), &st) != 0) return {};
  if (S_ISLNK(st.st_mode)) {
    char* resolved = ::realpath(target.c_str(), nullptr);
    if (!resolved) return IoFailure(EINVAL);
    if (file) *file = resolved;
    const bool found = ::stat(resolved, &st) == 0;
    std::free(resolved);
    if (!found) return IoFailure(EINVAL);
  }
  if (const int refusal = RefusalOf(st.st_mode); refusal != 0) return IoFailure(refusal);
  return {};
}

IoResult FinishInterruptedSave(const std::string& base, const std::vector<std::string>& outputs) {
  const SetFiles set(base, outputs);
  const std::vector<int> fds = LockFoldersOf(base, set);
  const IoResult result = RecoverLocked(base, set);
  Unlock(fds);
  return result;
}

}  // namespace moz
