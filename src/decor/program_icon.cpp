#include "decor/program_icon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <array>

namespace moz {

namespace {

// The icon is designed on a 64 by 64 grid.
constexpr double kGrid = 64;
constexpr double kTile = 14;
constexpr double kGap = 4;
constexpr double kMargin = (kGrid - 3 * kTile - 2 * kGap) / 2;

// The tiles row by row: the six gradient schemes' full colours among a few others.
const std::array<QColor, 9> kTiles = {
    QColor(255, 0, 0),   QColor(255, 255, 0), QColor(0, 255, 0),    QColor(255, 0, 255), QColor(255, 255, 255),
    QColor(0, 255, 255), QColor(0, 0, 255),   QColor(255, 160, 0),  QColor(128, 255, 128),
};
constexpr int kSelectedTile = 4;

QRectF TileRect(int index) {
  const int row = index / 3;
  const int column = index % 3;
  return QRectF(kMargin + column * (kTile + kGap), kMargin + row * (kTile + kGap), kTile, kTile);
}

}  // namespace

QImage DrawProgramIcon(int size) {
  QImage icon(size, size, QImage::Format_ARGB32_Premultiplied);
  icon.fill(Qt::transparent);
  QPainter painter(&icon);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.scale(size / kGrid, size / kGrid);

  QLinearGradient ground(0, 0, 0, kGrid);
  ground.setColorAt(0, QColor(0, 0, 0));
  ground.setColorAt(1, QColor(0, 64, 200));
  painter.setPen(Qt::NoPen);
  painter.setBrush(ground);
  painter.drawRoundedRect(QRectF(1, 1, kGrid - 2, kGrid - 2), 10, 10);

  for (int i = 0; i < static_cast<int>(kTiles.size()); ++i) {
    painter.setBrush(kTiles[static_cast<size_t>(i)]);
    painter.drawRoundedRect(TileRect(i), 2.5, 2.5);
  }
  // The selected picture's frame, in the red the sheet frames pictures with.
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(QColor(255, 0, 0), 2.5));
  painter.drawRect(TileRect(kSelectedTile).adjusted(-2, -2, 2, 2));
  return icon;
}

QIcon ProgramIcon() {
  QIcon icon;
  for (const int size : {16, 24, 32, 48, 64, 128, 256}) icon.addPixmap(QPixmap::fromImage(DrawProgramIcon(size)));
  return icon;
}

}  // namespace moz
