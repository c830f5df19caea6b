#include "platform/scratch_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace moz {

namespace {

constexpr const char* kPrefix = "mozaret-undo-";
constexpr const char* kSuffix = ".tmp";

bool IsScratchName(const std::string& name) {
  const std::string prefix = kPrefix;
  const std::string suffix = kSuffix;
  return name.size() > prefix.size() + suffix.size() && name.starts_with(prefix) && name.ends_with(suffix);
}

bool WriteAllAt(int fd, const char* data, size_t size, uint64_t offset) {
  while (size > 0) {
    const ssize_t written = pwrite(fd, data, size, static_cast<off_t>(offset));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= static_cast<size_t>(written);
    offset += static_cast<uint64_t>(written);
  }
  return true;
}

}  // namespace

ScratchFile::ScratchFile(std::string folder) : folder_(std::move(folder)) {}

ScratchFile::~ScratchFile() {
  if (fd_ < 0) return;
  unlink(path_.c_str());
  close(fd_);
}

bool ScratchFile::Create() {
  if (fd_ >= 0) return true;
  if (folder_.empty()) return false;
  std::error_code error;
  std::filesystem::create_directories(folder_, error);
  std::string path = folder_ + "/" + kPrefix + std::to_string(getpid()) + "-XXXXXX" + kSuffix;
  const int fd = mkostemps(path.data(), static_cast<int>(std::string(kSuffix).size()), O_CLOEXEC);
  if (fd < 0) return false;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    unlink(path.c_str());
    close(fd);
    return false;
  }
  fd_ = fd;
  path_ = std::move(path);
  size_ = 0;
  return true;
}

std::optional<ScratchFile::Block> ScratchFile::Append(const void* const* pieces, const size_t* sizes, size_t count) {
  if (!Create()) return std::nullopt;
  const Block block{size_, 0};
  uint64_t at = size_;
  for (size_t i = 0; i < count; ++i) {
    if (!WriteAllAt(fd_, static_cast<const char*>(pieces[i]), sizes[i], at)) {
      // A full disk may have taken part of the block; what lies past size_ is written over by
      // the next block anyway, so a failed cut does no harm.
      [[maybe_unused]] const int cut = ftruncate(fd_, static_cast<off_t>(size_));
      return std::nullopt;
    }
    at += sizes[i];
  }
  size_ = at;
  return Block{block.offset, at - block.offset};
}

bool ScratchFile::Read(const Block& block, void* into) const {
  if (fd_ < 0 || block.offset + block.size > size_) return false;
  char* to = static_cast<char*>(into);
  uint64_t done = 0;
  while (done < block.size) {
    const ssize_t got = pread(fd_, to + done, block.size - done, static_cast<off_t>(block.offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    done += static_cast<uint64_t>(got);
  }
  return true;
}

void ScratchFile::Clear() {
  if (fd_ < 0) return;
  if (ftruncate(fd_, 0) == 0) size_ = 0;
}

void ScratchFile::RemoveLeftOver(const std::string& folder) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (!IsScratchName(name) || !entry.is_regular_file(error)) continue;
    const int fd = open(entry.path().c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) continue;
    // A file whose lock can be taken belongs to no running program.
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) unlink(entry.path().c_str());
    close(fd);
  }
}

}  // namespace moz
