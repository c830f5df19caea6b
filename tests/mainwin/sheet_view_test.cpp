// The sheet view of the main window: selection by mouse and keys, frames, double click and
// scrolling, driven through the real window with Qt's mouse and key events.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QScrollBar>
#include <QtTest/QTest>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/composition.h"
#include "mainwin/frmMain.h"
#include "mainwin/main_menu.h"
#include "platform/bmp.h"
#include "platform/qt/qt_text.h"
#include "platform/staged_file.h"
#include "support/scripted_services.h"
#include "support/sprite_fixture.h"
#include "support/temp_dir.h"
#include "support/window_driver.h"

namespace moz {
namespace {

using test::ProcessEvents;
using test::ScriptedServices;
using test::Wheel;
using Numbers = std::vector<int32_t>;

constexpr ScreenMetrics kScreen{10000, 8000, 10, 10};
constexpr QSize kClientOf500x300View{517, 317};
constexpr Colour kSheetBack = Rgb(1, 2, 3);
constexpr Colour kSelColour = Rgb(255, 255, 0);

// The masks combine with |, as in kShift | kCtrl; ModifiersOf turns each set bit into the matching
// Qt modifier, so the window sees the keys a user would hold.
constexpr int kNoKey = 0;
constexpr int kShift = kShiftMask;
constexpr int kCtrl = kCtrlMask;
constexpr int kAlt = kAltMask;

Qt::KeyboardModifiers ModifiersOf(int shift) {
  Qt::KeyboardModifiers modifiers;
  if (shift & kShiftMask) modifiers |= Qt::ShiftModifier;
  if (shift & kCtrlMask) modifiers |= Qt::ControlModifier;
  if (shift & kAltMask) modifiers |= Qt::AltModifier;
  return modifiers;
}

// Records each change of the mouse pointer.
class PointerLoggingServices : public ScriptedServices {
 public:
  // Logs before passing the call on, so a click that ends normally logs {true, false}.
  void SetBusy(bool busy) override {
    pointer_log.push_back(busy);
    ScriptedServices::SetBusy(busy);
  }
  std::vector<bool> pointer_log;
};

// The main window, started and showing a sheet in a view of 500 x 300 pixels.
class SheetViewTest : public ::testing::Test {
 protected:
  // The screen is set in the constructor, before SetUp builds the window, so it is already in
  // place when Form_Load runs.
  SheetViewTest() { services.SetScreen(kScreen); }

  void SetUp() override {
    window = std::make_unique<frmMain>(program, services);
    ASSERT_TRUE(window->Form_Load());
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // The window grows by the gap between the wanted and the current client size, whatever else
    // its size includes; ProcessEvents lets the resize land before the check.
    window->resize(window->size() + (kClientOf500x300View - window->ClientSize()));
    ProcessEvents();
    ASSERT_EQ(window->ClientSize(), kClientOf500x300View);
    // Set after Form_Load, and every frame drawn from here on is expected in kSelColour.
    program.state.settings.Pic_Sel_Color = kSelColour;
  }

  // Shows a sheet `width` wide, as a new catalogue does, and composes solid pictures of
  // `sizes`, picture i in PictureColour(i).
  void Compose(int32_t width, const std::vector<QSize>& sizes) {
    ShowEmptySheet(width);
    for (size_t i = 0; i < sizes.size(); ++i) {
      const int number = static_cast<int>(i) + 1;
      const std::string path = dir.File("p" + std::to_string(number) + ".bmp");
      const Image picture(sizes[i].width(), sizes[i].height(), test::PictureColour(number));
      ASSERT_TRUE(WriteFileAtomically(path, EncodeBmp24(picture)));
      // Zero size and place with kStateToRead make Sheet_Make read each file and lay the pictures
      // out itself.
      program.state.catalogue.records().push_back({"p", path, 0, 0, 0, 0, kStateToRead});
    }
    Sheet_Make(program);
    // Taken after Sheet_Make and before any click, as the frameless sheet that FramesDiffer
    // compares against.
    clean = program.sheet.picMain_Dump.picture();
  }

  // Shows a sheet of `size` with pictures at `places` on it, without reading any file.
  void ShowSheet(QSize size, const std::vector<QRect>& places) {
    for (const QRect& r : places) {
      // kStateInSheet with the size and place given, so no file is read; the aggregate takes
      // width, height, x, y in that order.
      program.state.catalogue.records().push_back({"p", "", r.width(), r.height(), r.x(), r.y(), kStateInSheet});
    }
    Surface& sheet = program.sheet.picMain;
    sheet.Resize(size.width(), size.height());
    sheet.FillAll(kSheetBack);
    // QRect's right() and bottom() are x + width - 1 and y + height - 1, so each box fills exactly
    // the picture's pixels.
    for (const QRect& r : places) sheet.Box(r.left(), r.top(), r.right(), r.bottom(), Rgb(0, 0, 200), true);
    sheet.Snapshot();
    program.sheet.picMain_Dump.Resize(size.width(), size.height());
    // The dump takes the snapshot as its clean picture; Form_Resize then sets the scroll bars for
    // the new size.
    program.sheet.picMain_Dump.HandOver(sheet);
    clean = sheet.picture();
    program.state.settings.SheetWidth = size.width();
    sheet.SetVisible(true);
    window->Form_Resize();
  }

  void ShowEmptySheet(int32_t width) {
    Surface& sheet = program.sheet.picMain;
    program.state.settings.SheetWidth = width;
    program.state.settings.Pic_Back_Color = kSheetBack;
    sheet.SetBackColor(kSheetBack);
    // Zero rows high, as a new catalogue shows before any picture is added.
    sheet.Resize(width, 0);
    sheet.SetVisible(true);
    window->Form_Resize();
  }

  void Click(QPoint at, int shift = kNoKey, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(window->picMain, button, ModifiersOf(shift), at);
  }
  void ClickPicture(int32_t n, int shift = kNoKey) {
    const ImageRecord& r = program.state.catalogue[n];
    // The picture's centre in sheet pixels, times the zoom, gives the widget point: picture 12 of
    // the grid, at (40, 60) and 40 x 30, is clicked at (60, 75), or at (120, 150) at zoom 2.
    Click(QPoint(r.X + r.Width / 2, r.Y + r.Height / 2) * window->Zoom(), shift);
  }
  void Press(Qt::Key key, int shift = kNoKey) { QTest::keyClick(window->picMain, key, ModifiersOf(shift)); }

