#pragma once
// Generated sprite files shared by the benchmarks: N 24-bit BMPs of 16 to 96 pixels a side,
// the same for the same N.

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

// A new folder under the temporary directory, removed with what it holds when the process ends.
std::string ScratchFolder(const std::string& prefix);

// Writes (once per process and count) `count` sprites into a temporary folder; returns paths.
const std::vector<std::string>& SpriteFiles(int count);

}  // namespace bench
