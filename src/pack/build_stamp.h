#pragma once
// The stamp of a packing run ("OUTPUT.mz-stamp", saved with the outputs as one step): what the
// run was made from and what it wrote, so that a run asked for the same again can tell that
// its outputs are up to date and write nothing.

#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

#include "pack/pack_options.h"

namespace moz::pack {

std::string StampPath(const std::string& output);

// What decides a run's outputs: the program's version, the settings, every output's path, and
// every input (the pictures in order, the lists) by path, size and modification time to the
// nanosecond, and the timing. nullopt when an input cannot be looked at: the run then packs, and says why.
// `timing` is the text of the timing the run applies, which goes in whole.
std::optional<std::string> RunDescription(const PackRequest& request, const std::vector<std::string>& pictures,
                                          const std::string& timing);

// A file as it was written: it is unchanged while all of these are.
struct WrittenFile {
  std::string path;
  long long size = 0;
  long long modified_ns = 0;
  unsigned long long device = 0;
  unsigned long long inode = 0;
};

// The file `path` whose status is `st`.
WrittenFile WrittenFileOf(const std::string& path, const struct stat& st);
// The file `path` as it stands now; nullopt when it is not there.
std::optional<WrittenFile> WrittenFileAt(const std::string& path);

std::string StampText(const std::string& description, const std::vector<WrittenFile>& outputs);

// Whether the stamp at `stamp_path` holds `description` and every output it names is still as
// written. A stamp damaged or missing is not up to date.
bool UpToDate(const std::string& stamp_path, const std::string& description);

}  // namespace moz::pack
