#pragma once
// Fitting a picture into the Size_W by Size_H cell, by `Stretch` and `Center`.
// The picture is decoded straight into the cell, a row at a time.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/program_state.h"
#include "platform/image.h"

namespace moz {

// Paints a picture into `target` as its rows arrive, exactly as Surface::PaintPicture (SRCCOPY)
// paints the whole picture: rows the painting does not take are not asked for, and only one
// row of the picture is held at a time. `place(width, height)` gives PaintPicture's `to` and
// `from` once the picture's size is known; nothing paints nothing.
class PaintedRows final : public PictureRowSink {
 public:
  struct Placement {
    Rect to;
    std::optional<Rect> from;
  };
  using Place = std::function<std::optional<Placement>(int32_t width, int32_t height)>;

  PaintedRows(Image& target, Place place) : target_(target), place_(std::move(place)) {}
  void Begin(int32_t width, int32_t height) override;
  uint32_t* RowFor(int32_t y) override;
  void RowDone(int32_t y) override;

 private:
  Image& target_;
  Place place_;
  std::vector<uint32_t> row_;
  std::vector<int32_t> columns_;  // for each target column from first_column_, the picture's column
  int32_t first_column_ = 0;
  struct TargetRows {
    int32_t begin = 0, end = 0;
  };
  std::vector<TargetRows> target_rows_;  // for each row of the picture, the target rows taking it
};

// Where Surface::PaintPicture puts a w2 by h2 picture to fit it into the Size_W by Size_H cell,
// by `Stretch` and `Center`; nothing when nothing of it is drawn.
std::optional<PaintedRows::Placement> PlacementInCell(const SheetSettings& settings, int32_t w2, int32_t h2);

// The picture of `path` fitted into the Size_W by Size_H cell on `back`, by `Stretch` and
// `Center`, its see-through pixels Mask_Back_Color: decoded a row at a time straight into the
// cell, so that however large the picture, only the cell and a row of it are held.
PictureResult ReadIntoCell(const std::string& path, const SheetSettings& settings, Colour back);

// A read size from a catalogue file or the settings store that no cell can have (under 1 x 1,
// or a cell past the sheet size limit) becomes the default 80 x 80, so that 0 x 0 cells and
// cells that cannot be allocated never happen. True when it changed anything.
bool BringReadSizeIntoRange(SheetSettings& settings);

}  // namespace moz
