#pragma once
// Writing one file safely: staged in a new file beside it, then renamed over it.
// A failed write never leaves a half-written file where a good one was.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/file_io.h"

namespace moz {

// A file staged for `target` is named "<target>" + kStagedMark + kUniqueSuffix letters or digits.
inline constexpr const char* kStagedMark = ".mz-new-";
inline constexpr size_t kUniqueSuffix = 6;  // mkstemp's XXXXXX

// Where a staged file's bytes go. Write as often as convenient (a row at a time is fine: the
// writer gathers small writes into large ones); a failed write is remembered, and the staging
// then fails with its reason.
class StagedWriter {
 public:
  [[nodiscard]] bool Write(const void* data, size_t size);
  // Write as a sink, for writers that make their bytes a piece at a time.
  ByteSink Sink() {
    return [this](const uint8_t* data, size_t size) { return Write(data, size); };
  }
  bool ok() const { return error_ == 0; }

 private:
  friend IoResult WriteStaged(const std::string& target, const std::function<bool(StagedWriter&)>& write,
                              std::string* staged, bool sync, int* kept_fd);
  StagedWriter(int fd, const std::string& path);
  [[nodiscard]] bool Flush();
  void Put(const uint8_t* data, size_t size);

  int fd_;
  const std::string& path_;
  int error_ = 0;
  std::vector<uint8_t> buffer_;
  size_t written_ = 0;      // bytes in the file
  size_t handed_over_ = 0;  // of which the disk has been asked to write
};

// Writes a new file beside `target` through `write`, its name in *staged; `write` returns
// false to give up. Synced only when `sync` is true: its pages are handed to the disk as they
// are written, so that a later sync finds little left to do. Nothing is left when it fails.
// With `kept_fd`, the file written is left open there instead of closed. Every step goes
// through platform/disk_steps.h.
IoResult WriteStaged(const std::string& target, const std::function<bool(StagedWriter&)>& write, std::string* staged,
                     bool sync, int* kept_fd = nullptr);

// WriteStaged, then renamed over `target`; nothing is left beside it when anything fails.
IoResult ReplaceFile(const std::string& target, const std::function<bool(StagedWriter&)>& write, bool sync,
                     int* kept_fd = nullptr);

// Writes beside `path`, syncs, and renames into place. For a set of files that must change
// together, see SaveSet (platform/save_set.h).
IoResult WriteFileAtomically(const std::string& path, const void* data, size_t size);
inline IoResult WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes) {
  return WriteFileAtomically(path, bytes.data(), bytes.size());
}

}  // namespace moz
