#pragma once
// A scratch file of this run in a folder of its own choosing (the user's cache folder): blocks
// of bytes are appended and read back by their place, and the file is removed when the object
// goes. While the run lives the file is locked, so that a later run can tell a file left by a
// run that crashed, and remove it, from the file of a run still going.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace moz {

class ScratchFile {
 public:
  // Where a block was written.
  struct Block {
    uint64_t offset = 0;
    uint64_t size = 0;
  };

  // Nothing is created until the first Append.
  explicit ScratchFile(std::string folder);
  ~ScratchFile();
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  // Appends the bytes of the pieces, one after the other, as one block; nothing when the folder
  // or the file cannot be made, or the bytes cannot all be written (the file is cut back).
  [[nodiscard]] std::optional<Block> Append(const void* const* pieces, const size_t* sizes, size_t count);
  // The block's bytes into `into` (block.size of them); false when they cannot be read.
  [[nodiscard]] bool Read(const Block& block, void* into) const;
  // Forgets every block: the file is cut to nothing.
  void Clear();

  // The file's path once it is made, empty before.
  const std::string& path() const { return path_; }

  // Removes the scratch files in `folder` that no running program holds.
  static void RemoveLeftOver(const std::string& folder);

 private:
  [[nodiscard]] bool Create();

  std::string folder_;
  std::string path_;
  int fd_ = -1;
  uint64_t size_ = 0;
};

}  // namespace moz
