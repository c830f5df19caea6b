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
  // An outline's corners, both included, top and left first. Ordered top to bottom, so that
  // the pictures of one row of the sheet come together and are restored together.
  struct Outline {
    int32_t y1, x1, y2, x2;
    auto operator<=>(const Outline&) const = default;
  };
  using Outlines = std::set<Outline>;

  // Brings what is known about the sheet's image up to date with it.
  void Sync();
  bool ShowsCleanPicture() const { return &sheet_.image() == &clean_.picture(); }
  void RememberImage() { known_version_ = sheet_.ImageVersion(); }
  void RestoreDrawnOutlines();
  // Outlines [first, last) all have the same top row.
  static void RestoreBand(const Image& clean, Image& shown, Outlines::const_iterator first,
                          Outlines::const_iterator last);

  Surface& sheet_;
  const Surface& clean_;
  // While set and equal to the sheet's image version, the image is the clean picture plus
  // at most the outlines in `drawn_`.
  std::optional<uint64_t> known_version_;
  Outlines drawn_;
};

}  // namespace moz
