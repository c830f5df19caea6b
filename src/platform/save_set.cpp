#include "platform/save_set.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <utility>

namespace moz {

namespace {

constexpr const char* kStagedMark = ".mz-new-";
constexpr size_t kStagedSuffix = 6;  // mkstemp's XXXXXX
constexpr const char* kBackupMark = ".mz-old";
constexpr const char* kRecordExtension = ".mz-save";
constexpr const char* kRecordHeader = "mozaret-save 1\n";
constexpr size_t kWriteBuffer = size_t{1} << 20;
// Written pages are handed to the disk in pieces of this size, so that a large file is mostly
// on disk by the time the commit syncs it.
constexpr size_t kHandOverBytes = size_t{8} << 20;

CommitStepHook& StepHook() {
  static CommitStepHook hook;
  return hook;
}

StepOutcome AskHook(CommitStep step, const std::string& path) {
  return StepHook() ? StepHook()(step, path) : StepOutcome::kProceed;
}

IoResult Failure(int error) { return {false, std::strerror(error), error}; }
IoResult LastFailure() { return Failure(errno); }

// The folder part of a path, "" or ending in "/".
std::string FolderOf(const std::string& path) { return path.substr(0, path.rfind('/') + 1); }
std::string NameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }
std::string FolderToOpen(const std::string& path) { return FolderOf(path).empty() ? "." : FolderOf(path); }

bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa {};
  struct stat sb {};
  return ::lstat(a.c_str(), &sa) == 0 && ::lstat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool IsFolder(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// 0, or why the file's (or folder's) data could not be synced.
int SyncFile(const std::string& path, int open_flags = 0) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | open_flags);
  if (fd < 0) return errno;
  const int error = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  return error;
}

// False, with errno set, when the folder could not be synced.
bool SyncFolder(const std::string& folder) {
  const int error = SyncFile(folder, O_DIRECTORY);
  if (error != 0) errno = error;
  return error == 0;
}

bool SyncFoldersOf(const std::vector<SaveSet::Entry>& entries) {
  std::set<std::string> folders;
  for (const SaveSet::Entry& e : entries) folders.insert(FolderToOpen(e.target));
  bool ok = true;
  for (const std::string& folder : folders) ok = SyncFolder(folder) && ok;
  return ok;
}

mode_t CreationMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Removes the staged files a killed save of `target` left ("<target>.mz-new-XXXXXX").
void RemoveStrayStagedFiles(const std::string& target) {
  DIR* dir = ::opendir(FolderToOpen(target).c_str());
  if (!dir) return;
  const std::string prefix = NameOf(target) + kStagedMark;
  std::vector<std::string> strays;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.size() == prefix.size() + kStagedSuffix && name.compare(0, prefix.size(), prefix) == 0) {
      strays.push_back(FolderOf(target) + name);
    }
  }
  ::closedir(dir);
  for (const std::string& stray : strays) ::unlink(stray.c_str());
}

// ----- the commit record -----

// A path as the record keeps it: its name alone when it lies in the record's folder (so the
// folder may be moved), otherwise a full path.
std::string RecordedPath(const std::string& path, const std::string& record) {
  if (FolderOf(path) == FolderOf(record)) return NameOf(path);
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return error ? path : absolute.lexically_normal().string();
}

std::string ResolvedPath(const std::string& recorded, const std::string& record) {
  return recorded.find('/') == std::string::npos ? FolderOf(record) + recorded : recorded;
}

void PutField(std::string& out, const std::string& field) { out += std::to_string(field.size()) + ":" + field + "\n"; }

std::string EncodeRecord(const std::vector<SaveSet::Entry>& entries, const std::string& record) {
  std::string out = kRecordHeader;
  out += std::to_string(entries.size()) + "\n";
  for (const SaveSet::Entry& e : entries) {
    out += e.existed ? "1\n" : "0\n";
    PutField(out, RecordedPath(e.target, record));
    PutField(out, e.staged.empty() ? std::string() : RecordedPath(e.staged, record));
    PutField(out, RecordedPath(e.backup, record));
  }
  out += "end\n";
  return out;
}

class RecordReader {
 public:
  explicit RecordReader(const std::string& text) : text_(text) {}
  std::optional<size_t> Number() {
    const size_t end = text_.find_first_of(":\n", at_);
    if (end == std::string::npos || end == at_ || end - at_ > 9) return std::nullopt;
    size_t n = 0;
    for (size_t i = at_; i < end; ++i) {
      if (text_[i] < '0' || text_[i] > '9') return std::nullopt;
      n = n * 10 + static_cast<size_t>(text_[i] - '0');
    }
    at_ = end + 1;
    return n;
  }
  std::optional<std::string> Field() {
    const std::optional<size_t> size = Number();
    if (!size || at_ + *size + 1 > text_.size() || text_[at_ + *size] != '\n') return std::nullopt;
    std::string field = text_.substr(at_, *size);
    at_ += *size + 1;
    return field;
  }
  bool Literal(const std::string& expected) {
    if (text_.compare(at_, expected.size(), expected) != 0) return false;
    at_ += expected.size();
    return true;
  }
  bool AtEnd() const { return at_ == text_.size(); }

