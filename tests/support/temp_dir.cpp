/*
 * Creates a uniquely named folder with mkdtemp. It goes under /dev/shm for kMemory when that
 * folder exists, and under the system temporary folder otherwise.
 */
#include "support/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace moz::test {

TempDir::TempDir(Place place) {
  std::error_code error;
  const bool in_memory = place == kMemory && std::filesystem::is_directory("/dev/shm", error);
  const std::filesystem::path parent = in_memory ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
  std::string pattern = (parent / "mozaret-test-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Errors are ignored so the destructor never throws.
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace moz::test
