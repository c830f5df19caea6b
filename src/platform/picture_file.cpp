#include "platform/picture_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/bmp.h"
#include "platform/file_io.h"
#include "platform/png.h"

namespace moz {

namespace {

// Files from this size on are decoded as they are read.
constexpr size_t kStreamedFrom = size_t{4} << 20;
constexpr size_t kHeadBytes = size_t{64} << 10;

bool ReadFully(int fd, size_t offset, size_t size, uint8_t* into) {
  while (size > 0) {
    const ssize_t n = ::pread(fd, into, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    into += n;
    offset += static_cast<size_t>(n);
    size -= static_cast<size_t>(n);
  }
  return true;
}

// A large regular BMP file decoded as it is read; nothing when it is to be read whole. A PNG is
// read whole: its bytes are compressed, far fewer than its pixels.
std::optional<BmpResult> ReadLargeBmpFile(const std::string& path) {
  // Opened without waiting, so that a FIFO is not waited on but left to ReadWholeFile to refuse.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  std::optional<BmpResult> result;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<size_t>(st.st_size) >= kStreamedFrom) {
    const auto size = static_cast<size_t>(st.st_size);
    std::vector<uint8_t> head(kHeadBytes);
    if (ReadFully(fd, 0, head.size(), head.data()) && !HasPngSignature(head.data(), head.size())) {
      const BmpReadAt read_at = [fd](size_t offset, size_t count, uint8_t* into) {
        return ReadFully(fd, offset, count, into);
      };
      result = DecodeBmpStreamed(head.data(), head.size(), size, read_at);
    }
  }
  ::close(fd);
  return result;
}

template <typename Decode>
PictureResult ReadFile(const std::string& path, Decode decode) {
  if (std::optional<BmpResult> streamed = ReadLargeBmpFile(path)) return std::move(*streamed);
  std::string reason;
  const auto bytes = ReadWholeFile(path, &reason);
  if (!bytes) return PictureError{reason};
  return decode(*bytes);
}

}  // namespace

BmpResult ReadBmpFile(const std::string& path) {
  return ReadFile(path, [](const std::vector<uint8_t>& bytes) { return DecodeBmp(bytes); });
}

PictureResult DecodePicture(const uint8_t* data, size_t size, Colour transparent) {
  if (HasPngSignature(data, size)) return DecodePng(data, size, transparent);
  return DecodeBmp(data, size);
}

PictureResult ReadPictureFile(const std::string& path, Colour transparent) {
  return ReadFile(path, [transparent](const std::vector<uint8_t>& bytes) { return DecodePicture(bytes, transparent); });
}

}  // namespace moz
