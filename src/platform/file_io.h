#pragma once
// Whole-file reads and safe whole-file writes: a write goes to a file beside the target and is
// renamed into place, so a failed write never leaves a half-written file where a good one was.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace moz {

struct IoResult {
  bool ok = true;
  std::string reason;  // strerror text when !ok
  explicit operator bool() const { return ok; }
};

// Reads the whole file in one read; nullopt (with the reason in *reason) when it cannot.
std::optional<std::vector<uint8_t>> ReadWholeFile(const std::string& path, std::string* reason = nullptr);

// Writes beside `path` and renames into place.
IoResult WriteFileAtomically(const std::string& path, const void* data, size_t size);
inline IoResult WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes) {
  return WriteFileAtomically(path, bytes.data(), bytes.size());
}

bool FileExists(const std::string& path);
bool RemoveFile(const std::string& path);

}  // namespace moz
