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
  drawn_.insert({std::min(picture.x, right), std::min(picture.y, bottom), std::max(picture.x, right),
                 std::max(picture.y, bottom)});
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
    for (const Outline& outline : drawn_) RestoreOutline(outline);
    drawn_.clear();
    RememberImage();
    return;
  }
  sheet_.HandOver(clean_);
  drawn_.clear();
  // Known again when the sheet now shows the clean picture itself (it does unless the sizes differ).
  Sync();
}

void SelectionFrames::RestoreOutline(const Outline& o) {
  const int32_t w = o.x2 - o.x1 + 1;
  const int32_t h = o.y2 - o.y1 + 1;
  for (const Rect& edge : {Rect{o.x1, o.y1, w, 1}, Rect{o.x1, o.y2, w, 1}, Rect{o.x1, o.y1, 1, h}, Rect{o.x2, o.y1, 1, h}}) {
    sheet_.PaintPicture(clean_, edge, edge);
  }
}

}  // namespace moz
