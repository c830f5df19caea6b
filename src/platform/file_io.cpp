/*
 * Reads and creates files through POSIX descriptors. FileForReading opens a path once, checks with
 * fstat that it is a regular file and records its size, and ReadAt and ReadAll then read by offset
 * with pread, retrying calls that a signal interrupts. WriteNewFile creates its file with O_EXCL
 * and removes what it made if writing or closing fails. ExtensionSpellings scans the folder for
 * names that differ only in the letter case of the extension, and ResolveExtensionCase prefers the
 * exact spelling to any of them.
 */
#include "platform/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>
#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace moz {

namespace {

std::string ErrnoText() { return std::strerror(errno); }

// Loops over short writes and retries on EINTR; any other error returns false and leaves errno for
// the caller.
bool WriteAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// What a path that is no regular file names instead.
std::string NotAFileText(mode_t mode) {
  if (S_ISDIR(mode)) return "is a folder";
  if (S_ISFIFO(mode)) return "is a FIFO, not a file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a file";
  if (S_ISSOCK(mode)) return "is a socket, not a file";
  return "is not a regular file";
}

}  // namespace

IoResult IoFailure(int error) { return {false, std::strerror(error), error}; }

IoResult LastIoFailure() { return IoFailure(errno); }

FileForReading::FileForReading(const std::string& path, std::string* reason) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (reason) *reason = ErrnoText();
    return;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    // st_mode stays zero only when fstat failed, so its errno is the reason; the reason is taken
    // before close can change errno.
    if (reason) *reason = st.st_mode == 0 ? ErrnoText() : NotAFileText(st.st_mode);
    ::close(fd);
    return;
  }
  fd_ = fd;
  // The size is taken at open, and ReadAll reads no more than this even if the file grows.
  size_ = static_cast<size_t>(st.st_size);
}

FileForReading::~FileForReading() {
  if (fd_ >= 0) ::close(fd_);
}

bool FileForReading::ReadAt(size_t offset, size_t count, uint8_t* into) const {
  while (count > 0) {
    const ssize_t n = ::pread(fd_, into, count, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    // Zero bytes means the file ended before `count` bytes were read.
    if (n <= 0) return false;
    into += n;
    offset += static_cast<size_t>(n);
    count -= static_cast<size_t>(n);
  }
  return true;
}

std::vector<uint8_t> FileForReading::ReadAll() const {
  std::vector<uint8_t> bytes(size_);
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::pread(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  // Shrinks to the bytes actually read when the file ended early or a read failed.
  bytes.resize(done);
  return bytes;
}

std::optional<std::vector<uint8_t>> ReadWholeFile(const std::string& path, std::string* reason) {
  const FileForReading file(path, reason);
  if (!file.ok()) return std::nullopt;
  return file.ReadAll();
}

IoResult WriteNewFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  // O_EXCL makes the open fail with EEXIST when the file exists; the mode is narrowed by the
  // umask.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return LastIoFailure();
  IoResult result;
  if (!WriteAll(fd, bytes.data(), bytes.size())) result = LastIoFailure();
  // A close error is recorded only when writing succeeded, so the errno of the first failure is
  // kept.
  if (::close(fd) != 0 && result.ok) result = LastIoFailure();
  if (!result.ok) ::unlink(path.c_str());
  return result;
}

std::vector<std::string> ExtensionSpellings(const std::string& base, const std::string& extension) {
  const size_t slash = base.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : base.substr(0, slash + 1);
  const std::string stem = base.substr(folder.size());
  std::vector<std::string> found;
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return found;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    // The stem must match exactly and only the extension ignores case; the length test makes the
    // tail exactly as long as the extension. With base "maps/a" and ".gat", "maps/a.GAT" matches
    // but "maps/ab.gat" does not.
    if (name.size() == stem.size() + extension.size() && name.compare(0, stem.size(), stem) == 0 &&
        ::strcasecmp(name.c_str() + stem.size(), extension.c_str()) == 0) {
      found.push_back(folder + name);
    }
  }
  ::closedir(dir);
  std::sort(found.begin(), found.end());  // the same choice whatever order the folder lists
  return found;
}

std::string ResolveExtensionCase(const std::string& base, const std::string& extension) {
  const std::string exact = base + extension;
  if (FileExists(exact)) return exact;
  const std::vector<std::string> spellings = ExtensionSpellings(base, extension);
  // In the sorted list, upper-case letters come before lower-case ones, so "a.GAT" is chosen over
  // "a.gat".
  return spellings.empty() ? exact : spellings.front();
}

bool FileExists(const std::string& path) {
  struct stat st {};
  // stat follows symbolic links, so a link to a regular file counts.
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

}  // namespace moz
