#pragma once
// frmAnime run as its openers run it, on scripted services (a screen of 1024 x 768 pixels at 15
// twips per pixel), over a small sheet whose every pixel is known.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>
#include <functional>
#include <string>
#include <vector>

#include "anime/frmAnime.h"
#include "support/scripted_services.h"
#include "support/temp_dir.h"
#include "support/window_driver.h"

namespace moz::test {

constexpr Colour kTransparent = Rgb(255, 0, 255);
constexpr Colour kWhite = Rgb(255, 255, 255);
constexpr Colour kBlack = Rgb(0, 0, 0);

// Every pixel of the sheet differs from its neighbours' rows and columns, and a few of each
// picture are exactly the transparent colour, pure white or pure black.
inline Colour SheetPixel(int32_t x, int32_t y) {
  switch ((x + 3 * y) % 7) {
    case 0: return kTransparent;
    case 1: return kWhite;
    case 2: return kBlack;
    default: return Rgb(x % 250 + 1, y % 250 + 1, 100);
  }
}

class AnimeTest : public ::testing::Test {
 protected:
  AnimeTest() {
    Image sheet(200, 600);
    for (int32_t y = 0; y < sheet.height; ++y) {
      for (int32_t x = 0; x < sheet.width; ++x) sheet.Row(y)[x] = static_cast<uint32_t>(SheetPixel(x, y));
    }
    Surface& dump = program.sheet.picMain_Dump;
    dump.SetAutoSize(true);
    dump.SetPicture(std::move(sheet));
    dump.SetAutoSize(false);
    program.state.settings.Mask_Back_Color = kTransparent;
    program.state.StartFolder = dir.path() + "/";
  }

  // Appends a record placed at (x, y) in the sheet; returns its number.
  int32_t AddPicture(int32_t x, int32_t y, int32_t w, int32_t h, const std::string& file = {}) {
    const int32_t number = program.state.catalogue.Count() + 1;
    program.state.catalogue.records().push_back({"p" + std::to_string(number), file, w, h, x, y, kStateInSheet});
    return number;
  }

  void Select(std::vector<int32_t> numbers) {
    program.state.selection.Clear();
    for (int32_t n : numbers) program.state.selection.Append(n);
  }

  // Opens the window in `mode` as its openers do and runs `script` while it is shown.
  void Open(const char* mode, std::function<void(frmAnime&)> script) {
    services.OnModal("frmAnime", [script](QDialog& w) { script(dynamic_cast<frmAnime&>(w)); });
    if (std::string(mode) == kAnimationCheck) {
      program.state.DialogMode = mode;
      program.state.FrameNo = 0;
      ShowAnimeWindow(program, services, nullptr);
    } else {
      ShowPictureViewer(program, services, nullptr, mode);
    }
  }

  // What frame `number` must show at w x h over `back`: the record's own rectangle of the sheet
  // stretched to fill it, nearest neighbour, the transparent colour showing the background.
  Image ExpectedFrame(int32_t number, int32_t w, int32_t h, Colour back) const {
    Image frame(w, h, back);
    if (number == 0) return frame;
    const ImageRecord& r = program.state.catalogue[number];
    for (int32_t y = 0; y < h; ++y) {
      for (int32_t x = 0; x < w; ++x) {
        const int64_t sx = r.X + (2 * int64_t{x} + 1) * r.Width / (2 * int64_t{w});
        const int64_t sy = r.Y + (2 * int64_t{y} + 1) * r.Height / (2 * int64_t{h});
        const Colour c = SheetPixel(static_cast<int32_t>(sx), static_cast<int32_t>(sy));
        frame.Row(y)[x] = static_cast<uint32_t>(c == kTransparent ? back : c);
      }
    }
    return frame;
  }

  TempDir dir;
  ScriptedServices services;
  Program program{services};
};

inline QPushButton& Button(QWidget& w, int index) {
  return Child<QPushButton>(w, QStringLiteral("cmdAnime(%1)").arg(index));
}

}  // namespace moz::test
