#pragma once
// The catalogues opened or saved most recently, newest first, kept in the settings store under
// "Recent_File_1" to "Recent_File_8" after the window's own keys. Every change is written through
// at once, so the window's shutdown writes only its own keys.

#include <cstddef>
#include <string>
#include <vector>

#include "platform/services.h"

namespace moz {

class RecentFiles {
 public:
  static constexpr size_t kMost = 8;

  explicit RecentFiles(SettingsStore& store) : store_(store) {}

  // Reads the list from the store; empty keys, repeated paths and entries longer than any path
  // can be are left out.
  void Read();
  // Puts `catalogue` first, once, and drops the oldest beyond kMost.
  void Add(const std::string& catalogue);
  void Remove(const std::string& catalogue);

  const std::vector<std::string>& Paths() const { return paths_; }

 private:
  void Write();

  SettingsStore& store_;
  std::vector<std::string> paths_;
};

// The key of the n-th newest catalogue, from 1.
std::string RecentFileKey(size_t n);

}  // namespace moz
