#pragma once
// The mask viewer opened on a composed sheet, as the menus and the settings dialog open it. The
// sheet is 100 pixels wide on a background of Rgb(1, 2, 3): p1 30 x 20 at (0, 0), p2 50 x 40 at
// (30, 0), p3 10 x 10 at (80, 0), p4 1 x 6 at (90, 0), each in PictureColour(its number).

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "catalogue/composition.h"
#include "maskview/frmMaskDisp.h"
#include "support/sprite_fixture.h"
#include "support/window_driver.h"

namespace moz::test {

class MaskViewerTest : public ::testing::Test {
 protected:
  MaskViewerTest() {
    fx.AddPicture(30, 20);
    fx.AddPicture(50, 40);
    fx.AddPicture(10, 10);
    fx.AddPicture(1, 6);
    Sheet_Make(fx.program);
    fx.program.state.Dirty = kNo;
    fx.program.state.StartFolder = fx.dir.path() + "/";
    main_window.resize(300, 200);
  }

  ProgramState& state() { return fx.program.state; }

  // Opens the viewer with DialogMode `mode`, runs `script` while it is shown, and returns what
  // it picked. Whatever is still open afterwards is closed with the close box.
  std::optional<Colour> Open(const std::string& mode, std::function<void(frmMaskDisp&)> script) {
    state().DialogMode = mode;
    fx.services.OnModal("frmMaskDisp", [script](QDialog& w) { script(dynamic_cast<frmMaskDisp&>(w)); });
    return ShowMaskDisp(fx.program, fx.services, {&main_window, main_window});
  }

  // The viewer built as an opening builds it, not yet shown.
  std::unique_ptr<frmMaskDisp> Build(const std::string& mode) {
    state().DialogMode = mode;
    return std::make_unique<frmMaskDisp>(fx.program, fx.services, MaskDispOpener{&main_window, main_window});
  }

  SheetFixture fx{100};
  QWidget main_window;
};

inline Surface& PictureOf(frmMaskDisp& w) { return w.picMaskDisp->surface(); }

// Presses `button` at (x, y) of the named control.
inline void Press(QWidget& w, const QString& control, Qt::MouseButton button, QPoint at) {
  QTest::mousePress(&Child(w, control), button, {}, at);
}

}  // namespace moz::test
