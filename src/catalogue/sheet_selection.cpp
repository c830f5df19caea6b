/*
 * Turns mouse clicks and arrow keys into changes of the selection and AnchorNo held in the shared
 * ProgramState, reporting which frames to erase and which picture to show. Click does the work,
 * and Arrow turns a key into a click at a point on a neighbouring picture.
 */
#include "catalogue/sheet_selection.h"

#include <algorithm>

#include "platform/input_codes.h"

namespace moz {

int32_t SheetSelection::PictureAt(int32_t x, int32_t y) const {
  const Catalogue& catalogue = state_.catalogue;
  // Picture numbers run from 1 to Count(), so where pictures overlap the lowest number wins.
  for (int32_t n = 1; n <= catalogue.Count(); ++n) {
    const ImageRecord& r = catalogue[n];
    // Bounds are inclusive, so a picture of width w covers x from X to X + w - 1.
    if (x >= r.X && x <= r.X + r.Width - 1 && y >= r.Y && y <= r.Y + r.Height - 1) return n;
  }
  return 0;
}

FrameChange SheetSelection::Click(int32_t x, int32_t y, int shift) {
  Selection& selection = state_.selection;
  const int32_t k = PictureAt(x, y);
  // A click on no picture leaves the selection as it is.
  if (k == 0) return {.show = selection.LastOrNone()};
  switch (shift) {
    case 0:
      selection.SelectOnly(k);
      state_.AnchorNo = 0;
      return {.erase_all = true, .show = k};
    case kShiftMask:
      // Without a current picture there is nothing to anchor a range to.
      if (selection.Empty()) return {};
      SelectRangeTo(k);
      return {.erase_all = true, .show = selection.Last()};
    case kCtrlMask:
      // Toggle returns true on removal, so only that frame is erased; an added picture becomes the
      // selection's last and is shown.
      if (Toggle(k)) return {.erase_only = k, .show = k};
      return {.show = selection.Last()};
    default: return {.show = selection.LastOrNone()};
  }
}

void SheetSelection::SelectRangeTo(int32_t k) {
  Selection& selection = state_.selection;
  if (state_.AnchorNo != 0) {
    // The running range goes back to its anchor, the first element, and is rebuilt toward k.
    selection.KeepFirst();
  } else {
    // A new range starts at the current picture.
    const int32_t current = selection.Last();
    selection.SelectOnly(current);
    state_.AnchorNo = current;
  }
  // Numbers are appended from the anchor toward k, with k last. For example, anchor 5 and k 2
  // append 4, 3, 2, while a k equal to the anchor appends nothing.
  const int32_t step = k < selection.First() ? -1 : 1;
  for (int32_t n = selection.First(); n != k;) {
    n += step;
    selection.Append(n);
  }
}

bool SheetSelection::Toggle(int32_t k) {
  Selection& selection = state_.selection;
  const int32_t position = selection.PositionOf(k);
  // PositionOf gives 0 for a picture that is not selected; adding the picture ends any running
  // range.
  if (position == 0) {
    selection.Append(k);
    state_.AnchorNo = 0;
    return false;
  }
  selection.RemoveAt(position);
  return true;
}

bool SheetSelection::HasCurrent() const { return state_.catalogue.Has(state_.selection.LastOrNone()); }

FrameChange SheetSelection::Arrow(int key_code, int shift, int32_t sheet_height) {
  // The current picture is the selection's last, so HasCurrent() must hold.
  const Point at = ArrowTarget(key_code, state_.selection.Last(), sheet_height);
  // Ctrl alone would toggle the picture; the arrows take it as no key.
  return Click(at.x, at.y, shift == kCtrlMask ? 0 : shift);
}

SheetSelection::Point SheetSelection::ArrowTarget(int key_code, int32_t c, int32_t sheet_height) const {
  const Catalogue& catalogue = state_.catalogue;
  const ImageRecord& current = catalogue[c];
  switch (key_code) {
    case kKeyLeft: {
      // Picture 1 and the last picture stay put. The target is the neighbour's top-left corner,
      // which PictureAt may resolve to a lower-numbered picture overlapping it.
      const ImageRecord& to = catalogue[c == 1 ? c : c - 1];
      return {to.X, to.Y};
    }
    case kKeyRight: {
      const ImageRecord& to = catalogue[c == catalogue.Count() ? c : c + 1];
      return {to.X, to.Y};
    }
    // The point is one pixel above the top edge; at Y 0 it stays inside the current picture.
    case kKeyUp: return {current.X, std::max(current.Y - 1, 0)};
    // Down and any other key go one pixel below the bottom edge, but no further than sheet_height.
    default: return {current.X, std::min(current.Y + current.Height, sheet_height)};
  }
}

}  // namespace moz
