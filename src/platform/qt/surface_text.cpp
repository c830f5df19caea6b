#include "platform/qt/surface_text.h"

#include <QFontMetrics>
#include <algorithm>
#include <bit>

#include "platform/qt/fonts.h"
#include "platform/qt/qt_text.h"

namespace moz {

QFont SurfaceFont(const TextFont& font) {
  QFont face = JapaneseGothicFont();
  face.setPointSizeF(font.points);
  face.setBold(font.bold);
  // Every pixel is either left as it was or takes the text's colour, as for every other drawing
  // on a surface, so a colour picked from a surface is one somebody chose.
  face.setStyleStrategy(QFont::NoAntialias);
  return face;
}

QSize TextExtent(const QString& text, const TextFont& font) {
  const QFontMetrics metrics(SurfaceFont(font));
  return {metrics.horizontalAdvance(text), metrics.height()};
}

// The surface's pixels are 0x00BBGGRR words, which little-endian memory holds as the bytes
// R, G, B, 0: Qt's RGBX8888 without a copy. Qt writes 0xFF into the fourth byte of what it
// draws, which the destructor gives back its zero.
SurfacePrinter::SurfacePrinter(Surface& target, const TextFont& font)
    : target_(target),
      pixels_(reinterpret_cast<uchar*>(target.MutableImage().pixels.data()), target.Width(), target.Height(),
              static_cast<qsizetype>(target.Width()) * 4, QImage::Format_RGBX8888) {
  static_assert(std::endian::native == std::endian::little, "pixels are read as R, G, B, 0 bytes");
  painter_.emplace(&pixels_);
  painter_->setFont(SurfaceFont(font));
  const QFontMetrics metrics = painter_->fontMetrics();
  ascent_ = metrics.ascent();
  line_height_ = metrics.height();
}

SurfacePrinter::~SurfacePrinter() {
  painter_.reset();
  Image& image = target_.MutableImage();
  const int top = std::max(touched_top_, 0);
  const int bottom = std::min(touched_bottom_, image.height - 1);
  for (int y = top; y <= bottom; ++y) {
    uint32_t* row = image.Row(y);
    for (int x = 0; x < image.width; ++x) row[x] &= static_cast<uint32_t>(kRgbMask);
  }
  target_.NotifyPixelsChanged();
}

void SurfacePrinter::SetColour(Colour colour) { painter_->setPen(ToQColor(colour)); }

void SurfacePrinter::Print(const QString& text) { PrintRepeated(text, 1); }

void SurfacePrinter::PrintRepeated(const QString& text, int count) {
  if (count <= 0) return;
  const QString row = text.repeated(count);
  const int width = painter_->fontMetrics().horizontalAdvance(row);
  const bool visible = CurrentY < pixels_.height() && CurrentY + line_height_ > 0 && CurrentX < pixels_.width() &&
                       CurrentX + width > 0;
  if (visible) {
    painter_->drawText(QPoint(CurrentX, CurrentY + ascent_), row);
    // A glyph may reach out of its line; a line above and below is room enough.
    const bool first = touched_bottom_ < touched_top_;
    touched_top_ = first ? CurrentY - line_height_ : std::min(touched_top_, CurrentY - line_height_);
    touched_bottom_ = std::max(touched_bottom_, CurrentY + 2 * line_height_);
  }
  CurrentX += width;
}

}  // namespace moz