  Numbers Selected() const { return program.state.selection.numbers(); }
  QPoint ScrollPosition() const { return {window->hscMain->value(), window->vscMain->value()}; }
  void ScrollTo(QPoint position) {
    window->hscMain->setValue(position.x());
    window->vscMain->setValue(position.y());
  }

  // Empty while the clean sheet is unchanged and picMain shows it with a frame, one pixel wide
  // in the selection colour, on the outermost pixels of each selected picture and nowhere else;
  // otherwise where it differs.
  std::string FramesDiffer() const {
    // Checked first, because a frame that leaked into the dump's picture would throw off every
    // later comparison.
    if (!(program.sheet.picMain_Dump.picture() == clean)) return "the clean sheet changed";
    Image expected = clean;
    const auto mark = [&](int32_t x, int32_t y) {
      // Contains drops marks that fall outside the image.
      if (expected.Contains(x, y)) expected.Row(y)[x] = static_cast<uint32_t>(program.state.settings.Pic_Sel_Color);
    };
    for (const int32_t n : Selected()) {
      // Skips numbers without a record, such as the lone 0 that stays after every picture was
      // deleted.
      if (!program.state.catalogue.Has(n)) continue;
      const ImageRecord& r = program.state.catalogue[n];
      for (int32_t x = r.X; x < r.X + r.Width; ++x) {
        mark(x, r.Y);
        mark(x, r.Y + r.Height - 1);
      }
      for (int32_t y = r.Y; y < r.Y + r.Height; ++y) {
        mark(r.X, y);
        mark(r.X + r.Width - 1, y);
      }
    }
    const Surface& shown = program.sheet.picMain;
    // Sizes are compared before indexing pixel by pixel; only the first pixel that differs is
    // reported.
    if (shown.Width() != expected.width || shown.Height() != expected.height) return "the sheet's size changed";
    for (int32_t y = 0; y < shown.Height(); ++y) {
      for (int32_t x = 0; x < shown.Width(); ++x) {
        if (shown.Point(x, y) == expected.At(x, y)) continue;
        std::ostringstream where;
        where << "(" << x << ", " << y << ") shows " << shown.Point(x, y) << " instead of " << expected.At(x, y);
        return where.str();
      }
    }
    return "";
  }

