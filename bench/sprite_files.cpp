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
#include "platform/file_io.h"

namespace bench {

namespace {

std::vector<std::string> WriteSprites(int count) {
  std::string folder = (std::filesystem::temp_directory_path() / "mozaret-bench-XXXXXX").string();
  if (!::mkdtemp(folder.data())) std::abort();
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

const std::vector<std::string>& SpriteFiles(int count) {
  static std::map<int, std::vector<std::string>> made;
  auto it = made.find(count);
  if (it == made.end()) it = made.emplace(count, WriteSprites(count)).first;
  return it->second;
}

}  // namespace bench
