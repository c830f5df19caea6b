#include "catalogue/cell_fitting.h"

#include <algorithm>
#include <cmath>
#include <variant>

#include "platform/picture_file.h"
#include "platform/picture_limits.h"
#include "platform/surface.h"

namespace moz {

namespace {

// Real offsets and sizes become whole pixels by rounding to nearest, halves to even, as every
// number applied from a field is rounded.
int32_t ToPixels(double value) { return static_cast<int32_t>(std::lrint(value)); }

}  // namespace

void PaintedRows::Begin(int32_t width, int32_t height) {
  const std::optional<Placement> placed = place_(width, height);
  if (!placed) return;
  const Rect to = placed->to;
  const Rect from = placed->from.value_or(Rect{0, 0, width, height});
  if (to.w <= 0 || to.h <= 0 || from.w <= 0 || from.h <= 0) return;
  // The same samples as BlitScaled's, which BlitUnscaled's are when the sizes agree. Columns
  // and rows sampling inside the picture lie together, as the samples only grow.
  const int32_t x0 = std::max(to.x, 0);
  const int32_t x1 = std::min(to.x + to.w, target_.width);
  const int32_t y0 = std::max(to.y, 0);
  const int32_t y1 = std::min(to.y + to.h, target_.height);
  if (x0 >= x1 || y0 >= y1) return;
  const std::vector<int32_t> cols = SampleMap(from.x, from.w, to.w, width);
  for (int32_t x = x0; x < x1; ++x) {
    const int32_t sx = cols[static_cast<size_t>(x - to.x)];
    if (sx < 0) continue;
    if (columns_.empty()) first_column_ = x;
    columns_.push_back(sx);
  }
  if (columns_.empty()) return;
  const std::vector<int32_t> rows = SampleMap(from.y, from.h, to.h, height);
  target_rows_.resize(static_cast<size_t>(height));
  for (int32_t y = y0; y < y1; ++y) {
    const int32_t sy = rows[static_cast<size_t>(y - to.y)];
    if (sy < 0) continue;
    TargetRows& taking = target_rows_[static_cast<size_t>(sy)];
    if (taking.begin == taking.end) taking.begin = y;
    taking.end = y + 1;
  }
  row_.resize(static_cast<size_t>(width));
}

uint32_t* PaintedRows::RowFor(int32_t y) {
  if (static_cast<size_t>(y) >= target_rows_.size()) return nullptr;
  const TargetRows& taking = target_rows_[static_cast<size_t>(y)];
  return taking.begin < taking.end ? row_.data() : nullptr;
}

void PaintedRows::RowDone(int32_t y) {
  const TargetRows taking = target_rows_[static_cast<size_t>(y)];
  uint32_t* first = target_.Row(taking.begin) + first_column_;
  for (size_t i = 0; i < columns_.size(); ++i) first[i] = row_[static_cast<size_t>(columns_[i])];
  for (int32_t ty = taking.begin + 1; ty < taking.end; ++ty) std::copy_n(first, columns_.size(), target_.Row(ty) + first_column_);
}

std::optional<PaintedRows::Placement> PlacementInCell(const SheetSettings& s, int32_t w2, int32_t h2) {
  switch (s.Stretch) {
    case 1: {  // own size, cut at the cell's edges
      double cx = 0;
      double cy = 0;
      if (s.Center != 0) {
        if (s.Size_W > w2) cx = (s.Size_W - w2) / 2.0;
        if (s.Size_H > h2) cy = (s.Size_H - h2) / 2.0;
      }
      return PaintedRows::Placement{Rect{ToPixels(cx), ToPixels(cy), s.Size_W, s.Size_H}, Rect{0, 0, s.Size_W, s.Size_H}};
    }
    case 2: {  // scaled to fit, proportions kept
      if (w2 <= 0 || h2 <= 0) return std::nullopt;
      const double rw = static_cast<double>(w2) / s.Size_W;
      const double rh = static_cast<double>(h2) / s.Size_H;
      double dw = 0;
      double dh = 0;
      if (rw > rh) {
        dw = s.Size_W;
        dh = static_cast<double>(s.Size_W) / w2 * h2;
      } else {
        dh = s.Size_H;
        dw = static_cast<double>(s.Size_H) / h2 * w2;
      }
      double cx = 0;
      double cy = 0;
      if (s.Center != 0) {
        cx = (s.Size_W - dw) / 2;
        cy = (s.Size_H - dh) / 2;
      }
      // A very thin picture keeps at least one pixel rather than vanishing.
      return PaintedRows::Placement{Rect{ToPixels(cx), ToPixels(cy), std::max(ToPixels(dw), 1), std::max(ToPixels(dh), 1)},
                                    std::nullopt};
    }
    default:  // 0, and any value a foreign catalogue file may hold: stretched to the cell
      return PaintedRows::Placement{Rect{0, 0, s.Size_W, s.Size_H}, std::nullopt};
  }
}

PictureResult ReadIntoCell(const std::string& path, const SheetSettings& settings, Colour back) {
  Image cell(settings.Size_W, settings.Size_H, back);
  PaintedRows painted(cell, [&settings](int32_t w2, int32_t h2) { return PlacementInCell(settings, w2, h2); });
  PictureSizeResult read = ReadPictureRows(path, settings.Mask_Back_Color, painted);
  if (auto* error = std::get_if<PictureError>(&read)) return std::move(*error);
  return cell;
}

bool BringReadSizeIntoRange(SheetSettings& settings) {
  if (settings.Size_W >= 1 && settings.Size_H >= 1 && SheetSizeAllowed(settings.Size_W, settings.Size_H)) return false;
  const SheetSettings defaults;
  settings.Size_W = defaults.Size_W;
  settings.Size_H = defaults.Size_H;
  return true;
}

}  // namespace moz
