// One tick of the animation check at a display size of 512 x 512: the next frame composed (the
// background, the picture's mask OR-ed on and its display image AND-ed on, both stretched from
// 64 x 96) and copied to the window's picture, then also painted on the window. Next to it, one
// plain copy of the same number of pixels, the least a frame shown anew can cost.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <cstring>
#include <vector>

#include "anime/frmAnime.h"
#include "offscreen_main.h"
#include "quiet_services.h"

namespace {

constexpr int32_t kDisplaySide = 512;
constexpr int32_t kPictureWidth = 64;
constexpr int32_t kPictureHeight = 96;
constexpr moz::Colour kTransparent = moz::Rgb(255, 0, 255);

// Two pictures side by side in a sheet of 2,048 x 256, a quarter of each pixels transparent.
struct TwoPictures {
  bench::QuietServices services;
  moz::Program program{services};

  TwoPictures() {
    moz::Image sheet(2048, 256);
    for (int32_t y = 0; y < sheet.height; ++y) {
      for (int32_t x = 0; x < sheet.width; ++x) {
        sheet.Row(y)[x] = static_cast<uint32_t>((x + y) % 4 == 0 ? kTransparent : moz::Rgb(x, y, x ^ y));
      }
    }
    moz::Surface& dump = program.sheet.picMain_Dump;
    dump.SetAutoSize(true);
    dump.SetPicture(std::move(sheet));
    dump.SetAutoSize(false);
    moz::ProgramState& state = program.state;
    state.settings.Mask_Back_Color = kTransparent;
    for (int32_t n = 1; n <= 2; ++n) {
      state.catalogue.records().push_back(
          {"walk" + std::to_string(n), "", kPictureWidth, kPictureHeight, (n - 1) * kPictureWidth, 0, moz::kStateInSheet});
      state.selection.Append(n);
    }
    state.DialogMode = moz::kAnimationCheck;
    state.FrameNo = 0;
  }
};

// Types `value` into the size field and leaves it, as the user sets a display size.
void SetSize(QDialog& window, const char* field, int32_t value) {
  auto* edit = window.findChild<QLineEdit*>(field);
  edit->setText(QString::number(value));
  QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(edit, &leave);
}

// The check opened as the Tools menu opens it, looping, at 512 x 512; `tick` runs while it is
// shown.
template <typename Tick>
void WithCheckAt512(benchmark::State& st, Tick tick) {
  TwoPictures pictures;
  pictures.services.on_modal = [&](QDialog& window) {
    auto& check = dynamic_cast<moz::frmAnime&>(window);
    SetSize(window, "txtSize_W", kDisplaySide);
    SetSize(window, "txtSize_H", kDisplaySide);
    window.findChild<QCheckBox*>("chkAnime")->setChecked(true);
    QApplication::processEvents();
    if (check.Shown().Width() != kDisplaySide || check.Shown().Height() != kDisplaySide) {
      st.SkipWithError("the display size was not taken");
      return;
    }
    QWidget& shown = *window.findChild<QWidget*>("picAnime");
    for (auto _ : st) tick(check, shown);
  };
  moz::ShowAnimeWindow(pictures.program, pictures.services, nullptr);
}

void BM_AnimeTick(benchmark::State& st) {
  WithCheckAt512(st, [](moz::frmAnime& check, QWidget&) { check.Timer1_Timer(); });
}

void BM_AnimeTickPainted(benchmark::State& st) {
  WithCheckAt512(st, [](moz::frmAnime& check, QWidget& shown) {
    check.Timer1_Timer();
    shown.repaint();
  });
}

void BM_PlainFrameCopy(benchmark::State& st) {
  const std::vector<uint32_t> frame(kDisplaySide * kDisplaySide, 0x123456);
  std::vector<uint32_t> shown(frame.size());
  for (auto _ : st) {
    std::memcpy(shown.data(), frame.data(), frame.size() * sizeof(uint32_t));
    benchmark::ClobberMemory();
  }
}

}  // namespace

BENCHMARK(BM_AnimeTick)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnimeTickPainted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainFrameCopy)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return bench::RunOffscreen(argc, argv); }
