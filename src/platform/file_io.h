#pragma once
// Files by path: reading them, making a new one, finding a name in any case of its extension.
// Replacing a file safely is platform/staged_file.h's.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace moz {

struct [[nodiscard]] IoResult {
  bool ok = true;
  std::string reason;  // strerror text when !ok
  int error = 0;       // errno when !ok
  explicit operator bool() const { return ok; }
};

// The failure the system reported as `error`, with its text; LastIoFailure's is errno.
IoResult IoFailure(int error);
IoResult LastIoFailure();

// Where bytes go as they are made, a piece at a time; false when they could not be written,
// which stops the writing.
using ByteSink = std::function<bool(const uint8_t* data, size_t size)>;

// A regular file open for reading, closed with the object. It is opened without waiting, so a
// FIFO is refused at once instead of blocking for a writer, and a path naming anything but a
// regular file is refused with what it names.
class FileForReading {
 public:
  // When !ok(), *reason (if given) says why: the system's reason, or what the path names.
  explicit FileForReading(const std::string& path, std::string* reason = nullptr);
  ~FileForReading();
  FileForReading(const FileForReading&) = delete;
  FileForReading& operator=(const FileForReading&) = delete;

  bool ok() const { return fd_ >= 0; }
  size_t size() const { return size_; }
  // `count` bytes from `offset`; false when the file holds fewer.
  [[nodiscard]] bool ReadAt(size_t offset, size_t count, uint8_t* into) const;
  // Every byte; a file that shrank while read gives what was there.
  std::vector<uint8_t> ReadAll() const;

 private:
  int fd_ = -1;
  size_t size_ = 0;
};

// Reads the whole file in one read; nullopt (with the reason in *reason) when it cannot.
[[nodiscard]] std::optional<std::vector<uint8_t>> ReadWholeFile(const std::string& path, std::string* reason = nullptr);

// Writes a file that must not exist yet; fails, touching nothing, when it does.
IoResult WriteNewFile(const std::string& path, const std::vector<uint8_t>& bytes);

// `base` + `extension` as it exists on disk: spelt as asked when that file exists, otherwise
// with the extension in any letter case (so "a.Gat" finds "a.GAT"); `base` + `extension`
// itself when no such file exists.
std::string ResolveExtensionCase(const std::string& base, const std::string& extension);

// Every file named `base` + `extension` with the extension in any letter case.
std::vector<std::string> ExtensionSpellings(const std::string& base, const std::string& extension);

bool FileExists(const std::string& path);
bool RemoveFile(const std::string& path);

}  // namespace moz