  test::TempDir dir;
  PointerLoggingServices services;
  // Members are built in declaration order: services before the Program that takes it, and dir
  // before Compose writes into it; window comes later, in SetUp.
  Program program{services};
  std::unique_ptr<frmMain> window;
  Image clean;  // the sheet without frames
};

// Twelve pictures 40 wide in a sheet 200 wide, five to a row:
//   row at y 0:   1 2 3 4 5      (2 is 20 high and leaves a gap below it, the others 30)
//   row at y 30:  6 7 8 9 10
//   row at y 60:  11 12          (nothing right of 12)
class GridSheetTest : public SheetViewTest {
 protected:
  void SetUp() override {
    SheetViewTest::SetUp();
    std::vector<QSize> sizes(12, QSize(40, 30));
    sizes[1] = QSize(40, 20);
    Compose(200, sizes);
    // Pins the layout drawn in the grid comment: picture 12 starts row three at (40, 60), and
    // three rows of 30 make the sheet 90 high.
    ASSERT_EQ(program.state.catalogue[12].X, 40);
    ASSERT_EQ(program.state.catalogue[12].Y, 60);
    ASSERT_EQ(program.sheet.picMain.Height(), 90);
  }
};

// Picture 2 covers x 40 to 79 and y 0 to 19, so (60, 25) lies below it and above row two, which
// starts at y 30; row three ends at x 79, so (150, 75) is empty.
constexpr QPoint kGapBelow2{60, 25};
constexpr QPoint kGapRightOf12{150, 75};

// A point inside picture n of the grid.
constexpr QPoint In(int n) { return {(n - 1) % 5 * 40 + 20, (n - 1) / 5 * 30 + 10}; }

// The defaults make {In(3)} a plain left click.
struct MouseClick {
  QPoint at;
  int shift = kNoKey;
  Qt::MouseButton button = Qt::LeftButton;
};

TEST_F(GridSheetTest, SelectionByMouse) {
  struct Case {
    const char* what;
    std::vector<MouseClick> clicks;
    Numbers selection;
    int32_t anchor;
  };
  // AnchorNo stays 0 after plain and Ctrl clicks and becomes the starting picture of the first
  // Shift click. Ranges list from the anchor in number order, so Shift from 7 to 3 gives 7, 6, 5,
  // 4, 3. In the edges case, (39, 29) is picture 1's last pixel, (40, 0) and (79, 19) are picture
  // 2's corners, added and then removed by Ctrl, and (79, 20) is the gap below it.
  const Case cases[] = {
      {"a plain click selects that picture only", {{In(3)}, {In(7)}}, {7}, 0},
      {"shift runs from the current picture down to the one clicked", {{In(7)}, {In(3), kShift}}, {7, 6, 5, 4, 3}, 7},
      {"a second shift click keeps the anchor", {{In(7)}, {In(3), kShift}, {In(9), kShift}}, {7, 8, 9}, 7},
      {"shift on the current picture itself", {{In(4)}, {In(4), kShift}}, {4}, 4},
      {"shift with nothing selected changes nothing", {{In(4), kShift}}, {}, 0},
      {"a range after ctrl starts at the last element", {{In(8)}, {In(5), kCtrl}, {In(2), kShift}}, {5, 4, 3, 2}, 5},
      {"ctrl adds and removes", {{In(2)}, {In(4), kCtrl}, {In(6), kCtrl}, {In(4), kCtrl}}, {2, 6}, 0},
      {"ctrl removing the only picture", {{In(5)}, {In(5), kCtrl}}, {}, 0},
      {"ctrl removing keeps the range", {{In(3)}, {In(5), kShift}, {In(4), kCtrl}, {In(1), kShift}}, {3, 2, 1}, 3},
      {"ctrl adding ends the range", {{In(3)}, {In(5), kShift}, {In(8), kCtrl}, {In(6), kShift}}, {8, 7, 6}, 8},
      {"a plain click ends the range", {{In(3)}, {In(5), kShift}, {In(9)}, {In(11), kShift}}, {9, 10, 11}, 9},
      {"alt and shift with ctrl change nothing", {{In(5)}, {In(7), kAlt}, {In(8), kShift | kCtrl}}, {5}, 0},
      {"any button selects",
       {{In(5), kNoKey, Qt::RightButton}, {In(9), kShift, Qt::MiddleButton}},
       {5, 6, 7, 8, 9},
       5},
      {"clicks into gaps change nothing",
       {{In(3)}, {In(6), kShift}, {kGapBelow2}, {kGapRightOf12, kCtrl}, {kGapBelow2, kShift}},
       {3, 4, 5, 6},
       3},
      {"a click into a gap with nothing selected", {{kGapRightOf12}}, {}, 0},
      {"a picture's edges are its own",
       {{QPoint(39, 29)}, {QPoint(40, 0), kCtrl}, {QPoint(79, 19), kCtrl}, {QPoint(79, 20), kCtrl}},
       {1},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts with no selection, no anchor and no frames, so no case depends on the one
    // before.
    program.state.selection.Clear();
    program.state.AnchorNo = 0;
    window->Sel_Map_Erase();
    for (const MouseClick& click : c.clicks) Click(click.at, click.shift, click.button);
    EXPECT_EQ(Selected(), c.selection);
    EXPECT_EQ(program.state.AnchorNo, c.anchor);
    EXPECT_EQ(FramesDiffer(), "");
    // The busy pointer must be off again after every run of clicks.
    EXPECT_FALSE(services.Busy());
  }
}

TEST_F(GridSheetTest, FramesLieOnThePicturesOutermostPixels) {
  Click(In(2));
  Click(In(9), kCtrl);
  const Surface& sheet = program.sheet.picMain;
  // Picture 9 covers (120, 30) to (159, 59).
  for (const QPoint corner : {QPoint(120, 30), QPoint(159, 30), QPoint(120, 59), QPoint(159, 59)}) {
    EXPECT_EQ(sheet.Point(corner.x(), corner.y()), kSelColour) << corner.x() << "," << corner.y();
  }
  // Just inside, at (121, 31), picture 9 keeps its colour, and its neighbours at x 160 and y 29
  // keep theirs: the frame is one pixel wide and stays within the picture.
  EXPECT_EQ(sheet.Point(121, 31), test::PictureColour(9));
  EXPECT_EQ(sheet.Point(160, 31), test::PictureColour(10));
  EXPECT_EQ(sheet.Point(121, 29), test::PictureColour(4));
  // Picture 2 is 20 high; the sheet's background below it stays unframed.
  EXPECT_EQ(sheet.Point(45, 19), kSelColour);
  EXPECT_EQ(sheet.Point(45, 20), kSheetBack);
  EXPECT_EQ(FramesDiffer(), "");
}

TEST_F(GridSheetTest, CtrlClickErasesOnlyThatPicturesFrame) {
  Click(In(2));
  Click(In(7), kCtrl);
  Click(In(12), kCtrl);
  Click(In(7), kCtrl);
  EXPECT_EQ(Selected(), (Numbers{2, 12}));
  const Surface& sheet = program.sheet.picMain;
  // (40, 30) is picture 7's top-left corner and is back in its own colour, while the corners of
  // pictures 2 and 12 in the same column keep their frames.
  EXPECT_EQ(sheet.Point(40, 30), test::PictureColour(7));
  EXPECT_EQ(sheet.Point(40, 0), kSelColour);
  EXPECT_EQ(sheet.Point(40, 60), kSelColour);
  EXPECT_EQ(FramesDiffer(), "");
}

TEST_F(GridSheetTest, FramesStayExactThroughAnyRunOfClicksAndKeys) {
  // A fixed seed makes the 300 steps the same on every run.
  std::mt19937 random(7);
  std::uniform_int_distribution<int> x(0, 199), y(0, 89), shift(0, 4), step(0, 9);
  const Qt::Key arrows[] = {Qt::Key_Left, Qt::Key_Up, Qt::Key_Right, Qt::Key_Down};
  for (int i = 0; i < 300; ++i) {
    // About three steps in ten press an arrow and the rest click anywhere on the sheet; shift
    // draws raw mask values from 0 to 4.
    if (step(random) < 3) {
      Press(arrows[step(random) % 4], shift(random));
    } else {
      Click({x(random), y(random)}, shift(random));
    }
    ASSERT_EQ(FramesDiffer(), "") << "after step " << i;
    // The frames need no second copy of the sheet.
    ASSERT_EQ(&program.sheet.picMain.image(), &program.sheet.picMain_Dump.picture()) << "after step " << i;
  }
}

TEST_F(GridSheetTest, ErasingShowsTheCleanSheetWhateverWasDrawnBefore) {
  struct Case {
    const char* what;
    std::function<void(Program&)> since_the_frames;
  };
  // Each case frames pictures 1 to 8, changes the sheet another way and then erases. Afterwards
  // picMain must show the dump's picture with no outlines, whichever of its image or picture was
  // touched.
  const Case cases[] = {
      {"nothing else", [](Program&) {}},
      {"another drawing on the sheet",
       [](Program& p) { p.sheet.picMain.Box(100, 40, 180, 80, Rgb(9, 9, 9), true); }},
      {"the framed sheet became its picture", [](Program& p) { p.sheet.picMain.Snapshot(); }},
      {"a new clean sheet",
       [](Program& p) { p.sheet.picMain_Dump.SetPicture(Image(200, 90, Rgb(7, 7, 7))); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Click(In(1));
    Click(In(8), kShift);
    c.since_the_frames(program);
    window->Sel_Map_Erase();
    EXPECT_TRUE(program.sheet.picMain.image() == program.sheet.picMain_Dump.picture());
    EXPECT_TRUE(program.sheet.picMain.Outlines().empty());
    EXPECT_TRUE(program.sheet.picMain.picture() == program.sheet.picMain_Dump.picture());
    // The next frames are drawn on the erased sheet.
    clean = program.sheet.picMain_Dump.picture();
    Click(In(3));
    EXPECT_EQ(FramesDiffer(), "");
  }
}

TEST_F(GridSheetTest, EveryClickShowsTheBusyPointerUntilItEnds) {
  Click(In(4));
  // Ctrl on 4 removes it, Ctrl on 5 adds it, and the gap click and the Alt click change nothing;
  // each must still log exactly one busy-on and one busy-off.
  for (const MouseClick& click : {MouseClick{In(4), kCtrl}, MouseClick{In(5), kCtrl}, MouseClick{kGapBelow2},
                                  MouseClick{In(6), kAlt}}) {
    services.pointer_log.clear();
    Click(click.at, click.shift);
    EXPECT_EQ(services.pointer_log, (std::vector<bool>{true, false}));
  }
}

TEST_F(GridSheetTest, ArrowKeys) {
  struct Keystroke {
    Qt::Key key;
    int shift = kNoKey;
  };
  struct Case {
    const char* what;
    std::vector<MouseClick> clicks;
    std::vector<Keystroke> keys;
    Numbers selection;
    int32_t anchor;
  };
  // Down takes what lies below the current picture's left edge: from 3 that is 8, while from 2 it
  // is the gap at (40, 20), so the selection stays. With Shift the range runs from the anchor: Up
  // from 9 reaches 4, the picture above, and lists 9 down to 4.
  const Case cases[] = {
      {"right steps to the next number", {{In(3)}}, {{Qt::Key_Right}}, {4}, 0},
      {"left steps to the previous number", {{In(3)}}, {{Qt::Key_Left}}, {2}, 0},
      {"right wraps with the numbers to the next row", {{In(5)}}, {{Qt::Key_Right}}, {6}, 0},
      {"right on the last picture stays", {{In(12)}}, {{Qt::Key_Right}}, {12}, 0},
      {"left on picture 1 stays", {{In(1)}}, {{Qt::Key_Left}}, {1}, 0},
      {"down picks the picture below the left edge", {{In(3)}}, {{Qt::Key_Down}}, {8}, 0},
      {"up picks the picture above", {{In(8)}}, {{Qt::Key_Up}}, {3}, 0},
      {"up in the top row selects the picture itself", {{In(7)}, {In(3), kCtrl}}, {{Qt::Key_Up}}, {3}, 0},
      {"down into a gap keeps the selection", {{In(2)}}, {{Qt::Key_Down}}, {2}, 0},
      {"down on the bottom row keeps the selection", {{In(11)}}, {{Qt::Key_Down}}, {11}, 0},
      {"the current picture is the last element", {{In(7)}, {In(5), kShift}}, {{Qt::Key_Left}}, {4}, 0},
      {"shift extends a range from the anchor",
       {{In(3)}},
       {{Qt::Key_Right, kShift}, {Qt::Key_Right, kShift}, {Qt::Key_Left, kShift}},
       {3, 4},
       3},
      {"shift with up extends a range upwards", {{In(9)}}, {{Qt::Key_Up, kShift}}, {9, 8, 7, 6, 5, 4}, 9},
      {"ctrl is taken as no key", {{In(3)}, {In(5), kCtrl}}, {{Qt::Key_Right, kCtrl}}, {6}, 0},
      {"ctrl ends a range", {{In(3)}, {In(5), kShift}}, {{Qt::Key_Right, kCtrl}}, {6}, 0},
      {"alt changes nothing", {{In(3)}}, {{Qt::Key_Right, kAlt}}, {3}, 0},
      {"nothing selected: the arrows do nothing",
       {},
       {{Qt::Key_Right}, {Qt::Key_Left}, {Qt::Key_Down, kShift}},
       {},
       0},
  };
  // Each case is reset the same way as in the mouse cases, so cases stay independent.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    program.state.selection.Clear();
    program.state.AnchorNo = 0;
    window->Sel_Map_Erase();
    for (const MouseClick& click : c.clicks) Click(click.at, click.shift, click.button);
    for (const Keystroke& k : c.keys) Press(k.key, k.shift);
    EXPECT_EQ(Selected(), c.selection);
    EXPECT_EQ(program.state.AnchorNo, c.anchor);
    EXPECT_EQ(FramesDiffer(), "");
  }
}

TEST_F(GridSheetTest, ArrowKeysDoNothingAfterEveryPictureWasDeleted) {
  // Picture 1 is clicked plainly and the other eleven with Ctrl, which selects all twelve.
  for (int n = 1; n <= 12; ++n) Click(In(n), n == 1 ? kNoKey : kCtrl);
  // The answer is queued before Delete so the confirmation gets a yes.
  services.QueueAnswer(kAnswerYes);
  Press(Qt::Key_Delete);
  ASSERT_EQ(program.state.catalogue.Count(), 0);
  // With no pictures left the selection holds a lone 0, which the arrows, plain or with Shift,
  // must leave as it is.
  ASSERT_EQ(Selected(), (Numbers{0}));
  for (const Qt::Key key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down}) {
    Press(key);
    Press(key, kShift);
  }
  EXPECT_EQ(Selected(), (Numbers{0}));
  EXPECT_EQ(program.state.AnchorNo, 0);
}

// What the commands asked for since `since`: file dialogs by title, message boxes by text
// and title.
struct AskedSoFar {
  // Counts taken at one moment; AskedSince lists only what came after them, file dialogs first and
  // then messages, so the order between the two kinds is not kept.
  size_t opens = 0;
  size_t messages = 0;
};

AskedSoFar Asked(const ScriptedServices& services) { return {services.OpenRequests().size(), services.Messages().size()}; }

std::vector<std::string> AskedSince(const ScriptedServices& services, AskedSoFar since) {
  std::vector<std::string> asked;
  for (size_t i = since.opens; i < services.OpenRequests().size(); ++i) {
    asked.push_back("open " + services.OpenRequests()[i].title);
  }
  for (size_t i = since.messages; i < services.Messages().size(); ++i) {
    asked.push_back(services.Messages()[i].text + " / " + services.Messages()[i].title);
  }
  return asked;
}

// Insert alone asks for the add dialog, and Insert with any modifier asks for the insert dialog.
// Return and Enter ask for the change dialog, and Delete asks for a confirmation. Space, A and
// Shift+Escape ask nothing here.
TEST_F(GridSheetTest, KeysRunTheEditCommands) {
  struct Case {
    Qt::Key key;
    int shift;
    std::vector<std::string> asked;
  };
  // Every dialog is cancelled and every question answered no, so nothing changes.
  const Case cases[] = {
      {Qt::Key_Insert, kNoKey, {"open 追加画像ファイル設定"}},
      {Qt::Key_Insert, kShift, {"open 挿入画像ファイル設定"}},
      {Qt::Key_Insert, kCtrl, {"open 挿入画像ファイル設定"}},
      {Qt::Key_Insert, kAlt, {"open 挿入画像ファイル設定"}},
      {Qt::Key_Return, kNoKey, {"open 変更画像ファイル設定"}},
      {Qt::Key_Enter, kNoKey, {"open 変更画像ファイル設定"}},
      {Qt::Key_Delete, kNoKey, {"現在選択されている画像を削除します。よろしいですか？ / 画像削除確認"}},
      {Qt::Key_Space, kNoKey, {}},
      {Qt::Key_A, kNoKey, {}},
      {Qt::Key_Escape, kShift, {}},
  };
  // One selection is made before all the keys; each key must leave all 12 pictures and picture 4
  // alone selected.
  Click(In(4));
  for (const Case& c : cases) {
    SCOPED_TRACE(QKeySequence(c.key).toString().toStdString() + " with shift state " + std::to_string(c.shift));
    const AskedSoFar before = Asked(services);
    Press(c.key, c.shift);
    EXPECT_EQ(AskedSince(services, before), c.asked);
    EXPECT_EQ(program.state.catalogue.Count(), 12);
    EXPECT_EQ(Selected(), (Numbers{4}));
  }
}

TEST_F(SheetViewTest, SpaceAndDoubleClickShowTheSelectedPicturesInformation) {
  struct Case {
    const char* what;
    std::vector<QRect> pictures;
    bool space;  // else a double click at (5, 5)
    std::vector<std::string> asked;
    bool shown;  // the information grid of the selected pictures opened
  };
  // Two 4 x 4 pictures at x 0 and x 10: (5, 5) falls in the gap between them and (11, 1) inside
  // the second.
  const std::vector<QRect> two_pictures = {{0, 0, 4, 4}, {10, 0, 4, 4}};
  const Case cases[] = {
      {"space without pictures", {}, true, {"画像がないので表示できません！ / 表示エラー"}, false},
      {"double click without pictures", {}, false, {"画像がないので表示できません！ / 表示エラー"}, false},
      {"space with nothing selected", two_pictures, true, {"画像を選択して下さい！ / 画像選択エラー"}, false},
      {"double click on a gap with nothing selected", two_pictures, false, {"画像を選択して下さい！ / 画像選択エラー"},
       false},
      // The first click of a double click has selected the picture.
      {"double click on a picture", {{0, 0, 8, 8}}, false, {}, true},
      {"space with a picture selected", two_pictures, true, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    program.state.catalogue.Clear();
    program.state.selection.Clear();
    ShowSheet({100, 20}, c.pictures);
    // Space needs a selection made first, while a double click makes its own with its first click.
    if (c.space && c.shown) Click({11, 1});
    const AskedSoFar before = Asked(services);
    const size_t windows = services.ModalWindows().size();
    // Cleared so that the check below sees the mode set by this action.
    program.state.DialogMode.clear();
    if (c.space) {
      Press(Qt::Key_Space);
    } else {
      // A double click as widgets receive it: a press, then the second press as a double click.
      Click({5, 5});
      QTest::mouseDClick(window->picMain, Qt::LeftButton, {}, {5, 5});
    }
    EXPECT_EQ(AskedSince(services, before), c.asked);
    // The information grid shows up as one more modal window, named frmDisp.
    ASSERT_EQ(services.ModalWindows().size(), windows + (c.shown ? 1 : 0));
    if (c.shown) {
      EXPECT_EQ(services.ModalWindows().back(), "frmDisp");
      EXPECT_EQ(program.state.DialogMode, "S");
    }
  }
}

// A sheet of 1200 x 900 in the view of 500 x 300: the bars go to 700 and 600.
class ScrolledSheetTest : public SheetViewTest {
 protected:
  void SetUp() override {
    SheetViewTest::SetUp();
    // Picture 4, 400 high, cannot fit the 300-high view, and picture 3 at (800, 700) lies past
    // both scroll ranges.
    ShowSheet({1200, 900}, {{100, 50, 100, 100},
                            {600, 0, 100, 100},
                            {800, 700, 100, 100},
                            {250, 100, 100, 400},  // taller than the view
                            {100, 500, 100, 100}});
    ASSERT_EQ(window->hscMain->maximum(), 700);
    ASSERT_EQ(window->vscMain->maximum(), 600);
  }
};

TEST_F(ScrolledSheetTest, SelectingScrollsThePictureIntoView) {
  struct Case {
    const char* what;
    QPoint from;
    int32_t picture;
    QPoint to;
  };
  // A picture out of view on one axis scrolls so that its left or top edge meets the view's,
  // clamped to the range: picture 2 at x 600 gives 600, and picture 3 at (800, 700) gives only
  // (700, 600). From (200, 0), picture 4's x span of 250 to 349 already shows, so only y moves, to
  // its top at 100.
  const Case cases[] = {
      {"fully visible", {0, 0}, 1, {0, 0}},
      {"fully visible further on", {50, 20}, 1, {50, 20}},
      {"right of the view", {0, 0}, 2, {600, 0}},
      {"beyond the scroll range", {0, 0}, 3, {700, 600}},
      {"partly left and taller than the view", {300, 150}, 4, {250, 100}},
      {"taller than the view, each direction on its own", {200, 0}, 4, {200, 100}},
      {"below the view", {0, 0}, 5, {0, 500}},
      {"partly above the view", {50, 520}, 5, {50, 500}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScrollTo(c.from);
    ClickPicture(c.picture);
    EXPECT_EQ(ScrollPosition(), c.to);
    // The sheet widget sits at minus the scroll position.
    EXPECT_EQ(window->picMain->pos(), -c.to);
  }
}

TEST_F(ScrolledSheetTest, WhatSelectsNothingScrollsTheCurrentPictureBack) {
  struct Case {
    const char* what;
    std::function<void()> act;
  };
  const Case cases[] = {
      {"a click into a gap", [this] { Click({1000, 100}); }},
      {"down on the bottom row", [this] { Press(Qt::Key_Down); }},
      {"alt click on another picture", [this] { ClickPicture(1, kAlt); }},
      {"shift and ctrl click on another picture", [this] { ClickPicture(1, kShift | kCtrl); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Picture 3 clamps the scroll to (700, 600); after scrolling away, an action that selects
    // nothing new must bring it back.
    ClickPicture(3);
    ScrollTo({0, 0});
    c.act();
    EXPECT_EQ(Selected(), (Numbers{3}));
    EXPECT_EQ(ScrollPosition(), QPoint(700, 600));
  }
}

TEST_F(ScrolledSheetTest, CtrlClickRemovingAPictureScrollsToItAndErasesOnlyItsFrame) {
  ClickPicture(1);
  ClickPicture(2, kCtrl);
  ScrollTo({0, 0});
  // Removing picture 2 still scrolls to it, so its erased frame is in view at x 600, y 0.
  ClickPicture(2, kCtrl);
  EXPECT_EQ(Selected(), (Numbers{1}));
  EXPECT_EQ(ScrollPosition(), QPoint(600, 0));
  EXPECT_EQ(FramesDiffer(), "");
}

TEST_F(ScrolledSheetTest, DraggingABoxMovesTheSheetOnceWhenReleased) {
  for (QScrollBar* bar : {window->hscMain, window->vscMain}) {
    // While the slider is held the sheet stays put; only the release moves it, once, so both bars
    // end at 400.
    const QPoint before = window->picMain->pos();
    bar->setSliderDown(true);
    bar->setSliderPosition(300);
    bar->setSliderPosition(400);
    EXPECT_EQ(window->picMain->pos(), before);
    bar->setSliderDown(false);
  }
  EXPECT_EQ(window->picMain->pos(), QPoint(-400, -400));
}

TEST_F(SheetViewTest, SheetsLargerThan32767PixelsScrollOverTheirWholeRange) {
  struct Case {
    QSize sheet;
    QRect picture;
    int h_maximum, v_maximum;
    QPoint to;
  };
  const Case cases[] = {
      {{100, 40000}, {0, 39500, 100, 100}, 0, 39700, {0, 39500}},
      {{40000, 100}, {39800, 0, 100, 100}, 39500, 0, {39500, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sheet.width() << " x " << c.sheet.height());
    program.state.catalogue.Clear();
    program.state.selection.Clear();
    ShowSheet(c.sheet, {c.picture});
    EXPECT_EQ(window->hscMain->maximum(), c.h_maximum);
    EXPECT_EQ(window->vscMain->maximum(), c.v_maximum);
    ClickPicture(1);
    EXPECT_EQ(ScrollPosition(), c.to);
    EXPECT_EQ(window->picMain->pos(), -c.to);
  }
}

// Presses `key` where the keyboard focus is, as a user's key goes.
void PressWhereTheFocusIs(Qt::Key key) {
  // The key goes to whatever widget holds the focus, so the test fails when no widget does,
  // instead of forcing the key onto picMain.
  QWidget* focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr);
  QTest::keyClick(focus, key);
}

TEST_F(SheetViewTest, AnEmptySheetTakesTheKeysAsAnyOtherDoes) {
  // New with the picture dialog cancelled leaves a sheet 0 pixels high, which is given the focus.
  ShowEmptySheet(200);
  window->picMain->setFocus();
  AskedSoFar before = Asked(services);
  PressWhereTheFocusIs(Qt::Key_Insert);
  EXPECT_EQ(AskedSince(services, before), (std::vector<std::string>{"open 追加画像ファイル設定"}));

  // A click beside the sheet, once the focus has gone, gives it back to the sheet.
  QApplication::focusWidget()->clearFocus();
  // (300, 100) lies beside the sheet, which is 200 wide and 0 high, in the window's background.
  QTest::mouseClick(window->centralWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 100));
  before = Asked(services);
  PressWhereTheFocusIs(Qt::Key_Insert);
  EXPECT_EQ(AskedSince(services, before), (std::vector<std::string>{"open 追加画像ファイル設定"}));
}

TEST_F(SheetViewTest, TheTitleScreenTakesNoKeys) {
  // No sheet is shown yet; if no widget takes the focus no key is sent, and no dialog can open
  // either way.
  QTest::mouseClick(window->centralWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 100));
  if (QWidget* focus = QApplication::focusWidget()) QTest::keyClick(focus, Qt::Key_Insert);
  EXPECT_TRUE(services.OpenRequests().empty());
}

TEST_F(SheetViewTest, TheWheelScrollsTheSheetThroughTheScrollBars) {
  // A view of 500 x 300 over a sheet of 2000 x 1500: the bars step by a tenth of the view, and a
  // notch of the wheel is three steps.
  ShowSheet({2000, 1500}, {{0, 0, 10, 10}});
  // 500 / 10 × 3 = 150 across and 300 / 10 × 3 = 90 down per notch.
  const int across = 3 * window->hscMain->singleStep();
  const int down = 3 * window->vscMain->singleStep();
  ASSERT_EQ(down, 90);
  struct Case {
    const char* what;
    QPoint angle;
    Qt::KeyboardModifiers modifiers;
    QPoint position;  // of the scroll bars afterwards
  };
  // Positions add up through the cases: 90, then 270, then back to 180. Shift and the sideways
  // wheel each add 150 across, and two half notches of -60 make one step of 90.
  const Case cases[] = {
      {"up at the top stays", {0, 120}, Qt::NoModifier, {0, 0}},
      {"down one notch", {0, -120}, Qt::NoModifier, {0, down}},
      {"down two notches at once", {0, -240}, Qt::NoModifier, {0, 3 * down}},
      {"up one notch", {0, 120}, Qt::NoModifier, {0, 2 * down}},
      {"shift scrolls across", {0, -120}, Qt::ShiftModifier, {across, 2 * down}},
      {"a sideways wheel scrolls across", {-120, 0}, Qt::NoModifier, {2 * across, 2 * down}},
      {"half a notch waits for the other half", {0, -60}, Qt::NoModifier, {2 * across, 2 * down}},
      {"the other half", {0, -60}, Qt::NoModifier, {2 * across, 3 * down}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Wheel(window->picMain, c.angle, c.modifiers);
    EXPECT_EQ(ScrollPosition(), c.position);
    // The sheet's Left and Top follow the bars with the opposite sign.
    EXPECT_EQ(QPoint(program.sheet.picMain.Left(), program.sheet.picMain.Top()), -c.position);
  }
  // Over the window's background beside the sheet as over the sheet.
  Wheel(window->centralWidget(), {0, -120});
  // A notch over the background moves down from 270 to 360, just as over the sheet.
  EXPECT_EQ(ScrollPosition(), QPoint(2 * across, 4 * down));
}

// ---- Zoom ----

// The zoomed sheet's pixels as the view shows them at factor `zoom` scrolled to `scroll`: each
// sheet pixel a square of screen pixels, each selected picture's frame one screen pixel wide
// on the outermost screen pixels of its zoomed rectangle.
QImage ZoomedReference(const Image& clean, const Program& program, int zoom, QPoint scroll, QSize view) {
  QImage expected(view, QImage::Format_RGB32);
  expected.fill(Qt::black);
  // Only the far edges are checked, because the scroll is never negative.
  const auto in_sheet = [&](int sx, int sy) { return sx < clean.width * zoom && sy < clean.height * zoom; };
  for (int y = 0; y < view.height(); ++y) {
    for (int x = 0; x < view.width(); ++x) {
      const int sx = x + scroll.x();
      const int sy = y + scroll.y();
      // Each screen pixel shows the sheet pixel at sx / zoom; at zoom 3 scrolled by 7, view column
      // 0 is sheet column 2, which shows for only two screen columns.
      if (in_sheet(sx, sy)) expected.setPixel(x, y, ToQColor(clean.At(sx / zoom, sy / zoom)).rgb());
    }
  }
  const QRgb frame = ToQColor(program.state.settings.Pic_Sel_Color).rgb();
  for (const int32_t n : program.state.selection.numbers()) {
    const ImageRecord& r = program.state.catalogue[n];
    // The frame's rectangle in view coordinates: picture 9 at zoom 4 scrolled to (299, 59) lies at
    // (181, 61), 160 x 120, and its outermost screen pixels are coloured, clipped to the view.
    const QRect zoomed(r.X * zoom - scroll.x(), r.Y * zoom - scroll.y(), r.Width * zoom, r.Height * zoom);
    for (int x = zoomed.left(); x <= zoomed.right(); ++x) {
      for (const int y : {zoomed.top(), zoomed.bottom()}) {
        if (expected.rect().contains(x, y)) expected.setPixel(x, y, frame);
      }
    }
    for (int y = zoomed.top(); y <= zoomed.bottom(); ++y) {
      for (const int x : {zoomed.left(), zoomed.right()}) {
        if (expected.rect().contains(x, y)) expected.setPixel(x, y, frame);
      }
    }
  }
  return expected;
}

class ZoomedSheetTest : public GridSheetTest {
 protected:
  void ZoomTo(int factor) {
    // Starts from factor 1 and steps up; the assert fails if factor is not one of the steps.
    window->ZoomToActualSize();
    while (window->Zoom() < factor) window->ZoomIn();
    ASSERT_EQ(window->Zoom(), factor);
  }
  // A click at `at`, a place in the view.
  void ClickInView(QPoint at, int shift = kNoKey) { Click(window->picMain->mapFrom(window->centralWidget(), at), shift); }
  QImage ShownView() const {
    const QSize view(program.state.ViewWidth, program.state.ViewHeight);
    // Grabbed as RGB32 so it compares pixel for pixel with ZoomedReference.
    return window->centralWidget()->grab(QRect(QPoint(0, 0), view)).toImage().convertToFormat(QImage::Format_RGB32);
  }
  QImage Reference(int zoom) const {
    return ZoomedReference(clean, program, zoom, ScrollPosition(), {program.state.ViewWidth, program.state.ViewHeight});
  }
};

// Where the sheet lies in the view, only its pixels count.
QImage SheetPartOf(QImage shown, const QImage& reference) {
  for (int y = 0; y < shown.height(); ++y) {
    for (int x = 0; x < shown.width(); ++x) {
      // Black in the reference marks view pixels beyond the sheet; they are blacked out in the
      // shown image too, so only the sheet's part counts.
      if (reference.pixel(x, y) == qRgb(0, 0, 0)) shown.setPixel(x, y, qRgb(0, 0, 0));
    }
  }
  return shown;
}

TEST_F(ZoomedSheetTest, AClickSelectsThePictureUnderItAtEveryFactor) {
  struct Case {
    int zoom;
    QPoint scroll;
    QPoint at;        // in the view
    int32_t picture;  // selected afterwards; 12 when the click hit a gap
  };
  // The view point plus the scroll, divided by the zoom, gives the sheet pixel. At 2x, (79, 59) is
  // (39, 29), picture 1's last pixel, and (80, 40) is (40, 20), the gap under picture 2. At 6x
  // scrolled to (700, 240), (10, 10) is (118, 41) in picture 8.
  const Case cases[] = {
      {1, {0, 0}, {20, 10}, 1},       {1, {0, 0}, {60, 25}, 12},      {2, {0, 0}, {79, 59}, 1},
      {2, {0, 0}, {80, 39}, 2},       {2, {0, 0}, {80, 40}, 12},      {3, {0, 0}, {120, 90}, 7},
      {3, {0, 0}, {119, 89}, 1},      {4, {300, 60}, {0, 0}, 2},      {4, {300, 60}, {499, 299}, 12},
      {6, {700, 240}, {10, 10}, 8},   {8, {1000, 400}, {5, 3}, 9},    {8, {1000, 400}, {120, 200}, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.zoom << "x at " << c.at.x() << ", " << c.at.y());
    ZoomTo(c.zoom);
    // Picture 12 is clicked first, so a gap click, which selects nothing, leaves 12.
    ClickPicture(12);
    ScrollTo(c.scroll);
    ASSERT_EQ(ScrollPosition(), c.scroll);
    ClickInView(c.at);
    EXPECT_EQ(Selected(), Numbers{c.picture});
  }
  // Shift and Ctrl clicks take the picture under the pointer as well.
  ZoomTo(4);
  ScrollTo({0, 0});
  ClickInView({10, 10});
  // At 4x a picture is 160 screen pixels wide: (325, 10) is sheet x 81, in picture 3, and (165,
  // 10) is in picture 2.
  ClickInView({2 * 160 + 5, 10}, kShift);
  EXPECT_EQ(Selected(), (Numbers{1, 2, 3}));
  ClickInView({160 + 5, 10}, kCtrl);
  EXPECT_EQ(Selected(), (Numbers{1, 3}));
}

TEST_F(ZoomedSheetTest, TheViewShowsSquarePixelsAndFramesOneScreenPixelWide) {
  // Pictures 7 and 3 are framed, one on each of the first two rows.
  ClickPicture(7);
  ClickPicture(3, kCtrl);
  struct Case {
    int zoom;
    QPoint scroll;
  };
  // Scrolled by amounts that cut the first pixels shown part way.
  const Case cases[] = {{1, {0, 0}}, {2, {0, 0}}, {3, {7, 0}}, {4, {299, 59}}, {6, {1, 2}}, {8, {1099, 419}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zoom);
    ZoomTo(c.zoom);
    ScrollTo(c.scroll);
    ASSERT_EQ(ScrollPosition(), c.scroll);
    const QImage reference = Reference(c.zoom);
    EXPECT_TRUE(SheetPartOf(ShownView(), reference) == reference);
  }
}

TEST_F(ZoomedSheetTest, TheScrollBarsSpanTheZoomedSheet) {
  // The sheet of 200 x 90 in the view of 500 x 300.
  struct Case {
    int zoom;
    bool across, down;
    int h_maximum, v_maximum;
  };
  // The zoomed sheet against the view: 3x gives 600 x 270, wider only, with maximum 100. 4x gives
  // 800 x 360, with maxima 300 and 60, and 8x gives 1600 x 720, with maxima 1100 and 420.
  const Case cases[] = {{1, false, false, 0, 0}, {2, false, false, 0, 0},  {3, true, false, 100, 0},
                        {4, true, true, 300, 60}, {6, true, true, 700, 240}, {8, true, true, 1100, 420}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zoom);
    ZoomTo(c.zoom);
    EXPECT_EQ(window->hscMain->isEnabled(), c.across);
    EXPECT_EQ(window->vscMain->isEnabled(), c.down);
    EXPECT_EQ(window->hscMain->maximum(), c.h_maximum);
    EXPECT_EQ(window->vscMain->maximum(), c.v_maximum);
    if (c.across) {
      // The steps stay a tenth of the view, 50 and 30, at every factor.
      EXPECT_EQ(window->hscMain->singleStep(), 50);
    }
    if (c.down) {
      EXPECT_EQ(window->vscMain->singleStep(), 30);
    }
    EXPECT_EQ(window->picMain->size(), QSize(200 * c.zoom, 90 * c.zoom));
  }
}

TEST_F(ZoomedSheetTest, SelectingScrollsTheZoomedPictureIntoView) {
  ZoomTo(8);
  ClickPicture(1);
  EXPECT_EQ(ScrollPosition(), QPoint(0, 0));
  // Picture 5 lies at 1280 to 1599 across, past the range's end of 1100.
  for (int i = 0; i < 4; ++i) Press(Qt::Key_Right);
  EXPECT_EQ(Selected(), Numbers{5});
  // Picture 5 starts at 1280, so the scroll clamps at the range's end, 1100.
  EXPECT_EQ(ScrollPosition(), QPoint(1100, 0));
  // Picture 10 lies at 240 to 479 down.
  Press(Qt::Key_Down);
  EXPECT_EQ(Selected(), Numbers{10});
  // Picture 10's top, 240, is within the range of 420, so the scroll goes there exactly.
  EXPECT_EQ(ScrollPosition(), QPoint(1100, 240));
}

TEST_F(SheetViewTest, CtrlAndTheWheelZoomAroundThePointer) {
  ShowSheet({2000, 1500}, {{0, 0, 10, 10}});
  ScrollTo({333, 217});
  const QPointF pointer(123.5, 77.25);  // in the view
  // The sheet pixel that must stay under the pointer is the scroll plus the whole part of the
  // pointer, at factor 1.
  const QPoint sheet_pixel(333 + 123, 217 + 77);
  const auto under_pointer = [&] {
    const int zoom = window->Zoom();
    return QPoint((123 + window->hscMain->value()) / zoom, (77 + window->vscMain->value()) / zoom);
  };
  // Each notch steps one factor along 1, 2, 3, 4, 6, 8: two notches from 2 give 4, a notch at 8
  // stays at 8, and four back from 6 reach 1.
  const std::vector<std::pair<int, int>> notches_and_factors = {{1, 2}, {2, 4}, {1, 6}, {1, 8}, {1, 8}, {-1, 6}, {-4, 1}};
  for (const auto& [notches, factor] : notches_and_factors) {
    Wheel(window->picMain, {0, 120 * notches}, Qt::ControlModifier, window->picMain->mapFrom(window->centralWidget(), pointer));
    EXPECT_EQ(window->Zoom(), factor);
    // Each factor keeps the same sheet pixel, (456, 294), under the pointer.
    EXPECT_EQ(under_pointer(), sheet_pixel) << factor;
  }
  // Over the window's background beside a narrow sheet as well.
  ShowSheet({100, 1500}, {{0, 0, 10, 10}});
  // (300, 100) lies right of the 100-wide sheet, and Ctrl with the wheel still zooms from 1 to 2
  // there.
  Wheel(window->centralWidget(), {0, 120}, Qt::ControlModifier, QPointF(300, 100));
  EXPECT_EQ(window->Zoom(), 2);
}

TEST_F(ZoomedSheetTest, TheZoomKeysAndTheViewMenuStepThroughTheFactorsShownInTheTitle) {
  const QString title = window->windowTitle();
  struct Case {
    std::function<void()> act;
    int zoom;
  };
  // Items 0, 1 and 2 of mnuView act as zoom in, zoom out and actual size in the cases below.
  QAction* in = window->Menu().Item(QStringLiteral("mnuView"), 0);
  QAction* out = window->Menu().Item(QStringLiteral("mnuView"), 1);
  QAction* actual = window->Menu().Item(QStringLiteral("mnuView"), 2);
  // Ctrl with +, Ctrl+Shift with + and Ctrl with = all zoom in, and the factors stop at 8 and at
  // 1.
  const Case cases[] = {
      {[&] { Press(Qt::Key_Plus, kCtrl); }, 2},
      {[&] { Press(Qt::Key_Plus, kCtrl | kShift); }, 3},  // where + is a shifted key
      {[&] { Press(Qt::Key_Equal, kCtrl); }, 4},
      {[&] { in->trigger(); }, 6},
      {[&] { Press(Qt::Key_Plus, kCtrl); }, 8},
      {[&] { Press(Qt::Key_Plus, kCtrl); }, 8},
      {[&] { Press(Qt::Key_Minus, kCtrl); }, 6},
      {[&] { out->trigger(); }, 4},
      {[&] { Press(Qt::Key_0, kCtrl); }, 1},
      {[&] { Press(Qt::Key_Minus, kCtrl); }, 1},
      {[&] { in->trigger(); }, 2},
      {[&] { actual->trigger(); }, 1},
      {[&] { Press(Qt::Key_Plus); }, 1},  // without Ctrl nothing zooms
  };
  for (const Case& c : cases) {
    c.act();
    ASSERT_EQ(window->Zoom(), c.zoom);
    // The title gains the factor in percent, as " [300%]" at 3, and goes back to the plain title
    // at 1.
    EXPECT_EQ(window->windowTitle(), c.zoom == 1 ? title : title + QStringLiteral(" [%1%]").arg(c.zoom * 100));
  }
}

}  // namespace
}  // namespace moz
