/*
 * Wraps the file system calls a save uses so that a test hook can refuse any of them. Each wrapper
 * first asks Allowed, which consults the one shared Faults record under its mutex, and runs the
 * real call only when allowed. After a hook answers kStop, every later call fails with EIO without
 * the hook being asked, until SetFaultsForTesting is called again.
 */
#include "platform/disk_steps.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <utility>

namespace moz::disk {

namespace {

struct Faults {
  std::mutex mutex;  // files are staged on several threads at once
  FaultHook hook;
  bool stopped = false;
};

Faults& Injected() {
  static Faults faults;
  return faults;
}

// False, with errno set, when the test seam refuses this call.
bool Allowed(Step step, const std::string& path) {
  Faults& faults = Injected();
  const std::lock_guard<std::mutex> lock(faults.mutex);
  if (!faults.hook) return true;
  if (!faults.stopped) {
    // The hook runs with the mutex held, so it must not call any of these functions.
    const Fault fault = faults.hook(step, path);
    if (fault.kind == Fault::kNone) return true;
    faults.stopped = fault.kind == Fault::kStop;
    // A kStop fault reports EIO for the call it stops; only kFail uses the hook's error.
    errno = fault.kind == Fault::kFail ? fault.error : EIO;
    return false;
  }
  errno = EIO;
  return false;
}

}  // namespace

int CreateUnique(std::string& path_template) {
  if (!Allowed(Step::kCreate, path_template)) return -1;
  // mkostemp writes the chosen name over the XXXXXX in the caller's string.
  return ::mkostemp(path_template.data(), O_CLOEXEC);
}

int OpenForWriting(const std::string& path) {
  if (!Allowed(Step::kOpen, path)) return -1;
  return ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
}

ssize_t Write(int fd, const void* data, size_t size, const std::string& path) {
  if (!Allowed(Step::kWrite, path)) return -1;
  // This may write fewer bytes than asked; the caller handles short writes.
  return ::write(fd, data, size);
}

bool WriteAt(int fd, const void* data, size_t size, off_t offset, const std::string& path) {
  if (!Allowed(Step::kWrite, path)) return false;
  const ssize_t n = ::pwrite(fd, data, size, offset);
  // A short pwrite leaves errno untouched, so EIO is set to give the false result a reason.
  if (n >= 0 && static_cast<size_t>(n) != size) errno = EIO;
  return n >= 0 && static_cast<size_t>(n) == size;
}

bool Sync(int fd, const std::string& path) { return Allowed(Step::kSync, path) && ::fsync(fd) == 0; }

bool SyncFolder(const std::string& folder) {
  if (!Allowed(Step::kSync, folder)) return false;
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  // The error is saved so that close cannot replace the fsync error the caller reads.
  const int error = errno;
  ::close(fd);
  errno = error;
  return ok;
}

bool Link(const std::string& from, const std::string& to) {
  // The hook is asked with the destination path, as it is for both renames.
  return Allowed(Step::kLink, to) && ::link(from.c_str(), to.c_str()) == 0;
}

bool Rename(const std::string& from, const std::string& to) {
  return Allowed(Step::kRename, to) && ::rename(from.c_str(), to.c_str()) == 0;
}

bool RenameNoReplace(const std::string& from, const std::string& to) {
  return Allowed(Step::kRename, to) &&
         ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0;
}

bool Unlink(const std::string& path) { return Allowed(Step::kUnlink, path) && ::unlink(path.c_str()) == 0; }

void SetFaultsForTesting(FaultHook hook) {
  Faults& faults = Injected();
  const std::lock_guard<std::mutex> lock(faults.mutex);
  faults.hook = std::move(hook);
  // Clears any stop so that the new hook, or an empty one meaning no faults, starts fresh.
  faults.stopped = false;
}

}  // namespace moz::disk
