#include "platform/scratch_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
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

// A 64-bit checksum in the manner of xxHash: four lanes of 8-byte words, so that it keeps up with
// reading the file. Every step is one-to-one in the word it takes, so a change of any one word,
// a flipped bit among them, always changes the sum.
constexpr uint64_t kPrime1 = 0x9E3779B185EBCA87;
constexpr uint64_t kPrime2 = 0xC2B2AE3D27D4EB4F;

constexpr uint64_t RotateLeft(uint64_t x, int bits) { return (x << bits) | (x >> (64 - bits)); }
constexpr uint64_t Mix(uint64_t lane, uint64_t word) { return RotateLeft(lane + word * kPrime2, 31) * kPrime1; }

uint64_t Checksum(const void* data, size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  uint64_t lanes[4] = {kPrime1 + kPrime2, kPrime2, 0, 0 - kPrime1};
  size_t at = 0;
  for (; at + sizeof lanes <= size; at += sizeof lanes) {
    for (size_t lane = 0; lane < 4; ++lane) {
      uint64_t word;
      std::memcpy(&word, bytes + at + lane * sizeof word, sizeof word);
      lanes[lane] = Mix(lanes[lane], word);
    }
  }
  uint64_t sum = RotateLeft(lanes[0], 1) + RotateLeft(lanes[1], 7) + RotateLeft(lanes[2], 12) + RotateLeft(lanes[3], 18) + size;
  for (; at < size; ++at) sum = (sum ^ bytes[at]) * kPrime1;
  return sum;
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

bool ScratchFile::Append(const void* const* pieces, const size_t* sizes, size_t count, Block* blocks) {
  if (!Create()) return false;
  uint64_t at = size_;
  for (size_t i = 0; i < count; ++i) {
    if (!WriteAllAt(fd_, static_cast<const char*>(pieces[i]), sizes[i], at)) {
      // A full disk may have taken part of the blocks; what lies past size_ is written over by
      // the next blocks anyway, so a failed cut does no harm.
      [[maybe_unused]] const int cut = ftruncate(fd_, static_cast<off_t>(size_));
      return false;
    }
    blocks[i] = Block{at, sizes[i], Checksum(pieces[i], sizes[i])};
    at += sizes[i];
  }
  size_ = at;
  return true;
}

bool ScratchFile::Read(const Block& block, void* into) const {
  if (fd_ < 0 || block.offset > size_ || block.size > size_ - block.offset) return false;
  char* to = static_cast<char*>(into);
  uint64_t done = 0;
  while (done < block.size) {
    const ssize_t got = pread(fd_, to + done, block.size - done, static_cast<off_t>(block.offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    done += static_cast<uint64_t>(got);
  }
  return Checksum(into, block.size) == block.checksum;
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
