/*
 * Makes the benchmark sprites and the temporary folders they live in. SpriteFiles keeps each
 * count's paths in a static map, so only the first call for a count writes files through
 * WriteSprites; later calls return the same vector. ScratchFolder makes a unique folder and
 * records it in a static FoldersRemovedAtExit, whose destructor deletes every recorded folder when
 * statics are destroyed at exit.
 */
#include "sprite_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>

#include "platform/bmp.h"
#include "platform/staged_file.h"

namespace bench {

namespace {

// Benchmarks write hundreds of megabytes of sheets and sprites: none of it outlives the run.
struct FoldersRemovedAtExit {
  std::vector<std::string> folders;
  ~FoldersRemovedAtExit() {
    // Removal errors are collected here and not thrown, so a failed removal cannot abort the
    // program's exit.
    std::error_code ignored;
    for (const std::string& f : folders) std::filesystem::remove_all(f, ignored);
  }
};

std::vector<std::string> WriteSprites(int count) {
  const std::string folder = ScratchFolder("mozaret-bench");
  // The seed is the count, so equal counts give equal sizes and pixels in every run.
  std::mt19937 random(static_cast<uint32_t>(count));
  std::uniform_int_distribution<int32_t> side(16, 96);
  std::vector<std::string> paths;
  for (int i = 0; i < count; ++i) {
    moz::Image img(side(random), side(random));
    for (int32_t y = 0; y < img.height; ++y)
      for (int32_t x = 0; x < img.width; ++x) img.Row(y)[x] = static_cast<uint32_t>(moz::Rgb(x * 3 + i, y * 5, i));
    paths.push_back(folder + "/sprite" + std::to_string(i) + ".bmp");
    if (!moz::WriteFileAtomically(paths.back(), moz::EncodeBmp24(img))) std::abort();
  }
  return paths;
}

}  // namespace

std::string ScratchFolder(const std::string& prefix) {
  static FoldersRemovedAtExit made;
  std::string folder = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  // mkdtemp replaces the trailing XXXXXX inside the string's own buffer, so `folder` is the
  // created path afterwards.
  if (!::mkdtemp(folder.data())) std::abort();
  made.folders.push_back(folder);
  return folder;
}

const std::vector<std::string>& SpriteFiles(int count) {
  static std::map<int, std::vector<std::string>> made;
  auto it = made.find(count);
  if (it == made.end()) it = made.emplace(count, WriteSprites(count)).first;
  return it->second;
}

}  // namespace bench
