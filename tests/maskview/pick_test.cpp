// Mode "S": a press on the sheet or the window's background picks the transparent colour.

#include <QPushButton>
#include <functional>

#include "viewer_fixture.h"

namespace moz::test {
namespace {

// Each case opens the viewer in mode S, presses once, and expects the window to hide itself and
// hand back a colour: the sheet pixel under the press, or, for the window's own background,
// whatever that control shows at the press point.
TEST_F(MaskViewerTest, APressPicksThePixelsColourAndCloses) {
  struct Case {
    const char* what;
    const char* control;
    Qt::MouseButton button;
    QPoint at;
    std::optional<Colour> picked;  // empty: the background's colour shown there
  };
  // Against the fixture's layout, (35, 5) lies in p2's columns 30 to 79 and (85, 5) in p3's
  // columns 80 to 89, while (5, 30) is below p1's 20 rows and so reads the sheet background Rgb(1,
  // 2, 3); any mouse button picks.
  const Case cases[] = {
      {"left button on p2", "picMaskDisp", Qt::LeftButton, {35, 5}, PictureColour(2)},
      {"right button on p3", "picMaskDisp", Qt::RightButton, {85, 5}, PictureColour(3)},
      {"middle button on the sheet's background", "picMaskDisp", Qt::MiddleButton, {5, 30}, Rgb(1, 2, 3)},
      {"the window's own background", "background", Qt::LeftButton, {150, 60}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Read from the pressed control's surface before the press, so the background case compares
    // against what was on screen there; -1 only shows that the script never ran.
    Colour shown = -1;
    bool closed = false;
    const std::optional<Colour> picked = Open("S", [&](frmMaskDisp& w) {
      shown = Child<SurfaceWidget>(w, c.control).surface().Point(c.at.x(), c.at.y());
      Press(w, c.control, c.button, c.at);
      // Checked inside the script, while the modal call still holds the window.
      closed = !w.isVisible();
    });
    EXPECT_TRUE(closed);
    EXPECT_EQ(picked, c.picked.value_or(shown));
  }
}

// Cancel, the close box, a press on the strip and presses in modes D and B all return no colour
// and leave DialogResult at 0.
TEST_F(MaskViewerTest, NothingIsPickedByTheButtonTheCloseBoxTheStripOrInOtherModes) {
  struct Case {
    const char* what;
    const char* mode;
    std::function<void(frmMaskDisp&)> act;
  };
  const Case cases[] = {
      {"Cancel", "S", [](frmMaskDisp& w) { Click(w, "cmdMaskDisp"); }},
      {"the close box", "S", [](frmMaskDisp& w) { w.close(); }},
      {"a press on the strip", "S", [](frmMaskDisp& w) { Press(w, "picFrame", Qt::LeftButton, {200, 5}); }},
      {"a press in mode D", "D", [](frmMaskDisp& w) { Press(w, "picMaskDisp", Qt::LeftButton, {35, 5}); }},
      {"a press in mode B", "B", [](frmMaskDisp& w) { Press(w, "picMaskDisp", Qt::LeftButton, {5, 5}); }},
  };
  // p2 is selected for every case, as mode B opens on the selected picture.
  state().selection.SelectOnly(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool open_after_press = false;
    const std::optional<Colour> picked = Open(c.mode, [&](frmMaskDisp& w) {
      c.act(w);
      open_after_press = w.isVisible();
    });
    EXPECT_EQ(picked, std::nullopt);
    // Only the press cases must leave the window open, since Cancel and the close box close it;
    // the check keys on the case's description.
    if (std::string(c.what).starts_with("a press")) {
      EXPECT_TRUE(open_after_press);
    }
    EXPECT_EQ(state().DialogResult, 0);
  }
}

// The viewer opens at the sheet view's factor and zooms as the sheet view does; a press picks
// the colour of the sheet pixel under it at every factor.
TEST_F(MaskViewerTest, ZoomedThePickerPicksThePixelUnderThePress) {
  struct Case {
    int sheet_zoom;
    std::function<void(frmMaskDisp&)> zoom;
    int zoom_shown;
    QPoint at;  // in the window
    Colour picked;
  };
  // Builds a zoom step that sends one key with its modifiers to the window.
  const auto key = [](Qt::Key k, Qt::KeyboardModifiers m) {
    return [k, m](frmMaskDisp& w) { QTest::keyClick(&w, k, m); };
  };
  const auto none = [](frmMaskDisp&) {};
  // Window points reach sheet pixels divided by the factor shown. 4 * 35 at 4x is column 35, in
  // p2. 4 * 30 - 1 = 119 is column 29.75, so column 29, the last of p1. Ctrl+Shift+Plus takes 1x
  // to 2x, and (170, 10) becomes (85, 5) in p3. Ctrl+0 takes 8x back to 1x, where column 90 is p4.
  const Case cases[] = {
      {4, none, 4, {4 * 35, 4 * 5}, PictureColour(2)},
      {4, none, 4, {4 * 30 - 1, 5}, PictureColour(1)},
      {1, key(Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier), 2, {2 * 85, 2 * 5}, PictureColour(3)},
      {2, key(Qt::Key_Minus, Qt::ControlModifier), 1, {85, 5}, PictureColour(3)},
      {8, key(Qt::Key_0, Qt::ControlModifier), 1, {90, 5}, PictureColour(4)},
      {1,
       [](frmMaskDisp& w) {
         // A Ctrl wheel delta of 240 is two notches of 120, taking 1x to 3x; the press at (10, 5)
         // then reaches sheet pixel (3, 1), in p1.
         Wheel(&Child(w, "picMaskDisp"), {0, 240}, Qt::ControlModifier, QPointF(10, 5));
       },
       3, {10, 5}, PictureColour(1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sheet_zoom << "x, shown at " << c.zoom_shown << "x");
    // Set before opening, since the viewer takes its opening factor from the sheet view.
    state().ViewZoom = c.sheet_zoom;
    int shown = 0;
    const std::optional<Colour> picked = Open("S", [&](frmMaskDisp& w) {
      c.zoom(w);
      // Read after the zoom step and before the press, which closes the window.
      shown = w.picMaskDisp->Zoom();
      // The case's point is in window coordinates and is mapped into the sheet control's own
      // coordinates before the press.
      QTest::mousePress(w.picMaskDisp, Qt::LeftButton, {}, w.picMaskDisp->mapFrom(&w, c.at));
    });
    EXPECT_EQ(shown, c.zoom_shown);
    EXPECT_EQ(picked, c.picked);
  }
}

}  // namespace
}  // namespace moz::test
