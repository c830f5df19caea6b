#include "decor/gradient.h"

#include <QEvent>
#include <QPalette>
#include <algorithm>

#include "platform/whole_number.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/surface_text.h"
#include "platform/qt/surface_widget.h"

namespace moz {

namespace {

constexpr double kTitleSize = 20;
constexpr int kTitleShadowOffset = 4;
constexpr Colour kTitleColour = Rgb(255, 255, 255);
constexpr Colour kShadowColour = Rgb(0, 0, 0);

// Which of red, green and blue a scheme lights.
struct Channels {
  bool red, green, blue;
};

Channels ChannelsOf(int16_t scheme) {
  switch (scheme) {
    case 1: return {true, false, false};
    case 2: return {false, true, false};
    case 3: return {false, false, true};
    case 4: return {true, true, false};
    case 5: return {true, false, true};
    case 6: return {false, true, true};
    default: return {false, false, false};
  }
}

// The first pixel row of band i of a surface `height` rows high, rounded to the nearest row:
// the bands share the height equally, and a band whose share rounds to no row is covered by
// the next.
int32_t BandTop(int band, int32_t height) {
  return static_cast<int32_t>((static_cast<int64_t>(band) * height + kBandCount / 2) / kBandCount);
}

void FillBands(Image& image, int16_t scheme) {
  const size_t width = static_cast<size_t>(image.width);
  for (int band = 0; band < kBandCount; ++band) {
    const int32_t top = BandTop(band, image.height);
    const int32_t bottom = band + 1 == kBandCount ? image.height : BandTop(band + 1, image.height);
    std::fill(image.pixels.begin() + static_cast<std::ptrdiff_t>(top * width),
              image.pixels.begin() + static_cast<std::ptrdiff_t>(bottom * width),
              static_cast<uint32_t>(BandColour(scheme, band)));
  }
}

// Rows of `text` down the whole target, the first row starting at x = `start` and at the
// printer's print position in y; rows below the bottom edge are not printed.
void PrintTilePattern(SurfacePrinter& printer, const QString& text, QSize extent, int start, int target_width,
                      int target_height) {
  const int half_width = static_cast<int>(RoundHalfEven(extent.width() / 2.0));
  for (int s = start; printer.CurrentY < target_height; s -= half_width) {
    printer.CurrentX = s;
    printer.PrintRepeated(text, (target_width - s) / extent.width() + 1);
    printer.CurrentX = 0;
    printer.CurrentY += 2 * extent.height();
  }
}

constexpr const char* kBackgroundName = "picBackground";

// A window's background: a surface as large as the window, behind all of its controls.
class WindowBackground : public SurfaceWidget {
 public:
  explicit WindowBackground(QWidget& window) : SurfaceWidget(&window) {
    setObjectName(kBackgroundName);
    setFocusPolicy(Qt::NoFocus);
    surface().SetBackColor(FromQColor(window.palette().color(QPalette::Window)));
    FitTo(window);
    lower();
    window.installEventFilter(this);
  }

  Surface& Background() { return surface(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize) FitTo(*static_cast<QWidget*>(watched));
    return false;
  }

 private:
  void FitTo(const QWidget& window) { surface().Resize(window.width(), window.height()); }
};

WindowBackground& BackgroundOf(QWidget& window) {
  auto* background = window.findChild<WindowBackground*>(kBackgroundName, Qt::FindDirectChildrenOnly);
  return background ? *background : *new WindowBackground(window);
}

}  // namespace

Colour BandColour(int16_t scheme, int band) {
  const Channels lit = ChannelsOf(scheme);
  return Rgb(lit.red ? band : 0, lit.green ? band : 0, lit.blue ? band : 0);
}

int16_t RandomScheme(Services& services) {
  const auto scheme = static_cast<int16_t>(services.Random() * kSchemeCount) + 1;
  return std::min<int16_t>(scheme, kSchemeCount);
}

void Grad_Back_Disp(Surface& target, int16_t scheme, std::string_view mode) {
  if (target.Height() <= 0) return;
  const bool auto_redraw = target.AutoRedraw();
  target.SetAutoRedraw(true);
  FillBands(target.MutableImage(), scheme);
  if (mode == kModeTitle) {
    Tile_Text_Disp(target, kTitleSize, true, kTitleText, kTitleColour, true, kTitleShadowOffset);
  }
  target.NotifyPixelsChanged();
  target.SetAutoRedraw(auto_redraw);
}

void Tile_Text_Disp(Surface& target, double size, bool bold, const QString& text, Colour colour, bool shadow,
                    int offset) {
  const TextFont font{size, bold};
  const QSize extent = TextExtent(text, font);
  const bool empty = target.Width() <= 0 || target.Height() <= 0;
  if (empty || extent.width() <= 0 || extent.height() <= 0) return;
  const int half_height = static_cast<int>(RoundHalfEven(extent.height() / 2.0));
  SurfacePrinter printer(target, font);
  if (shadow) {
    printer.SetColour(kShadowColour);
    printer.CurrentY = offset + half_height;
    PrintTilePattern(printer, text, extent, offset, target.Width(), target.Height());
  }
  printer.SetColour(colour);
  printer.CurrentY = half_height;
  PrintTilePattern(printer, text, extent, 0, target.Width(), target.Height());
}

Surface& PaintLoadGradient(QWidget& window, Services& services) {
  Surface& background = BackgroundOf(window).Background();
  Grad_Back_Disp(background, RandomScheme(services), kModeGradient);
  return background;
}

}  // namespace moz