 private:
  const std::string& text_;
  size_t at_ = 0;
};

std::optional<std::vector<SaveSet::Entry>> DecodeRecord(const std::string& text, const std::string& record) {
  RecordReader in(text);
  if (!in.Literal(kRecordHeader)) return std::nullopt;
  const std::optional<size_t> count = in.Number();
  if (!count || *count > 1000) return std::nullopt;
  std::vector<SaveSet::Entry> entries;
  for (size_t i = 0; i < *count; ++i) {
    SaveSet::Entry e;
    if (in.Literal("1\n")) {
      e.existed = true;
    } else if (!in.Literal("0\n")) {
      return std::nullopt;
    }
    const auto target = in.Field();
    const auto staged = in.Field();
    const auto backup = in.Field();
    if (!target || !staged || !backup || target->empty() || backup->empty()) return std::nullopt;
    e.target = ResolvedPath(*target, record);
    e.staged = staged->empty() ? std::string() : ResolvedPath(*staged, record);
    e.backup = ResolvedPath(*backup, record);
    entries.push_back(std::move(e));
  }
  if (!in.Literal("end\n") || !in.AtEnd()) return std::nullopt;
  return entries;
}

std::optional<std::string> ReadRecord(const std::string& record) {
  const auto bytes = ReadWholeFile(record);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

// ----- switching the set -----

// Puts the old set back: the backups over their targets, targets that did not exist before
// removed, the staged files and the record removed. False when a backup cannot be put back;
// the record then stays for the next try.
bool RollBack(const std::vector<SaveSet::Entry>& entries, const std::string& record) {
  bool ok = true;
  for (auto e = entries.rbegin(); e != entries.rend(); ++e) {
    if (SameFile(e->backup, e->target)) {
      ::unlink(e->backup.c_str());  // a link the target never left: renaming one onto the other does nothing
    } else if (Exists(e->backup)) {
      if (::rename(e->backup.c_str(), e->target.c_str()) != 0) ok = false;
    } else if (!e->existed && !e->staged.empty() && !Exists(e->staged)) {
      ::unlink(e->target.c_str());  // put in place by this save
    }
  }
  if (!ok) return false;
  for (const SaveSet::Entry& e : entries) {
    if (!e.staged.empty()) ::unlink(e.staged.c_str());
  }
  SyncFoldersOf(entries);
  ::unlink(record.c_str());
  return true;
}

// Puts every staged file still there in place and removes what is to be removed. A staged
// file that is gone has been put in place already.
IoResult RollForward(const std::vector<SaveSet::Entry>& entries, std::string* failed_path) {
  for (const SaveSet::Entry& e : entries) {
    if (!e.staged.empty() && Exists(e.staged)) {
      if (::rename(e.staged.c_str(), e.target.c_str()) != 0) {
        if (failed_path) *failed_path = e.target;
        return LastFailure();
      }
    } else if (e.staged.empty() && ::unlink(e.target.c_str()) != 0 && errno != ENOENT) {
      if (failed_path) *failed_path = e.target;
      return LastFailure();
    }
  }
  return {};
}

void FinishRecorded(const std::vector<SaveSet::Entry>& entries, const std::string& record) {
  SyncFoldersOf(entries);
  for (const SaveSet::Entry& e : entries) ::unlink(e.backup.c_str());
  ::unlink(record.c_str());
}

// Keeps the existing target under its backup name: a second link where the file system
// allows it, otherwise the target itself is renamed aside (never over an existing file).
bool KeepBackup(const SaveSet::Entry& e) {
  if (::link(e.target.c_str(), e.backup.c_str()) == 0) return true;
  if (errno == EEXIST) return false;
  if (::renameat2(AT_FDCWD, e.target.c_str(), AT_FDCWD, e.backup.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  if (Exists(e.backup)) {
    errno = EEXIST;
    return false;
  }
  return ::rename(e.target.c_str(), e.backup.c_str()) == 0;
}

IoResult RecoverLocked(const std::string& base) {
  const std::string record = base + kRecordExtension;
  if (Exists(record)) {
    const std::optional<std::string> text = ReadRecord(record);
    const auto entries = text ? DecodeRecord(*text, record) : std::nullopt;
    if (!entries) {
      // Records are renamed into place whole, so this one was not written by a save: the
      // files it would name are left alone.
      ::unlink(record.c_str());
    } else if (RollForward(*entries, nullptr)) {
      FinishRecorded(*entries, record);
    } else if (!RollBack(*entries, record)) {
      return LastFailure();
    }
  }
  for (const char* extension : {".Gat", ".Bmp", ".Msk", ".Dsp", kRecordExtension}) {
    RemoveStrayStagedFiles(base + extension);
  }
  return {};
}

// Held for the life of a SaveSet or one recovery: saves into one folder take turns.
int LockFolderOf(const std::string& base) {
  const int fd = ::open(FolderToOpen(base).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
  }
  return fd;
}

}  // namespace

// ----- StagedWriter -----

StagedWriter::StagedWriter(int fd) : fd_(fd) { buffer_.reserve(kWriteBuffer); }

namespace {

// Writes all of [data, data + size) to `fd`; the first error is left in `error`.
void WriteAllTo(int fd, const uint8_t* data, size_t size, int& error) {
  while (size > 0 && error == 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno != EINTR) error = errno;
      continue;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
}

}  // namespace

void StagedWriter::Put(const uint8_t* data, size_t size) {
  WriteAllTo(fd_, data, size, error_);
  if (error_ != 0) return;
  written_ += size;
  if (written_ - handed_over_ >= kHandOverBytes) {
    // Only a start: failures show in the sync at the commit.
    ::sync_file_range(fd_, static_cast<off_t>(handed_over_), static_cast<off_t>(written_ - handed_over_),
                      SYNC_FILE_RANGE_WRITE);
    handed_over_ = written_;
  }
}

bool StagedWriter::Flush() {
  Put(buffer_.data(), buffer_.size());
  buffer_.clear();
  return error_ == 0;
}

bool StagedWriter::Write(const void* data, size_t size) {
  if (error_ != 0) return false;
  const auto* bytes = static_cast<const uint8_t*>(data);
  if (size >= kWriteBuffer / 2) {
    // A large piece goes out as it is, after what is gathered, rather than copied first.
    if (!Flush()) return false;
    Put(bytes, size);
    return error_ == 0;
  }
  while (size > 0) {
    const size_t room = kWriteBuffer - buffer_.size();
    const size_t n = std::min(room, size);
    buffer_.insert(buffer_.end(), bytes, bytes + n);
    bytes += n;
    size -= n;
    if (buffer_.size() == kWriteBuffer && !Flush()) return false;
  }
  return true;
}

// ----- SaveSet -----

SaveSet::SaveSet(std::string base) : base_(std::move(base)), folder_fd_(LockFolderOf(base_)) {
  recovered_ = RecoverLocked(base_);
}

SaveSet::~SaveSet() {
  // Left mid-switch (memory ran out), the record decides: the next open or save finishes it.
  if (!abandoned_ && !switching_) {
    for (const Entry& e : entries_) {
      if (!e.staged.empty()) ::unlink(e.staged.c_str());
    }
  }
  if (folder_fd_ >= 0) ::close(folder_fd_);  // lets go of the lock
}

IoResult SaveSet::WriteStaged(const std::string& target, const std::function<bool(StagedWriter&)>& write,
                              std::string* staged, bool sync) {
  *staged = target + kStagedMark + std::string(kStagedSuffix, 'X');
  const int fd = ::mkstemp(staged->data());
  if (fd < 0) return LastFailure();
  StagedWriter writer(fd);
  IoResult result;
  if (!write(writer) || !writer.Flush()) {
    result = writer.ok() ? IoResult{false, "not written", 0} : Failure(writer.error_);
  } else if ((sync && ::fsync(fd) != 0) || ::fchmod(fd, CreationMode()) != 0) {
    result = LastFailure();
  }
  if (::close(fd) != 0 && result.ok) result = LastFailure();
  if (!result.ok) ::unlink(staged->c_str());
  return result;
}

IoResult SaveSet::Stage(const std::string& target, const std::function<bool(StagedWriter&)>& write) {
  if (!recovered_) return recovered_;
  RemoveStrayStagedFiles(target);
  std::string staged;
  IoResult result = WriteStaged(target, write, &staged, false);
  if (result.ok) {
    static std::mutex staging;  // files of a set may be staged on several threads at once
    const std::lock_guard lock(staging);
    entries_.push_back({target, staged, target + kBackupMark, false});
  }
  return result;
}

IoResult SaveSet::Stage(const std::string& target, const std::vector<uint8_t>& bytes) {
  return Stage(target, [&bytes](StagedWriter& w) { return w.Write(bytes.data(), bytes.size()); });
}

void SaveSet::Remove(const std::string& target) { entries_.push_back({target, "", target + kBackupMark, false}); }

IoResult SaveSet::Commit(std::string* failed_path) {
  IoResult committed = Switch(failed_path);
  if (!abandoned_) switching_ = false;  // the switch is done or undone
  // A record still in place (a backup that could not be put back) needs its staged files.
  if (!committed && !abandoned_ && !Exists(base_ + kRecordExtension)) {
    for (const Entry& e : entries_) {
      if (!e.staged.empty()) ::unlink(e.staged.c_str());
    }
    entries_.clear();
  }
  return committed;
}

IoResult SaveSet::Switch(std::string* failed_path) {
  if (!recovered_) return recovered_;
  // Removing what is not there is no step at all.
  std::erase_if(entries_, [](const Entry& e) { return e.staged.empty() && !Exists(e.target); });
  if (entries_.empty()) return {};
  auto fail = [&](const std::string& path, int error) {
    if (failed_path) *failed_path = path;
    return Failure(error);
  };
  for (Entry& e : entries_) {
    e.existed = Exists(e.target);
    // A folder would be set aside and never come back: refused before anything changes.
    if (IsFolder(e.target)) return fail(e.target, EISDIR);
  }

  const std::string record = base_ + kRecordExtension;
  auto stop = [this](StepOutcome outcome) {
    if (outcome == StepOutcome::kStop) abandoned_ = true;
    return outcome != StepOutcome::kProceed;
  };

  // Every staged file on disk before the record names it.
  for (const Entry& e : entries_) {
    if (e.staged.empty()) continue;
    if (const int error = SyncFile(e.staged); error != 0) return fail(e.target, error);
  }

  // The record: whole and synced before it is renamed into place.
  {
    const std::string text = EncodeRecord(entries_, record);
    std::string staged;
    IoResult written =
        WriteStaged(record, [&text](StagedWriter& w) { return w.Write(text.data(), text.size()); }, &staged, true);
    if (!written) return fail(record, written.error);
    if (stop(AskHook(CommitStep::kRecord, record))) {
      if (abandoned_) return Failure(EINTR);
      ::unlink(staged.c_str());
      return fail(record, EPERM);
    }
    if (::rename(staged.c_str(), record.c_str()) != 0) {
      const int error = errno;
      ::unlink(staged.c_str());
      return fail(record, error);
    }
    switching_ = true;
    if (!SyncFoldersOf(entries_) || !SyncFolder(FolderToOpen(record))) {
      const int error = errno;
      RollBack(entries_, record);
      return fail(record, error);
    }
  }

  auto step = [&](CommitStep kind, const Entry& e, const std::function<bool()>& act) -> std::optional<IoResult> {
    const StepOutcome outcome = AskHook(kind, e.target);
    if (outcome == StepOutcome::kStop) {
      abandoned_ = true;
      return Failure(EINTR);
    }
    errno = EPERM;
    if (outcome == StepOutcome::kFail || !act()) {
      const int error = errno;
      RollBack(entries_, record);
      return fail(e.target, error);
    }
    return std::nullopt;
  };

  for (const Entry& e : entries_) {
    if (!e.existed) continue;
    if (auto failed = step(CommitStep::kBackup, e, [&e] { return KeepBackup(e); })) return *failed;
  }
  for (const Entry& e : entries_) {
    if (e.staged.empty()) {
      auto remove = [&e] { return ::unlink(e.target.c_str()) == 0 || errno == ENOENT; };
      if (auto failed = step(CommitStep::kRemove, e, remove)) return *failed;
    } else {
      auto replace = [&e] { return ::rename(e.staged.c_str(), e.target.c_str()) == 0; };
      if (auto failed = step(CommitStep::kReplace, e, replace)) return *failed;
    }
  }

  SyncFoldersOf(entries_);
  for (const Entry& e : entries_) {
    if (AskHook(CommitStep::kCleanUp, e.backup) == StepOutcome::kStop) {
      abandoned_ = true;
      return Failure(EINTR);
    }
    ::unlink(e.backup.c_str());
  }
  if (AskHook(CommitStep::kCleanUp, record) == StepOutcome::kStop) {
    abandoned_ = true;
    return Failure(EINTR);
  }
  ::unlink(record.c_str());
  entries_.clear();
  return {};
}

IoResult FinishInterruptedSave(const std::string& base) {
  const int fd = LockFolderOf(base);
  const IoResult result = RecoverLocked(base);
  if (fd >= 0) ::close(fd);
  return result;
}

void SetCommitStepHookForTesting(CommitStepHook hook) { StepHook() = std::move(hook); }

}  // namespace moz
