#pragma once
// The selection frames on the sheet: outlines over the clean sheet that the sheet shows.
//
// While the sheet shows the clean picture, a frame is an outline kept over it (Surface's
// outlines), so the sheet needs no pixels of its own: erasing a frame removes its outline,
// which shows the same as copying the picture's rectangle back from the clean copy.

#include <cstdint>

#include "platform/surface.h"

namespace moz {

class SelectionFrames {
 public:
  // `sheet` shows the pictures with their frames; `clean` holds them without any.
  SelectionFrames(Surface& sheet, const Surface& clean) : sheet_(sheet), clean_(clean) {}

  // Outlines `picture` on the sheet, one pixel wide on its outermost pixels.
  void Draw(const Rect& picture, Colour colour);
  // Copies `picture` back from the clean picture, which erases its frame.
  void Restore(const Rect& picture);
  // Makes the clean picture the sheet's picture, without any frame.
  void EraseAll();

 private:
  bool ShowsCleanPicture() const { return &sheet_.image() == &clean_.picture(); }

  Surface& sheet_;
  const Surface& clean_;
};

}  // namespace moz
