// The plain reference that mozaret-pack's whole-process timing is measured against: reads each
// picture (a bottom-up 24-bit BMP, as the sprite generator writes them) with one read, packs
// the pictures greedily into rows of the sheet width on a black sheet, and writes the sheet,
// its mask and its display bitmap for white as the transparent colour, each with one plain
// write. It produces the same bytes as "mozaret-pack --mask --width W OUTPUT PICTURE...", so
// the timing can check that both did the same work.
//
// Usage: reference-pack OUTPUT SHEET_WIDTH PICTURE...

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

uint32_t Le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }

void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

[[noreturn]] void Fail(const std::string& what) {
  std::perror(what.c_str());
  std::exit(1);
}

std::vector<uint8_t> ReadFile(const char* path) {
  const int fd = ::open(path, O_RDONLY);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0) Fail(path);
  std::vector<uint8_t> bytes(static_cast<size_t>(st.st_size));
  if (::read(fd, bytes.data(), bytes.size()) != st.st_size) Fail(path);
  ::close(fd);
  return bytes;
}

// The sheet, 3 bytes a pixel in file order (blue, green, red), top row first.
struct Sheet {
  int32_t width = 0;       // the width rows wrap at
  int32_t used_width = 0;  // the widest row's right edge
  int32_t height = 0;
  std::vector<uint8_t> bgr;
};

Sheet Pack(char** pictures, int count, int32_t sheet_width) {
  Sheet sheet;
  sheet.width = sheet_width;
  int32_t x = 0, y = 0, row_height = 0;
  for (int i = 0; i < count; ++i) {
    const std::vector<uint8_t> file = ReadFile(pictures[i]);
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
    row_height = std::max(row_height, h);
    sheet.used_width = std::max(sheet.used_width, x);
  }
  return sheet;
}

enum class Layer { Sheet, Mask, Display };

// The BMP of one layer, cut to the used width, bottom row first.
void Encode(const Sheet& sheet, Layer layer, std::vector<uint8_t>& out) {
  const size_t stride = (static_cast<size_t>(sheet.used_width) * 3 + 3) & ~size_t{3};
  out.assign(54 + stride * static_cast<size_t>(sheet.height), 0);
  out[0] = 'B';
  out[1] = 'M';
  Put32(&out[2], static_cast<uint32_t>(out.size()));
  Put32(&out[10], 54);
  Put32(&out[14], 40);
  Put32(&out[18], static_cast<uint32_t>(sheet.used_width));
  Put32(&out[22], static_cast<uint32_t>(sheet.height));
  out[26] = 1;
  out[28] = 24;
  Put32(&out[34], static_cast<uint32_t>(stride * static_cast<size_t>(sheet.height)));
  Put32(&out[38], 3780);
  Put32(&out[42], 3780);
  for (int32_t y = 0; y < sheet.height; ++y) {
    const uint8_t* src = &sheet.bgr[static_cast<size_t>(sheet.height - 1 - y) * sheet.width * 3];
    uint8_t* dst = &out[54 + stride * static_cast<size_t>(y)];
    for (int32_t x = 0; x < sheet.used_width * 3; x += 3) {
      const bool transparent = src[x] == 0xFF && src[x + 1] == 0xFF && src[x + 2] == 0xFF;
      for (int c = 0; c < 3; ++c) {
        switch (layer) {
          case Layer::Sheet: dst[x + c] = src[x + c]; break;
          case Layer::Mask: dst[x + c] = transparent ? 0 : 0xFF; break;
          case Layer::Display: dst[x + c] = transparent ? 0xFF : src[x + c]; break;
        }
      }
    }
  }
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) Fail(path);
  ::close(fd);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: reference-pack OUTPUT SHEET_WIDTH PICTURE...\n");
    return 2;
  }
  const std::string output = argv[1];
  const Sheet sheet = Pack(argv + 3, argc - 3, std::atoi(argv[2]));
  std::vector<uint8_t> file;  // one file's bytes at a time
  Encode(sheet, Layer::Sheet, file);
  WriteFile(output + ".Bmp", file);
  Encode(sheet, Layer::Mask, file);
  WriteFile(output + ".Msk", file);
  Encode(sheet, Layer::Display, file);
  WriteFile(output + ".Dsp", file);
  return 0;
}
