/*
 * Draws selection outlines on the sheet and erases them, removing outlines while the sheet shows
 * the clean picture and otherwise copying from it.
 */
#include "mainwin/selection_frames.h"

namespace moz {

void SelectionFrames::Draw(const Rect& picture, Colour colour) {
  // Corners are inclusive: a picture 4 pixels wide at x 10 is outlined on columns 10 to 13.
  sheet_.DrawOutline(picture.x, picture.y, picture.x + picture.w - 1, picture.y + picture.h - 1, colour);
}

void SelectionFrames::Restore(const Rect& picture) {
  if (ShowsCleanPicture() && sheet_.RemoveOutlinesInside(picture)) return;
  sheet_.PaintPicture(clean_, picture, picture);
}

void SelectionFrames::EraseAll() {
  if (ShowsCleanPicture()) {
    sheet_.RemoveOutlines();
  } else {
    sheet_.HandOver(clean_);
  }
}

}  // namespace moz
