#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it.

#include <string>

namespace moz::test {

class TempDir {
 public:
  enum Place { kDisk, kMemory };
  // kMemory: in the shared-memory file system where there is one, where syncing costs nothing,
  // for tests that save thousands of times.
  explicit TempDir(Place place = kDisk);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // path() + "/" + name
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace moz::test
