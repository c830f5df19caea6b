#pragma once
// Every change a save makes to the disk goes through these calls: creating, writing and
// syncing a file, syncing a folder, linking, renaming and removing. They behave as the system
// calls they wrap (false or -1 with errno set on failure); a test can make any one of them fail
// with an error of its choice, or stop the "process" at it, as a kill would.

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>

namespace moz::disk {

// Creates a new file from `path_template` (ending in "XXXXXX", replaced by the name made);
// the open descriptor, or -1.
[[nodiscard]] int CreateUnique(std::string& path_template);
// Opens an existing file for writing in place; the descriptor, or -1.
[[nodiscard]] int OpenForWriting(const std::string& path);
[[nodiscard]] ssize_t Write(int fd, const void* data, size_t size, const std::string& path);
[[nodiscard]] bool WriteAt(int fd, const void* data, size_t size, off_t offset, const std::string& path);
[[nodiscard]] bool Sync(int fd, const std::string& path);
// Opens `folder` and syncs it: its entries made, renamed or removed reach the disk.
[[nodiscard]] bool SyncFolder(const std::string& folder);
[[nodiscard]] bool Link(const std::string& from, const std::string& to);
[[nodiscard]] bool Rename(const std::string& from, const std::string& to);
// Fails with EEXIST when `to` exists; with EINVAL or ENOSYS where the file system cannot tell.
[[nodiscard]] bool RenameNoReplace(const std::string& from, const std::string& to);
[[nodiscard]] bool Unlink(const std::string& path);

// ----- test seam -----

// kOpen is opening an existing file for writing, kWrite writing through a descriptor open already.
enum class Step { kCreate, kOpen, kWrite, kSync, kLink, kRename, kUnlink };
struct Fault {
  enum Kind { kNone, kFail, kStop } kind = kNone;
  int error = 0;  // for kFail
};
// Asked before each call with the path it concerns. kFail makes that call fail with `error`
// and change nothing; kStop does the same for it and for every later call, until the next
// SetFaultsForTesting, as if the process had been killed just before it.
using FaultHook = std::function<Fault(Step, const std::string& path)>;
void SetFaultsForTesting(FaultHook hook);

}  // namespace moz::disk
