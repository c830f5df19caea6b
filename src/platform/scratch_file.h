#pragma once
// A scratch file of this run in a folder of its own choosing (the user's cache folder): blocks
// of bytes are appended and read back by their place, and the file is removed when the object
// goes. While the run lives the file is locked, so that a later run can tell a file left by a
// run that crashed, and remove it, from the file of a run still going. Anyone who can write the
// folder can change the file meanwhile, so a block is read back only as it was written: its
// checksum is kept in memory with its place.

#include <cstddef>
#include <cstdint>
#include <string>

namespace moz {

class ScratchFile {
 public:
  // Where a block was written, and what its bytes were.
  struct Block {
    uint64_t offset = 0;
    uint64_t size = 0;
    uint64_t checksum = 0;
  };

  // Nothing is created until the first Append.
  explicit ScratchFile(std::string folder);
  ~ScratchFile();
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  // Appends the pieces one after the other, each a block of its own (into `blocks`), all or
  // none: false when the folder or the file cannot be made, or the bytes cannot all be written
  // (the file is cut back).
  [[nodiscard]] bool Append(const void* const* pieces, const size_t* sizes, size_t count, Block* blocks);
  // The block's bytes into `into` (block.size of them); false when they cannot be read or are
  // no longer the bytes written, in which case `into` holds anything.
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
