#include "mainwin/recent_files.h"

#include <algorithm>
#include <climits>

namespace moz {

namespace {

// The settings file is outside input: an entry no path can be (the system's paths are shorter
// than PATH_MAX with their ending zero) is no catalogue to offer, whatever it holds.
bool CanBePath(const std::string& entry) { return !entry.empty() && entry.size() < PATH_MAX; }

}  // namespace

std::string RecentFileKey(size_t n) { return "Recent_File_" + std::to_string(n); }

void RecentFiles::Read() {
  paths_.clear();
  for (size_t n = 1; n <= kMost; ++n) {
    const std::string path = store_.Get(RecentFileKey(n), "");
    if (CanBePath(path) && std::find(paths_.begin(), paths_.end(), path) == paths_.end()) paths_.push_back(path);
  }
}

void RecentFiles::Add(const std::string& catalogue) {
  if (!paths_.empty() && paths_.front() == catalogue) return;
  std::erase(paths_, catalogue);
  paths_.insert(paths_.begin(), catalogue);
  if (paths_.size() > kMost) paths_.resize(kMost);
  Write();
}

void RecentFiles::Remove(const std::string& catalogue) {
  if (std::erase(paths_, catalogue) != 0) Write();
}

void RecentFiles::Write() {
  // The store cannot delete a key: a place no longer used holds the empty text.
  for (size_t n = 1; n <= kMost; ++n) store_.Set(RecentFileKey(n), n <= paths_.size() ? paths_[n - 1] : "");
}

}  // namespace moz
