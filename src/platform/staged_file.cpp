#include "platform/staged_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/disk_steps.h"

namespace moz {

namespace {

// Small writes are gathered to this size; a write of half of it or more goes out as it is.
constexpr size_t kWriteBuffer = size_t{256} << 10;
// Written pages are handed to the disk in pieces of this size, so that a large file is mostly
// on disk by the time it is synced.
constexpr size_t kHandOverBytes = size_t{8} << 20;

// What a file created with mode 0666 gets under the process's umask; a unique file is created
// private to the user, and given this once it is complete.
mode_t CreationMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

StagedWriter::StagedWriter(int fd, const std::string& path) : fd_(fd), path_(path) { buffer_.reserve(kWriteBuffer); }

void StagedWriter::Put(const uint8_t* data, size_t size) {
  while (size > 0 && error_ == 0) {
    const ssize_t n = disk::Write(fd_, data, size, path_);
    if (n < 0) {
      if (errno != EINTR) error_ = errno;
      continue;
    }
    data += n;
    size -= static_cast<size_t>(n);
    written_ += static_cast<size_t>(n);
  }
  if (error_ == 0 && written_ - handed_over_ >= kHandOverBytes) {
    // Only a start: failures show in the sync.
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

IoResult WriteStaged(const std::string& target, const std::function<bool(StagedWriter&)>& write, std::string* staged,
                     bool sync, int* kept_fd) {
  *staged = target + kStagedMark + std::string(kUniqueSuffix, 'X');
  const int fd = disk::CreateUnique(*staged);
  if (fd < 0) return LastIoFailure();
  StagedWriter writer(fd, *staged);
  IoResult result;
  if (!write(writer) || !writer.Flush()) {
    result = writer.ok() ? IoResult{false, "not written", 0} : IoFailure(writer.error_);
  } else if ((sync && !disk::Sync(fd, *staged)) || ::fchmod(fd, CreationMode()) != 0) {
    result = LastIoFailure();
  }
  if (result.ok && kept_fd) {
    *kept_fd = fd;
    return result;
  }
  if (::close(fd) != 0 && result.ok) result = LastIoFailure();
  if (!result.ok) (void)disk::Unlink(*staged);
  return result;
}

IoResult ReplaceFile(const std::string& target, const std::function<bool(StagedWriter&)>& write, bool sync,
                     int* kept_fd) {
  std::string staged;
  IoResult written = WriteStaged(target, write, &staged, sync, kept_fd);
  if (written && !disk::Rename(staged, target)) {
    written = LastIoFailure();
    (void)disk::Unlink(staged);
  }
  return written;
}

IoResult WriteFileAtomically(const std::string& path, const void* data, size_t size) {
  return ReplaceFile(path, [data, size](StagedWriter& w) { return w.Write(data, size); }, true);
}

}  // namespace moz
