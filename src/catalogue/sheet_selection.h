#pragma once
// Selecting pictures on the sheet with the mouse and the arrow keys, as the sheet view does,
// without a window: the view maps its events to sheet pixels, calls these and redraws the
// frames as the returned FrameChange says.
//
// A plain click selects the picture under it alone. Shift runs the selection from an anchor to
// the picture clicked, the anchor first: the current picture becomes the anchor when no range
// is running (AnchorNo 0), and stays it while the range goes on. Ctrl adds the picture and ends
// the range, or removes it when it is selected. Any other combination, and a click beside every
// picture, changes nothing. An arrow key clicks, from the current picture (the selection's last
// element), on the previous or next number (left, right) or just above or below it (up, down),
// with Ctrl taken as no key.

#include <cstdint>

#include "catalogue/program_state.h"

namespace moz {

// What the view redraws after a step. Whatever it erases, it then draws the frame of every
// selected picture and brings picture `show` into view (nothing when 0).
struct FrameChange {
  bool erase_all = false;   // every frame drawn so far goes
  int32_t erase_only = 0;   // only this picture's frame goes; 0 for none
  int32_t show = 0;

  friend bool operator==(const FrameChange&, const FrameChange&) = default;
};

// Works on the state's selection and AnchorNo, which are all it keeps, so saving and restoring
// those two saves and restores a selection.
class SheetSelection {
 public:
  explicit SheetSelection(ProgramState& state) : state_(state) {}

  // The first picture in number order whose rectangle holds (x, y); 0 for none.
  int32_t PictureAt(int32_t x, int32_t y) const;
  // A press of any mouse button at sheet pixel (x, y) with the shift state `shift`.
  [[nodiscard]] FrameChange Click(int32_t x, int32_t y, int shift);
  // Whether there is a current picture for an arrow key to move from; there is none while
  // nothing is selected, as after deleting every picture.
  bool HasCurrent() const;
  // An arrow key with the shift state `shift`, on a sheet `sheet_height` pixels high; only
  // while HasCurrent().
  [[nodiscard]] FrameChange Arrow(int key_code, int shift, int32_t sheet_height);

 private:
  void SelectRangeTo(int32_t k);
  // Adds k, or removes it; true when it was removed.
  bool Toggle(int32_t k);
  struct Point {
    int32_t x;
    int32_t y;
  };
  Point ArrowTarget(int key_code, int32_t current, int32_t sheet_height) const;

  ProgramState& state_;
};

}  // namespace moz
