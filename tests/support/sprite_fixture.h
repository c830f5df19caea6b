#pragma once
// Small BMP pictures written into a temporary folder, and a program whose sheet is shown,
// for tests of the sheet core.

#include <string>

#include "catalogue/program.h"
#include "platform/bmp.h"
#include "platform/file_io.h"
#include "support/scripted_services.h"
#include "support/temp_dir.h"

namespace moz::test {

// The colour of picture i in these tests: distinct from each other and from the backgrounds.
constexpr Colour PictureColour(int i) { return Rgb(20 + 10 * i, 200, 3 * i); }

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
    WriteFileAtomically(path, EncodeBmp24(Image(w, h, colour)));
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
