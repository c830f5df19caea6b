/*
 * Reads a BMP file from disk. Regular files of at least 4 MiB are decoded while they are read: the
 * first 64 KiB go in as the head, and later bytes are fetched through pread. Smaller files, files
 * whose head cannot be read, and files the streamed decoder declines are read whole and decoded in
 * memory.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/bmp.h"
#include "platform/file_io.h"

namespace moz {

namespace {

// Files from this size on are decoded as they are read.
constexpr size_t kStreamedFrom = size_t{4} << 20;
constexpr size_t kHeadBytes = size_t{64} << 10;

bool ReadFully(int fd, size_t offset, size_t size, uint8_t* into) {
  while (size > 0) {
    const ssize_t n = ::pread(fd, into, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    // Zero means the file ended before `size` bytes, so a short file fails instead of looping.
    if (n <= 0) return false;
    into += n;
    offset += static_cast<size_t>(n);
    size -= static_cast<size_t>(n);
  }
  return true;
}

// A large regular file decoded as it is read; nothing when it is to be read whole.
std::optional<BmpResult> ReadLargeBmpFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::optional<BmpResult> result;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<size_t>(st.st_size) >= kStreamedFrom) {
    const auto size = static_cast<size_t>(st.st_size);
    std::vector<uint8_t> head(kHeadBytes);
    if (ReadFully(fd, 0, head.size(), head.data())) {
      // The lambda captures `fd` and is only called within DecodeBmpStreamed, before the close
      // below.
      const BmpReadAt read_at = [fd](size_t offset, size_t count, uint8_t* into) {
        return ReadFully(fd, offset, count, into);
      };
      result = DecodeBmpStreamed(head.data(), head.size(), size, read_at);
    }
  }
  ::close(fd);
  return result;
}

}  // namespace

BmpResult ReadBmpFile(const std::string& path) {
  // A streamed error is returned as it is; only an empty optional falls back to reading the whole
  // file.
  if (std::optional<BmpResult> streamed = ReadLargeBmpFile(path)) return std::move(*streamed);
  std::string reason;
  const auto bytes = ReadWholeFile(path, &reason);
  if (!bytes) return BmpError{reason};
  return DecodeBmp(*bytes);
}

}  // namespace moz
