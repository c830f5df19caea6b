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

uint32_t Le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }

}  // namespace

const std::vector<std::string>& SpriteFiles(int count) {
  static std::map<int, std::vector<std::string>> made;
  auto it = made.find(count);
  if (it == made.end()) it = made.emplace(count, WriteSprites(count)).first;
  return it->second;
}

PackedSheet ReferencePack(const std::vector<std::string>& files, int32_t sheet_width) {
  PackedSheet sheet;
  sheet.width = sheet_width;
  int32_t x = 0, y = 0, row_height = 0;
  std::vector<uint8_t> file;
  for (const std::string& path : files) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    struct stat st {};
    ::fstat(fd, &st);
    file.resize(static_cast<size_t>(st.st_size));
    if (::read(fd, file.data(), file.size()) != st.st_size) std::abort();
    ::close(fd);
    const int32_t w = static_cast<int32_t>(Le32(&file[18]));
    const int32_t h = static_cast<int32_t>(Le32(&file[22]));
    const uint8_t* pixels = file.data() + Le32(&file[10]);
    const size_t stride = (static_cast<size_t>(w) * 3 + 3) & ~size_t{3};
    if (x + w > sheet_width && x != 0) {
      x = 0;
      y += row_height;
      row_height = 0;
    }
    if (y + h > sheet.height) {
      sheet.height = y + h;
      sheet.bgr.resize(static_cast<size_t>(sheet.width) * 3 * static_cast<size_t>(sheet.height));
    }
    for (int32_t r = 0; r < h; ++r) {
      std::memcpy(&sheet.bgr[(static_cast<size_t>(y + r) * sheet.width + x) * 3], pixels + stride * (h - 1 - r),
                  static_cast<size_t>(w) * 3);
    }
    x += w;
    if (h > row_height) row_height = h;
  }
  return sheet;
}

}  // namespace bench
