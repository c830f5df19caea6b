#pragma once
// Small BMP pictures written into a temporary folder, and a program whose sheet is shown,
// for tests of the sheet core.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "catalogue/program.h"
#include "platform/bmp.h"
#include "platform/staged_file.h"
#include "support/scripted_services.h"
#include "support/temp_dir.h"

namespace moz::test {

// The colour of picture i in these tests: distinct from each other and from the backgrounds.
constexpr Colour PictureColour(int i) { return Rgb(20 + 10 * i, 200, 3 * i); }

// A 24-bit BMP of w by h with its headers and no pixels: its size reads, its pixels do not,
// so a refusal by size that it meets shows that nothing was decoded.
inline std::vector<uint8_t> HeadersOnlyBmp(int32_t w, int32_t h) {
  std::vector<uint8_t> bytes(kBmp24HeaderSize);
  PutBmp24Headers(bytes.data(), w, h);
  const auto file_size = static_cast<uint8_t>(kBmp24HeaderSize);
  std::fill(bytes.begin() + 2, bytes.begin() + 6, uint8_t{0});  // the file's size: what is there
  bytes[2] = file_size;
  std::fill(bytes.begin() + 34, bytes.begin() + 38, uint8_t{0});  // the pixels' size: not given
  return bytes;
}

class SheetFixture {
 public:
  explicit SheetFixture(int32_t sheet_width = 80, Colour back = Rgb(1, 2, 3)) {
    program.state.settings.SheetWidth = sheet_width;
    program.state.settings.Pic_Back_Color = back;
    Surface& picMain = program.sheet.picMain;
    picMain.SetBackColor(back);
    picMain.Resize(sheet_width, 0);
    picMain.SetVisible(true);
  }

  // Writes a w by h picture, solid `colour`, and returns its path.
  std::string WritePicture(const std::string& name, int32_t w, int32_t h, Colour colour) {
    const std::string path = dir.File(name + ".bmp");
    EXPECT_TRUE(WriteFileAtomically(path, EncodeBmp24(Image(w, h, colour))));
    return path;
  }

  // Appends a new record for a solid w by h picture of PictureColour(number).
  void AddPicture(int32_t w, int32_t h) {
    const int number = program.state.catalogue.Count() + 1;
    const std::string name = "p" + std::to_string(number);
    program.state.catalogue.records().push_back(
        {name, WritePicture(name, w, h, PictureColour(number)), 0, 0, 0, 0, kStateToRead});
  }

  Colour SheetAt(int32_t x, int32_t y) const { return program.sheet.picMain.Point(x, y); }

  TempDir dir;
  ScriptedServices services;
  Program program{services};
};

}  // namespace moz::test
