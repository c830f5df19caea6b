#pragma once
// Text on a picture surface: printed into the surface's own pixels at a print position, in a
// font size, boldness and colour, over what is drawn there (a transparent background). Glyphs are
// not smoothed: a pixel is either untouched or the text's colour. Qt rasterises the glyphs; the
// surface itself stays toolkit-free.

#include <QFont>
#include <QPainter>
#include <QSize>
#include <QString>
#include <optional>

#include "platform/surface.h"

namespace moz {

struct TextFont {
  double points = 9;
  bool bold = false;
};

// The Japanese Gothic face at that size and weight.
QFont SurfaceFont(const TextFont& font);

// The width a printed text moves the print position on by, trailing blanks included, and the
// height of one line of it, in pixels.
QSize TextExtent(const QString& text, const TextFont& font);

// Prints a run of texts onto one surface with one painter. The surface is told of the change
// when the printer goes.
class SurfacePrinter {
 public:
  SurfacePrinter(Surface& target, const TextFont& font);
  ~SurfacePrinter();
  SurfacePrinter(const SurfacePrinter&) = delete;
  SurfacePrinter& operator=(const SurfacePrinter&) = delete;

  void SetColour(Colour colour);
  // Prints `text` with its top left at the print position, which then moves on to the right by
  // the text's width.
  void Print(const QString& text);
  // Prints `text` `count` times in a row, each copy starting where the previous one ended.
  void PrintRepeated(const QString& text, int count);

  int CurrentX = 0;
  int CurrentY = 0;

 private:
  Surface& target_;
  QImage pixels_;  // the surface's own pixels, seen by Qt
  std::optional<QPainter> painter_;
  int ascent_ = 0;
  int line_height_ = 0;
  int touched_top_ = 0;
  int touched_bottom_ = -1;
};

}  // namespace moz
