#include "mainwin/selection_frames.h"

#include <algorithm>

namespace moz {

void SelectionFrames::Sync() {
  if (ShowsCleanPicture()) {
    drawn_.clear();
    RememberImage();
    return;
  }
  // Drawing by anyone else, or another picture on either surface, makes the image unknown.
  if (known_version_ != sheet_.ImageVersion() || &sheet_.picture() != &clean_.picture()) known_version_.reset();
}

void SelectionFrames::Draw(const Rect& picture, Colour colour) {
  Sync();
  const int32_t right = picture.x + picture.w - 1;
  const int32_t bottom = picture.y + picture.h - 1;
  sheet_.Box(picture.x, picture.y, right, bottom, colour, false);
  if (!known_version_) return;
  // Box draws the same outline whichever corner comes first.
  drawn_.insert({std::min(picture.y, bottom), std::min(picture.x, right), std::max(picture.y, bottom),
                 std::max(picture.x, right)});
  RememberImage();
}

void SelectionFrames::Restore(const Rect& picture) {
  Sync();
  sheet_.PaintPicture(clean_, picture, picture);
  if (known_version_) RememberImage();
}

void SelectionFrames::EraseAll() {
  Sync();
  if (known_version_) {
    RestoreDrawnOutlines();
    return;
  }
  sheet_.HandOver(clean_);
  drawn_.clear();
  // Known again when the sheet now shows the clean picture itself (it does unless the sizes differ).
  Sync();
}

void SelectionFrames::RestoreDrawnOutlines() {
  // Straight into the pixels, with one notice of the change: a large selection has thousands of
  // outlines, and a copy with its own notice per edge costs more than copying the whole sheet.
  const Image& clean = clean_.picture();
  Image& shown = sheet_.MutableImage();  // the sheet's own buffer already, so no copy
  for (auto band = drawn_.begin(); band != drawn_.end();) {
    const auto band_end = std::find_if(band, drawn_.end(), [&](const Outline& o) { return o.y1 != band->y1; });
    RestoreBand(clean, shown, band, band_end);
    band = band_end;
  }
  drawn_.clear();
  sheet_.NotifyPixelsChanged();
  RememberImage();
}

void SelectionFrames::RestoreBand(const Image& clean, Image& shown, Outlines::const_iterator first,
                                  Outlines::const_iterator last) {
  int32_t lowest = first->y2;
  for (auto o = first; o != last; ++o) {
    lowest = std::max(lowest, o->y2);
    const int32_t left = std::max(o->x1, 0);
    const int32_t right = std::min(o->x2, shown.width - 1);
    if (left > right) continue;
    for (const int32_t y : {o->y1, o->y2}) {
      if (y >= 0 && y < shown.height) std::copy(clean.Row(y) + left, clean.Row(y) + right + 1, shown.Row(y) + left);
    }
  }
  // The side edges row by row across the band: each row of pixels is visited once, instead of
  // once for every outline crossing it, which halves the time for a band of many pictures.
  for (int32_t y = std::max(first->y1, 0); y <= std::min(lowest, shown.height - 1); ++y) {
    for (auto o = first; o != last; ++o) {
      if (y > o->y2) continue;
      for (const int32_t x : {o->x1, o->x2}) {
        if (x >= 0 && x < shown.width) shown.Row(y)[x] = clean.Row(y)[x];
      }
    }
  }
}

}  // namespace moz
