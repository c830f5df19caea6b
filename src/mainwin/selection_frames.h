#pragma once
// The selection frames drawn on the sheet, remembered so that erasing them can restore only
// their pixels.
//
// Handing the clean picture over erases every frame at once, but the sheet's image then shares
// the clean picture's pixels, and the next frame copies the whole sheet before it draws: far
// too slow for a click on a large sheet. While the sheet shows the clean picture with nothing
// but these frames drawn on it, erasing copies back just the frames' pixels, which shows the
// same, and the sheet keeps a buffer of its own to draw the next frames in.

#include <compare>
#include <cstdint>
#include <optional>
#include <set>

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
  // An outline's corners, both included, left and top first.
  struct Outline {
    int32_t x1, y1, x2, y2;
    auto operator<=>(const Outline&) const = default;
  };

  // Brings what is known about the sheet's image up to date with it.
  void Sync();
  bool ShowsCleanPicture() const { return &sheet_.image() == &clean_.picture(); }
  void RestoreOutline(const Outline& outline);
  void RememberImage() { known_version_ = sheet_.ImageVersion(); }

  Surface& sheet_;
  const Surface& clean_;
  // While set and equal to the sheet's image version, the image is the clean picture plus
  // at most the outlines in `drawn_`.
  std::optional<uint64_t> known_version_;
  std::set<Outline> drawn_;
};

}  // namespace moz
