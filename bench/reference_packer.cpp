/*
 * Packs BMP pictures into a sheet of fixed width and writes its layers back out as 24-bit BMP
 * files. ReferencePack places the pictures left to right in rows and keeps the pixels top-down in
 * `bgr`. EncodeLayer then writes the whole sheet, a black-and-white mask or a display picture with
 * white where the sheet is white. WritePlainFile puts those bytes on disk. Any failure to read or
 * write ends the process with status 1.
 */
#include "reference_packer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace bench {

namespace {

// Reads a little-endian 32-bit value; the top byte is widened first so its shift is done unsigned.
uint32_t Le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }

void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

[[noreturn]] void Fail(const std::string& what) {
  std::perror(what.c_str());
  std::exit(1);
}

void ReadFile(const std::string& path, std::vector<uint8_t>& bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0) Fail(path);
  bytes.resize(static_cast<size_t>(st.st_size));
  if (::read(fd, bytes.data(), bytes.size()) != st.st_size) Fail(path);
  ::close(fd);
}

}  // namespace

PackedSheet ReferencePack(const std::vector<std::string>& files, int32_t sheet_width) {
  PackedSheet sheet;
  sheet.width = sheet_width;
  int32_t x = 0, y = 0, row_height = 0;
  std::vector<uint8_t> file;
  for (const std::string& path : files) {
    ReadFile(path, file);
    // Width and height sit at offsets 18 and 22 of the BMP header, and the offset of the pixel
    // data at 10.
    const int32_t w = static_cast<int32_t>(Le32(&file[18]));
    const int32_t h = static_cast<int32_t>(Le32(&file[22]));
    const uint8_t* pixels = file.data() + Le32(&file[10]);
    // Rows are padded to four bytes: a width of 5 gives 15 bytes, and (15 + 3) & ~3 gives 16.
    const size_t stride = (static_cast<size_t>(w) * 3 + 3) & ~size_t{3};
    // The row breaks only when it already holds something, so a picture wider than the sheet sits
    // alone on its own row.
    if (x + w > sheet_width && x != 0) {
      x = 0;
      y += row_height;
      row_height = 0;
    }
    if (y + h > sheet.height) {
      sheet.height = y + h;
      // The width never changes, so growing keeps the rows already copied, and the new rows start
      // zeroed.
      sheet.bgr.resize(static_cast<size_t>(sheet.width) * 3 * static_cast<size_t>(sheet.height));
    }
    for (int32_t r = 0; r < h; ++r) {
      // BMP rows are stored bottom-up, so row r of the picture comes from stored row h - 1 - r.
      std::memcpy(&sheet.bgr[(static_cast<size_t>(y + r) * sheet.width + x) * 3], pixels + stride * (h - 1 - r),
                  static_cast<size_t>(w) * 3);
    }
    x += w;
    row_height = std::max(row_height, h);
    sheet.used_width = std::max(sheet.used_width, x);
  }
  return sheet;
}

void EncodeLayer(const PackedSheet& sheet, Layer layer, std::vector<uint8_t>& out) {
  // Only the used width is written, so the file is no wider than the pictures placed.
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
  // Horizontal and vertical resolution, in pixels per metre.
  Put32(&out[38], 3780);
  Put32(&out[42], 3780);
  for (int32_t y = 0; y < sheet.height; ++y) {
    // Flips the rows back to BMP's bottom-up order.
    const uint8_t* src = &sheet.bgr[static_cast<size_t>(sheet.height - 1 - y) * sheet.width * 3];
    uint8_t* dst = &out[54 + stride * static_cast<size_t>(y)];
    for (int32_t x = 0; x < sheet.used_width * 3; x += 3) {
      // Pure white marks transparency: the mask is black there and white elsewhere, and the
      // display layer stays white there.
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

void WritePlainFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  // An existing file is truncated, and a short write exits like a failed open.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) Fail(path);
  ::close(fd);
}

}  // namespace bench
