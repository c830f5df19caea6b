#pragma once
// Packing again whenever an input changes: the folders of the pictures and lists are watched,
// and each burst of changes (an editor's save in several steps) gives one pack.

#include <functional>
#include <string>
#include <vector>

namespace moz::pack {

// The full paths of the files a pack reads, as it would read them now.
using Inputs = std::function<std::vector<std::string>()>;

// Calls `pack` once, then again after every burst of changes to the files `inputs` named just
// before it, a burst ending once `settle_ms` pass without a change. Returns when SIGINT or
// SIGTERM comes, which waits for a pack under way to end: a save is never cut short. False
// when the changes cannot be watched.
bool WatchAndPack(const Inputs& inputs, const std::function<void()>& pack, int settle_ms);

}  // namespace moz::pack
