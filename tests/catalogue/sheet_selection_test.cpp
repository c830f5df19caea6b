/*
 * Drives SheetSelection over a fixed sheet of twelve pictures with scripted clicks and arrow keys,
 * then checks the selection numbers, the anchor and the FrameChange returned by the last step.
 * Each case builds a fresh ProgramState from Grid, wraps it in a SheetSelection and feeds the
 * steps in order, so a case's result depends on every earlier step in it. Selection numbers are
 * 1-based picture numbers. The anchor is 0 when no shift range is running. A range lists pictures
 * in number order from the anchor to the picture reached.
 */
#include "catalogue/sheet_selection.h"

#include <gtest/gtest.h>

#include <variant>
#include <vector>

#include "platform/input_codes.h"

namespace moz {
namespace {

using Numbers = std::vector<int32_t>;

// Twelve pictures 40 wide on a sheet 200 x 90, five to a row:
//   row at y 0:   1 2 3 4 5      (2 is 20 high and leaves a gap below it, the others 30)
//   row at y 30:  6 7 8 9 10
//   row at y 60:  11 12          (nothing right of 12)
constexpr int32_t kSheetHeight = 90;

// Picture i + 1 sits at column i % 5 and row i / 5, so picture 7 (i = 6) starts at x 40, y 30;
// only picture 2 is 20 high, which leaves the strip from y 20 to 29 under it empty.
ProgramState Grid() {
  ProgramState state;
  for (int32_t i = 0; i < 12; ++i) {
    state.catalogue.records().push_back({"p", "", 40, i == 1 ? 20 : 30, i % 5 * 40, i / 5 * 30, kStateInSheet});
  }
  return state;
}

struct At {
  int32_t x;
  int32_t y;
};
// A point 20 right of and 10 below picture n's top-left corner, which is inside every picture, the
// short picture 2 included; In(7) gives (60, 40).
constexpr At In(int32_t n) { return {(n - 1) % 5 * 40 + 20, (n - 1) / 5 * 30 + 10}; }
// Inside picture 2's column, but below its 20-pixel height and above the second row.
constexpr At kGapBelow2{60, 25};
// Row three holds only pictures 11 and 12, which cover x 0 to 79, so x 150 hits nothing.
constexpr At kGapRightOf12{150, 75};

struct Click {
  At at;
  int shift = 0;
};
struct Key {
  int code;
  int shift = 0;
};
using Step = std::variant<Click, Key>;

constexpr int kShift = kShiftMask;
constexpr int kCtrl = kCtrlMask;
constexpr int kAlt = kAltMask;

// Picture bounds include both ends: (40, 0) and (79, 19) are picture 2's top-left and bottom-right
// pixels, so those two ctrl clicks add it and remove it again, while (79, 20) falls into the gap
// below and only shows picture 1. Down from picture 3 at x 80 lands on 8 at the same left edge.
TEST(SheetSelection, ClicksAndArrowKeys) {
  struct Case {
    const char* what;
    std::vector<Step> steps;
    Numbers selection;
    int32_t anchor;
    FrameChange last;  // what the view redraws after the last step
  };
  // Going by the case names, the first FrameChange field is true where the selection is replaced
  // or a range redrawn, and false for ctrl, alt and gap clicks; a ctrl removal also names the
  // removed picture in the second field, and an empty FrameChange means nothing is redrawn.
  const Case cases[] = {
      {"a plain click selects that picture only", {Click{In(3)}, Click{In(7)}}, {7}, 0, {true, 0, 7}},
      {"shift runs from the current picture to the one clicked",
       {Click{In(7)}, Click{In(3), kShift}},
       {7, 6, 5, 4, 3},
       7,
       {true, 0, 3}},
      {"a second shift click keeps the anchor",
       {Click{In(7)}, Click{In(3), kShift}, Click{In(9), kShift}},
       {7, 8, 9},
       7,
       {true, 0, 9}},
      {"shift on the current picture itself", {Click{In(4)}, Click{In(4), kShift}}, {4}, 4, {true, 0, 4}},
      {"shift with nothing selected changes nothing", {Click{In(4), kShift}}, {}, 0, {}},
      {"a range after ctrl starts at the last element",
       {Click{In(8)}, Click{In(5), kCtrl}, Click{In(2), kShift}},
       {5, 4, 3, 2},
       5,
       {true, 0, 2}},
      {"ctrl adds without erasing", {Click{In(2)}, Click{In(4), kCtrl}}, {2, 4}, 0, {false, 0, 4}},
      {"ctrl removes and erases only that frame",
       {Click{In(2)}, Click{In(4), kCtrl}, Click{In(6), kCtrl}, Click{In(4), kCtrl}},
       {2, 6},
       0,
       {false, 4, 4}},
      {"ctrl removing the only picture", {Click{In(5)}, Click{In(5), kCtrl}}, {}, 0, {false, 5, 5}},
      {"ctrl removing keeps the range",
       {Click{In(3)}, Click{In(5), kShift}, Click{In(4), kCtrl}, Click{In(1), kShift}},
       {3, 2, 1},
       3,
       {true, 0, 1}},
      {"ctrl adding ends the range",
       {Click{In(3)}, Click{In(5), kShift}, Click{In(8), kCtrl}, Click{In(6), kShift}},
       {8, 7, 6},
       8,
       {true, 0, 6}},
      {"alt and shift with ctrl change nothing but show the current picture",
       {Click{In(5)}, Click{In(7), kAlt}, Click{In(8), kShift | kCtrl}},
       {5},
       0,
       {false, 0, 5}},
      {"a click into a gap shows the current picture",
       {Click{In(3)}, Click{In(6), kShift}, Click{kGapBelow2}, Click{kGapRightOf12, kCtrl}},
       {3, 4, 5, 6},
       3,
       {false, 0, 6}},
      {"a click into a gap with nothing selected", {Click{kGapRightOf12}}, {}, 0, {}},
      {"a picture's edges are its own",
       {Click{{39, 29}}, Click{{40, 0}, kCtrl}, Click{{79, 19}, kCtrl}, Click{{79, 20}, kCtrl}},
       {1},
       0,
       {false, 0, 1}},
      {"right steps to the next number, wrapping to the next row", {Click{In(5)}, Key{kKeyRight}}, {6}, 0, {true, 0, 6}},
      {"left steps to the previous number", {Click{In(3)}, Key{kKeyLeft}}, {2}, 0, {true, 0, 2}},
      {"right on the last picture stays", {Click{In(12)}, Key{kKeyRight}}, {12}, 0, {true, 0, 12}},
      {"left on picture 1 stays", {Click{In(1)}, Key{kKeyLeft}}, {1}, 0, {true, 0, 1}},
      {"down picks the picture below the left edge", {Click{In(3)}, Key{kKeyDown}}, {8}, 0, {true, 0, 8}},
      {"up picks the picture above", {Click{In(8)}, Key{kKeyUp}}, {3}, 0, {true, 0, 3}},
      {"up in the top row selects the picture itself",
       {Click{In(7)}, Click{In(3), kCtrl}, Key{kKeyUp}},
       {3},
       0,
       {true, 0, 3}},
      {"down into a gap keeps the selection", {Click{In(2)}, Key{kKeyDown}}, {2}, 0, {false, 0, 2}},
      {"down on the bottom row keeps the selection", {Click{In(11)}, Key{kKeyDown}}, {11}, 0, {false, 0, 11}},
      {"an arrow moves from the last element", {Click{In(7)}, Click{In(5), kShift}, Key{kKeyLeft}}, {4}, 0, {true, 0, 4}},
      {"shift with an arrow extends a range from the anchor",
       {Click{In(3)}, Key{kKeyRight, kShift}, Key{kKeyRight, kShift}, Key{kKeyLeft, kShift}},
       {3, 4},
       3,
       {true, 0, 4}},
      {"shift with up extends a range upwards", {Click{In(9)}, Key{kKeyUp, kShift}}, {9, 8, 7, 6, 5, 4}, 9, {true, 0, 4}},
      {"ctrl with an arrow is taken as no key and ends a range",
       {Click{In(3)}, Click{In(5), kShift}, Key{kKeyRight, kCtrl}},
       {6},
       0,
       {true, 0, 6}},
      {"alt with an arrow changes nothing", {Click{In(3)}, Key{kKeyRight, kAlt}}, {3}, 0, {false, 0, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a fresh state, because SheetSelection changes the ProgramState it is given
    // and the checks read that same state.
    ProgramState state = Grid();
    SheetSelection selection(state);
    FrameChange last;
    for (const Step& step : c.steps) {
      if (const Click* click = std::get_if<Click>(&step)) {
        last = selection.Click(click->at.x, click->at.y, click->shift);
      } else {
        const Key& key = std::get<Key>(step);
        // Arrow needs a current picture, so every key case opens with a click; this check ends the
        // test before Arrow runs without one.
        ASSERT_TRUE(selection.HasCurrent());
        // Arrow also takes the sheet height; with it, down from picture 11 on the bottom row keeps
        // the selection unchanged.
        last = selection.Arrow(key.code, key.shift, kSheetHeight);
      }
    }
    EXPECT_EQ(state.selection.numbers(), c.selection);
    EXPECT_EQ(state.AnchorNo, c.anchor);
    EXPECT_EQ(last, c.last);
  }
}

// HasCurrent stays false with nothing selected and with a selection that names no existing
// picture; it is true for 12, the highest picture number.
TEST(SheetSelection, NoCurrentPictureForTheArrowsWithoutASelectedPicture) {
  ProgramState state = Grid();
  EXPECT_FALSE(SheetSelection(state).HasCurrent());
  // As after deleting every picture: element 1 names no picture.
  state.catalogue.Clear();
  state.selection.SelectOnly(0);
  EXPECT_FALSE(SheetSelection(state).HasCurrent());
  // Grid is rebuilt because Clear emptied the catalogue.
  state = Grid();
  state.selection.SelectOnly(12);
  EXPECT_TRUE(SheetSelection(state).HasCurrent());
}

}  // namespace
}  // namespace moz
