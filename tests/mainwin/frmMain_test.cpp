/*
 * Tests the main window's start-up, layout, use of the settings store and shutdown, all on
 * scripted services that supply the screen, the settings memory, the messages and the
 * previous-instance check. The MainWindowTest fixture builds a Program and an frmMain on those
 * services. Start runs Form_Load, shows the window and waits until it is exposed. The other
 * helpers resize the client area, lay in a sheet filled with one colour, or append picture records
 * before a layout step runs. Tests that loop over cases build their own ScriptedServices for each
 * case, so every case starts from an empty memory. The store test runs twice on a real INI store
 * in a temporary folder.
 */
#include "mainwin/frmMain.h"

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTimer>
#include <QtTest/QTest>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/qt/qt_settings_store.h"
#include "platform/qt/window_place.h"
#include "platform/view_zoom.h"
#include "support/scripted_services.h"
#include "support/temp_dir.h"
#include "support/window_driver.h"

namespace moz {
namespace {

using test::ProcessEvents;
using test::ScriptedServices;

// 1000 x 800 pixels at 10 twips per pixel: the first-run window is 900 x 600 pixels.
constexpr ScreenMetrics kScreen{10000, 8000, 10, 10};

// Tests compare against this exact order: keys are read in it at start and written in it at close.
// The first two keys hold the window size in twips.
const std::vector<std::string> kTwelveKeys = {"Win_Size_W", "Win_Size_H", "Win_Back_Color", "Pic_Back_Color",
                                              "Read_Syu",   "Size_W",     "Size_H",         "Stretch",
                                              "Center",     "Mask",       "Mask_Back_Color", "Pic_Sel_Color"};

// The recent catalogues are kept after them, then the sheet view's zoom.
std::vector<std::string> TwelveKeysThenRecentFilesThenZoom() {
  // Twelve settings, then Recent_File_1 to Recent_File_8, then Zoom: 21 keys in all.
  std::vector<std::string> keys = kTwelveKeys;
  for (int n = 1; n <= 8; ++n) keys.push_back("Recent_File_" + std::to_string(n));
  keys.push_back("Zoom");
  return keys;
}

// Moves a grabbed Qt pixel into the program's Colour so it can be compared with Surface colours;
// alpha is dropped.
Colour ColourAt(const QImage& image, QPoint at) {
  const QRgb pixel = image.pixel(at);
  return Rgb(qRed(pixel), qGreen(pixel), qBlue(pixel));
}

// A program of its own and its main window on `services`, loaded and shown.
struct StartedProgram {
  // `main` takes `program` by reference, so `program` must be declared first. A failed load is
  // only recorded here, and the window is still shown.
  explicit StartedProgram(ScriptedServices& services) : program(services), main(program, services) {
    EXPECT_TRUE(main.Form_Load());
    main.show();
    ProcessEvents();
  }
  Program program;
  frmMain main;
};

// A program and its main window on scripted services.
class MainWindowTest : public ::testing::Test {
 protected:
  // The screen is set before any test body runs, so every Form_Load sees kScreen unless a test
  // sets another screen before Start, as the coarse-screen tests do.
  explicit MainWindowTest(SettingsStore* store = nullptr) : services(store) { services.SetScreen(kScreen); }

  // Start-up as the program runs it: load, then show.
  void Start() {
    window = std::make_unique<frmMain>(program, services);
    ASSERT_TRUE(window->Form_Load());
    window->show();
    // Waiting for exposure and then processing events lets the layout that showing triggers finish
    // before a test reads any geometry.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ProcessEvents();
  }

  void ResizeClient(QSize client) {
    // Frame and menu bar keep their size, so the outer size changes by the client difference. For
    // example, a client of 900 x 560 wanted at 640 x 400 resizes the window by (-260, -160). The
    // assertion fails if the window system clamps the size, such as below the minimum height.
    window->resize(window->size() + (client - window->ClientSize()));
    ProcessEvents();
    ASSERT_EQ(window->ClientSize(), client);
  }

  // Shows a sheet of `size` whose every pixel is `colour`, as a new catalogue does.
  void ShowSheet(QSize size, Colour colour) {
    // SheetWidth is set first because the sheet-shown layout keeps it instead of following the
    // view width.
    Surface& sheet = program.sheet.picMain;
    program.state.settings.SheetWidth = size.width();
    sheet.Resize(size.width(), size.height());
    sheet.FillAll(colour);
    // The snapshot and the handed-over dump give the layout and selection erasing a copy of the
    // plain sheet to work from.
    sheet.Snapshot();
    program.sheet.picMain_Dump.Resize(size.width(), size.height());
    program.sheet.picMain_Dump.HandOver(sheet);
    // Making the sheet visible before Form_Resize selects the sheet-shown layout instead of the
    // title screen's.
    sheet.SetVisible(true);
    window->Form_Resize();
  }

  // Only the position, size and in-sheet state are set: these are the fields that layout scrolling
  // and selection framing read.
  void AddPicture(int x, int y, int w, int h) {
    ImageRecord record;
    record.X = x;
    record.Y = y;
    record.Width = w;
    record.Height = h;
    record.State = kStateInSheet;
    program.state.catalogue.records().push_back(record);
  }

  // Declaration order matters: `program` is built from `services`, and `window` is declared last
  // so it is destroyed before the program it refers to.
  ScriptedServices services;
  Program program{services};
  std::unique_ptr<frmMain> window;
};

// Form_Load alone, without show, must already size the background to the client area.
TEST_F(MainWindowTest, BackgroundCoversTheClientAreaBeforeTheWindowIsShown) {
  window = std::make_unique<frmMain>(program, services);
  ASSERT_TRUE(window->Form_Load());
  // The title screen is painted on it before the first show.
  EXPECT_EQ(window->Background().Width(), window->ClientSize().width());
  EXPECT_EQ(window->Background().Height(), window->ClientSize().height());
  EXPECT_GT(window->ClientSize().width(), 0);
}

// kScreen is 1000 x 800 pixels, so the first-run window is 900 x 600, centred at (50, 100). The
// view is the client area less the 17-pixel scroll bars.
TEST_F(MainWindowTest, FirstRunOpensAtTheScreenLessItsMarginsCentred) {
  Start();
  EXPECT_EQ(window->OuterSize(), QSize(900, 600));
  EXPECT_EQ(window->frameGeometry().topLeft(), QPoint(50, 100));
  EXPECT_EQ(program.state.PixelTwipsX, 10);
  EXPECT_EQ(program.state.PixelTwipsY, 10);
  EXPECT_EQ(program.state.ViewWidth, window->ClientSize().width() - 17);
  EXPECT_EQ(program.state.ViewHeight, window->ClientSize().height() - 17);
  EXPECT_EQ(window->windowTitle(), "モザレット    【タイトル】");
}

TEST_F(MainWindowTest, FirstRunReadsTheTwelveKeysInOrderWithTheirDefaults) {
  Start();
  // The first two log entries are the defaults supplied when reading the window size: 900 pixels x
  // 10 twips = 9000 and 600 x 10 = 6000.
  EXPECT_EQ(services.Memory().KeysRead(), TwelveKeysThenRecentFilesThenZoom());
  // The window sizes are asked for with the screen's size less the margins.
  EXPECT_EQ(services.Memory().Log()[0].value, "9000");
  EXPECT_EQ(services.Memory().Log()[1].value, "6000");
  // Every setting keeps its default except SheetWidth, which on the title screen follows the view
  // width.
  SheetSettings expected;
  expected.SheetWidth = program.state.ViewWidth;
  EXPECT_EQ(program.state.settings, expected);
}

TEST_F(MainWindowTest, StartsOnTheTitleScreen) {
  Start();
  const ProgramState& state = program.state;
  EXPECT_EQ(state.LoadDone, kYes);
  // StartFolder is the current folder with one slash appended.
  EXPECT_EQ(state.StartFolder, std::filesystem::current_path().string() + "/");
  EXPECT_TRUE(services.RandomSeeded());
  EXPECT_TRUE(services.Messages().empty());

  EXPECT_FALSE(window->picMain->isVisible());
  // The sheet is hidden and zero pixels high, yet already as wide as SheetWidth.
  EXPECT_EQ(window->picMain->geometry(), QRect(0, 0, state.settings.SheetWidth, 0));
  EXPECT_TRUE(window->Timer1->isActive());
  EXPECT_EQ(window->Timer1->interval(), 1000);
  for (QScrollBar* bar : {window->hscMain, window->vscMain}) {
    EXPECT_FALSE(bar->isEnabled()) << bar->objectName().toStdString();
    EXPECT_EQ(bar->pageStep(), 100);
  }
  // Showing the window ran the first layout step.
  const QSize client = window->ClientSize();
  // Both bars are 17 pixels thick and stop short of each other, leaving a 17 x 17 corner at the
  // bottom right.
  EXPECT_EQ(window->vscMain->geometry(), QRect(client.width() - 17, 0, 17, client.height() - 17));
  EXPECT_EQ(window->hscMain->geometry(), QRect(0, client.height() - 17, client.width() - 17, 17));
  // The controls are known by their names.
  EXPECT_EQ(window->findChild<QScrollBar*>("hscMain"), window->hscMain);
  EXPECT_EQ(window->findChild<QWidget*>("picMain"), window->picMain);
  EXPECT_EQ(window->findChild<QTimer*>("Timer1"), window->Timer1);
  EXPECT_EQ(window->objectName(), "frmMain");
  EXPECT_EQ(program.view, window.get());

  // The client area shows the title screen painted on the window's background.
  const QPoint centre(client.width() / 2, client.height() / 2);
  // Grabbing the central widget captures what is actually painted. Grey 192 is the colour the
  // sheet-shown layout paints outside the sheet, so it must not appear here.
  const Colour shown = ColourAt(window->centralWidget()->grab().toImage(), centre);
  EXPECT_EQ(shown, window->Background().Point(centre.x(), centre.y()));
  EXPECT_NE(shown, Rgb(192, 192, 192));
}

TEST_F(MainWindowTest, FirstShutdownWritesAllTwelveKeysInOrderAndEnds) {
  Start();
  // The log is cleared so that only the writes made on shutdown are compared.
  services.Memory().ClearLog();
  window->close();
  // No Recent_File keys appear, because no catalogue has been opened or saved in this run.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Win_Size_W", "9000"}, {"Win_Size_H", "6000"},         {"Win_Back_Color", "8421504"},
      {"Pic_Back_Color", "0"}, {"Read_Syu", "0"},             {"Size_W", "80"},
      {"Size_H", "80"},        {"Stretch", "0"},              {"Center", "1"},
      {"Mask", "0"},           {"Mask_Back_Color", "16777215"}, {"Pic_Sel_Color", "255"},
      {"Zoom", "1"}};
  EXPECT_EQ(services.Memory().Writes(), expected);
  EXPECT_TRUE(services.ProgramEnded());
  EXPECT_FALSE(window->isVisible());
}

// Unreadable text falls back to the key's default. "wide" gives 9000 twips (900 pixels), 5000
// twips gives 500 pixels, "abc" gives 80, and a valid "1" is kept.
TEST_F(MainWindowTest, StoredTextThatIsNoNumberGivesTheKeysDefault) {
  services.Memory().Preset("Win_Size_W", "wide");
  services.Memory().Preset("Win_Size_H", "5000");
  services.Memory().Preset("Size_W", "abc");
  services.Memory().Preset("Mask", "1");
  Start();
  EXPECT_EQ(window->OuterSize(), QSize(900, 500));
  EXPECT_EQ(program.state.settings.Size_W, 80);
  EXPECT_EQ(program.state.settings.Mask, 1);
}

// A second copy shows one message, with style 48, and returns false before it reads the store.
// Closing it afterwards writes nothing either.
TEST_F(MainWindowTest, SecondCopyIsRefusedWithoutTouchingTheStore) {
  services.SetPreviousInstance(true);
  window = std::make_unique<frmMain>(program, services);
  EXPECT_FALSE(window->Form_Load());
  EXPECT_EQ(services.Messages(),
            (std::vector<ScriptedServices::Message>{{"「モザレット」は既に起動されています！", 48, "二重起動"}}));
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(program.state.LoadDone, kNo);
  window->close();
  EXPECT_TRUE(services.Memory().Log().empty());
}

// The title screen's caption shows no factor: nothing is zoomed there.
TEST_F(MainWindowTest, TheZoomIsStoredAfterTheTwelveKeysAndReadAtTheNextStart) {
  struct Case {
    const char* stored;
    int zoom;
  };
  // The cases show that 4, 8, 1 and 2 ("2.0") are kept, while 5, 16, -2 and text that is not a
  // number fall back to 1.
  const Case cases[] = {{"4", 4}, {"8", 8}, {"1", 1}, {"5", 1}, {"16", 1}, {"-2", 1}, {"big", 1}, {"2.0", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    ScriptedServices run;
    run.SetScreen(kScreen);
    run.Memory().Preset("Zoom", c.stored);
    Program program_run(run);
    frmMain main(program_run, run);
    ASSERT_TRUE(main.Form_Load());
    EXPECT_EQ(main.Zoom(), c.zoom);
    EXPECT_EQ(main.windowTitle(), "モザレット    【タイトル】");
    // Zooming in on the title screen changes the stored factor but not the caption. The last write
    // on close is Zoom at ZoomedIn of the factor read.
    main.ZoomIn();
    EXPECT_EQ(main.windowTitle(), "モザレット    【タイトル】");
    main.close();
    EXPECT_EQ(run.Memory().Writes().back(), (std::pair<std::string, std::string>{"Zoom", std::to_string(ZoomedIn(c.zoom))}));
  }
}

TEST_F(MainWindowTest, SecondCopyStartedWithACatalogueHandsItToTheRunningOne) {
  struct Case {
    const char* name;
    std::string catalogue;
    bool taken;
    bool message;
  };
  // Cases are a name, the catalogue given, whether the running copy takes it, and whether a
  // message is expected.
  const std::vector<Case> cases = {
      {"taken: ends quietly", "/s/hero.Gat", true, false},
      {"not taken: the message", "/s/hero.Gat", false, true},
      {"no catalogue: the message", "", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedServices second;
    second.SetPreviousInstance(true);
    second.SetRunningCopyTakes(c.taken);
    Program second_program(second);
    frmMain second_window(second_program, second);
    EXPECT_FALSE(second_window.Form_Load(c.catalogue));
    // Only a non-empty catalogue is handed to the running copy. An empty one hands nothing.
    EXPECT_EQ(second.HandedToRunningCopy(), c.catalogue.empty() ? std::vector<std::string>{} : std::vector{c.catalogue});
    // A message appears when the hand-off is not taken or there is nothing to hand over. Either
    // way the copy does not start and writes no settings.
    EXPECT_EQ(second.Messages().size(), c.message ? 1u : 0u);
    EXPECT_FALSE(second_window.isVisible());
    EXPECT_TRUE(second.Memory().Log().empty());
  }
}

TEST_F(MainWindowTest, WindowSizesConvertBetweenTwipsAndPixels) {
  struct Case {
    int twips_per_pixel;
    std::string stored_w, stored_h;
    QSize outer;
    std::string written_w, written_h;
  };
  // Twips are divided by the scale and rounded to the nearest pixel. At 15, 9590 / 15 = 639.33
  // gives 639 and is written back as 9585, while 6310 / 15 = 420.67 gives 421 and is written as
  // 6315. At 12, 9585 / 12 = 798.75 gives 799 and is written as 9588.
  const Case cases[] = {
      {15, "9585", "6300", {639, 420}, "9585", "6300"},
      {15, "9590", "6310", {639, 421}, "9585", "6315"},  // to the nearest pixel
      {12, "9585", "6300", {799, 525}, "9588", "6300"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.twips_per_pixel << " twips per pixel, " << c.stored_w);
    ScriptedServices run;
    // Each screen is 1200 x 900 pixels at the case's scale, so every stored size fits without
    // being shrunk.
    run.SetScreen({1200 * c.twips_per_pixel, 900 * c.twips_per_pixel, c.twips_per_pixel, c.twips_per_pixel});
    run.Memory().Preset("Win_Size_W", c.stored_w);
    run.Memory().Preset("Win_Size_H", c.stored_h);
    Program program_run(run);
    frmMain main(program_run, run);
    ASSERT_TRUE(main.Form_Load());
    main.show();
    EXPECT_EQ(main.OuterSize(), c.outer);
    main.close();
    EXPECT_EQ(run.Memory().Value("Win_Size_W"), c.written_w);
    EXPECT_EQ(run.Memory().Value("Win_Size_H"), c.written_h);
  }
}

// A size stored on a larger screen, at another scale factor, or grown at an earlier start comes
// up fitted into the screen's available area, title bar and scroll bars on it, and is kept so.
TEST_F(MainWindowTest, AStoredSizeLargerThanTheScreenComesUpFittedIntoIt) {
  struct Case {
    const char* what;
    ScreenMetrics screen;
    std::string stored_w, stored_h;
    QSize outer;
    QPoint top_left;
  };
  // Twice the screen (2000 x 1500 pixels) fits to 1000 x 800. A top panel leaves 1000 x 770
  // starting at y 30. 12030 / 15 = 802 wide on an 800-pixel screen gives 800 x 500. A full-height
  // window over a dock shrinks to 760 high and is centred at x 50.
  const Case cases[] = {
      {"twice the screen", {10000, 8000, 10, 10}, "20000", "15000", {1000, 800}, {0, 0}},
      {"a panel along the top", {10000, 8000, 10, 10, 0, 30, 1000, 770}, "20000", "15000", {1000, 770}, {0, 30}},
      {"stored at half the scale factor", {12000, 7500, 15, 15}, "12030", "7875", {800, 500}, {0, 0}},
      {"as high as the screen, less a dock", {10000, 8000, 10, 10, 0, 0, 1000, 760}, "9000", "8000", {900, 760}, {50, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedServices run;
    run.SetScreen(c.screen);
    run.Memory().Preset("Win_Size_W", c.stored_w);
    run.Memory().Preset("Win_Size_H", c.stored_h);
    StartedProgram started(run);
    EXPECT_EQ(started.main.OuterSize(), c.outer);
    EXPECT_EQ(started.main.pos(), c.top_left);
    started.main.close();
    // Only the width is checked: it is written back as the fitted pixels times the twips per
    // pixel.
    EXPECT_EQ(run.Memory().Value("Win_Size_W"), std::to_string(c.outer.width() * c.screen.twips_per_pixel_x));
  }
}

// The window with its frame as the window system tells the frame: the inside and the frame told
// about it, or where none is told, the inside's size where the platform put the window.
QRect FrameRect(const QWidget& window) {
  const QMargins told = FrameMargins(window);
  // FrameMargins returns null margins when the window system has told no frame. The window's own
  // position and size are then used as its frame.
  return told.isNull() ? QRect(window.pos(), window.size()) : window.geometry().marginsAdded(told);
}

// The window system may tell the frame late, tell one that cannot be (X11 window managers
// report margins below 0 while the frame is not yet real), or never tell it. The window then
// still opens at the stored size, its frame whole on the screen also when the size stored is the
// screen's (as a maximised window leaves it), and start after start it keeps that size.
TEST_F(MainWindowTest, TheStoredSizeStaysWheneverTheFrameIsToldAndWhateverItSays) {
  // Frame margins of 4 pixels at the sides and bottom and 24 at the top, as if a title bar.
  const QMargins frame(4, 24, 4, 4);
  // Negative margins almost as large as the window itself, which no real frame can have.
  const auto bogus = [](const QWidget& w) { return QMargins(-(w.width() - 1), -(w.height() - 1), -(w.width() - 1), -(w.height() - 1)); };
  struct Report {
    const char* what;
    FrameReport report;
  };
  const Report reports[] = {
      {"known at once", [frame](const QWidget&) { return frame; }},
      {"known once shown", [frame](const QWidget& w) { return w.isVisible() ? frame : QMargins(); }},
      {"bogus until shown", [frame, bogus](const QWidget& w) { return w.isVisible() ? frame : bogus(w); }},
      {"always bogus", bogus},
      {"never told", [](const QWidget&) { return QMargins(); }},
  };
  struct Stored {
    const char* w;
    const char* h;
    QRect outer;
  };
  // 9000 x 6000 twips must come up as 900 x 600 centred at (50, 100). The full-screen size 10000 x
  // 8000 must fill the screen from (0, 0).
  const Stored sizes[] = {{"9000", "6000", {50, 100, 900, 600}}, {"10000", "8000", {0, 0, 1000, 800}}};
  for (const Stored& stored : sizes) {
    for (const Report& r : reports) {
      SCOPED_TRACE(testing::Message() << r.what << ", stored " << stored.w << " x " << stored.h);
      // The frame report is global, so it is set for each case and cleared once the loop ends.
      SetFrameReport(r.report);
      ScriptedServices run;
      run.SetScreen(kScreen);
      run.Memory().Preset("Win_Size_W", stored.w);
      run.Memory().Preset("Win_Size_H", stored.h);
      // Three starts on one memory: each reads what the previous one wrote on closing, so any
      // drift would build up and show.
      for (int start = 1; start <= 3; ++start) {
        SCOPED_TRACE(testing::Message() << "start " << start);
        StartedProgram started(run);
        EXPECT_EQ(started.main.OuterSize(), stored.outer.size());
        EXPECT_EQ(FrameRect(started.main), stored.outer);
        started.main.close();
        EXPECT_EQ(run.Memory().Value("Win_Size_W"), stored.w);
        EXPECT_EQ(run.Memory().Value("Win_Size_H"), stored.h);
      }
    }
  }
  // Clears the report so later tests see no scripted frame.
  SetFrameReport({});
}

TEST_F(MainWindowTest, WindowCannotBeMadeLowerThan512Twips) {
  // The lowest height is the smallest pixel count reaching 512 twips. At 15 that is 35 pixels (34
  // x 15 = 510, 35 x 15 = 525), at 12 it is 43 (504, 516), and at 10 it is 52 (510, 520).
  for (const int twips_per_pixel : {15, 12, 10}) {
    SCOPED_TRACE(testing::Message() << twips_per_pixel << " twips per pixel");
    ScriptedServices run;
    run.SetScreen({1000 * twips_per_pixel, 800 * twips_per_pixel, twips_per_pixel, twips_per_pixel});
    Program program_run(run);
    frmMain main(program_run, run);
    ASSERT_TRUE(main.Form_Load());
    main.show();
    // A height of 1 pixel asks for far less than the minimum, so the window must clamp it.
    main.resize(main.width(), 1);
    ProcessEvents();
    const int outer = main.OuterSize().height();
    EXPECT_GE(outer * twips_per_pixel, 512);
    EXPECT_LT((outer - 1) * twips_per_pixel, 512);
  }
}

// A 640 x 400 client less the 17-pixel bars gives a 623 x 383 view. On the title screen the sheet
// width follows it, including when the window shrinks.
TEST_F(MainWindowTest, ResizingTheTitleScreenKeepsTheSheetWidthAtTheViewWidth) {
  Start();
  ResizeClient({640, 400});
  EXPECT_EQ(program.state.ViewWidth, 623);
  EXPECT_EQ(program.state.ViewHeight, 383);
  EXPECT_EQ(program.state.settings.SheetWidth, 623);
  EXPECT_EQ(window->vscMain->geometry(), QRect(623, 0, 17, 383));
  EXPECT_EQ(window->hscMain->geometry(), QRect(0, 383, 623, 17));
  ResizeClient({500, 300});
  EXPECT_EQ(program.state.settings.SheetWidth, 483);
}

// At 30 twips per pixel (48 DPI) the lowest window is 18 pixels high.
constexpr ScreenMetrics kCoarseScreen{30000, 24000, 30, 30};

// At 30 twips per pixel the window can be made low enough for a client only 17 pixels high. The
// vertical bar then keeps its earlier height of 383 rather than shrinking to nothing, and the
// horizontal bar sits at y 0.
TEST_F(MainWindowTest, VerticalBarKeepsItsHeightWhenTheClientIsNoHigherThanABar) {
  services.SetScreen(kCoarseScreen);
  Start();
  ResizeClient({640, 400});
  ResizeClient({640, 17});
  EXPECT_EQ(window->vscMain->height(), 383);
  EXPECT_EQ(window->hscMain->geometry(), QRect(0, 0, 623, 17));
}

TEST_F(MainWindowTest, ScrollBarsFitTheSheetToTheView) {
  struct Case {
    QSize sheet;
    bool h_enabled, v_enabled;
    int h_small, h_large, h_max, v_small, v_large, v_max;
  };
  // The view is 500 x 300. A 1200 x 900 sheet gives maxima of 1200 - 500 = 700 and 900 - 300 =
  // 600, large steps of one view (500, 300) and small steps of a tenth of it (50, 30). A sheet
  // only 250 high fits vertically, so that bar stays disabled.
  const Case cases[] = {
      {{400, 200}, false, false, 0, 0, 0, 0, 0, 0},  // fits both ways
      {{1200, 900}, true, true, 50, 500, 700, 30, 300, 600},
      {{1200, 250}, true, false, 50, 500, 700, 0, 0, 0},
  };
  Start();
  ResizeClient({517, 317});  // a view of 500 x 300
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "sheet " << c.sheet.width() << "x" << c.sheet.height());
    ShowSheet(c.sheet, Rgb(0, 0, 200));
    EXPECT_EQ(window->hscMain->isEnabled(), c.h_enabled);
    EXPECT_EQ(window->vscMain->isEnabled(), c.v_enabled);
    EXPECT_EQ(window->hscMain->value(), 0);
    EXPECT_EQ(window->vscMain->value(), 0);
    if (c.h_enabled) {
      EXPECT_EQ(window->hscMain->singleStep(), c.h_small);
      EXPECT_EQ(window->hscMain->pageStep(), c.h_large);
      EXPECT_EQ(window->hscMain->maximum(), c.h_max);
    }
    if (c.v_enabled) {
      EXPECT_EQ(window->vscMain->singleStep(), c.v_small);
      EXPECT_EQ(window->vscMain->pageStep(), c.v_large);
      EXPECT_EQ(window->vscMain->maximum(), c.v_max);
    }
  }
}

TEST_F(MainWindowTest, ViewLowerThanTenPixelsLeavesTheVerticalBarDisabled) {
  services.SetScreen(kCoarseScreen);
  Start();
  // A 26-pixel client less the 17-pixel bar leaves 9 pixels of view.
  ResizeClient({517, 26});  // a view 9 pixels high
  ShowSheet({400, 900}, Rgb(0, 0, 200));
  EXPECT_FALSE(window->vscMain->isEnabled());
}

TEST_F(MainWindowTest, ScrollBarsMoveTheSheet) {
  Start();
  ResizeClient({517, 317});
  ShowSheet({1200, 900}, Rgb(0, 0, 200));
  window->hscMain->setValue(300);
  window->vscMain->setValue(120);
  // Bar values move the sheet by their negatives, so the part at (300, 120) shows at the view's
  // top left.
  EXPECT_EQ(window->picMain->pos(), QPoint(-300, -120));
}

TEST_F(MainWindowTest, SheetShownLayoutClearsTheTitleScreenAndKeepsTheSheetWidth) {
  Start();
  // Filling the background with magenta makes any title screen left unpainted over easy to detect.
  window->Background().FillAll(Rgb(255, 0, 255));  // stands for the title screen
  ShowSheet({300, 100}, Rgb(0, 0, 200));
  ResizeClient({700, 500});
  // Once a sheet is shown, resizing no longer changes the sheet width.
  EXPECT_EQ(program.state.settings.SheetWidth, 300);
  const QImage shown = window->centralWidget()->grab().toImage();
  EXPECT_EQ(ColourAt(shown, {10, 10}), Rgb(0, 0, 200));
  // Outside the 300 x 100 sheet the client area is plain grey 192.
  EXPECT_EQ(ColourAt(shown, {400, 300}), Rgb(192, 192, 192));
}

// The last entry of the selection decides where the layout scrolls. When that is picture 1 at (0,
// 0), the sheet is shown from its top left.
TEST_F(MainWindowTest, LayoutShowsTheTopLeftCornerThenTheLastSelectedPicture) {
  Start();
  ResizeClient({517, 317});  // a view of 500 x 300
  AddPicture(0, 0, 100, 100);
  AddPicture(800, 400, 100, 100);
  program.state.selection.SelectOnly(1);
  program.state.selection.Append(2);
  ShowSheet({1200, 900}, Rgb(0, 0, 200));
  // Picture 2's y of 400 is within the vertical maximum of 600, so it is used unchanged.
  EXPECT_EQ(window->hscMain->value(), 700);  // picture 2 at x 800, as far as the bar goes
  EXPECT_EQ(window->vscMain->value(), 400);
  program.state.selection.SelectOnly(1);
  window->Form_Resize();
  EXPECT_EQ(window->picMain->pos(), QPoint(0, 0));
}

// Picture 2 spans (50, 20) to (79, 59). Its frame is drawn on the border pixels only, so the
// inside at (65, 40) and the unselected picture 1 at (10, 20) keep the sheet colour.
TEST_F(MainWindowTest, SelectionFramesAreDrawnInTheSelectionColourAndErased) {
  Start();
  ResizeClient({517, 317});
  AddPicture(10, 20, 30, 40);
  AddPicture(50, 20, 30, 40);
  program.state.settings.Pic_Sel_Color = Rgb(255, 255, 0);
  ShowSheet({600, 400}, Rgb(0, 0, 200));
  program.state.selection.SelectOnly(0);  // left by deleting every picture: draws nothing
  program.state.selection.Append(2);
  // The 2 passed here matches the count of selection entries, entry 0 included.
  window->Sel_Map_Disp(2);
  const Surface& sheet = program.sheet.picMain;
  EXPECT_EQ(sheet.Point(50, 20), Rgb(255, 255, 0));
  EXPECT_EQ(sheet.Point(79, 59), Rgb(255, 255, 0));
  EXPECT_EQ(sheet.Point(65, 40), Rgb(0, 0, 200));
  EXPECT_EQ(sheet.Point(10, 20), Rgb(0, 0, 200));
  // Erasing brings back the sheet colour under the frame.
  window->Sel_Map_Erase();
  EXPECT_EQ(sheet.Point(50, 20), Rgb(0, 0, 200));
}

// A trailing slash is added only where none is present, so the root stays "/".
TEST(StartFolderFor, AddsExactlyOneSlash) {
  EXPECT_EQ(StartFolderFor("/home/user/sheets"), "/home/user/sheets/");
  EXPECT_EQ(StartFolderFor("/"), "/");
}

// Two runs of the program on one INI store: the second starts as the first ended.
class MainWindowStoreTest : public ::testing::Test {
 protected:
  // Each test gets its own temporary folder for the INI file.
  test::TempDir dir;
};

// The first run lives in its own block, so its window and store are destroyed before the file is
// read. Rgb(0, 255, 0) is stored as 255 x 256 = 65280.
TEST_F(MainWindowStoreTest, NextRunStartsWithWhatTheLastOneWrote) {
  QSize first_outer;
  {
    QtSettingsStore store(QString::fromStdString(dir.path()));
    ScriptedServices services(&store);
    services.SetScreen(kScreen);
    Program program(services);
    frmMain window(program, services);
    ASSERT_TRUE(window.Form_Load());
    window.show();
    window.resize(700, 450);
    ProcessEvents();
    first_outer = window.OuterSize();
    program.state.settings.Size_W = 120;
    program.state.settings.Pic_Sel_Color = Rgb(0, 255, 0);
    window.close();
  }
  // The INI file sits under Mozaret/Mozaret.conf in the folder given to the store, with the
  // settings under a [Settings] group.
  std::ifstream file(dir.File("Mozaret/Mozaret.conf"));
  std::stringstream text;
  text << file.rdbuf();
  EXPECT_NE(text.str().find("[Settings]\n"), std::string::npos);
  EXPECT_NE(text.str().find("Size_W=120\n"), std::string::npos);
  EXPECT_NE(text.str().find("Pic_Sel_Color=65280\n"), std::string::npos);

  QtSettingsStore store(QString::fromStdString(dir.path()));
  ScriptedServices services(&store);
  services.SetScreen(kScreen);
  Program program(services);
  frmMain window(program, services);
  ASSERT_TRUE(window.Form_Load());
  window.show();
  // The outer size left by the first run's resize comes back at the second start.
  EXPECT_EQ(window.OuterSize(), first_outer);
  EXPECT_EQ(program.state.settings.Size_W, 120);
  EXPECT_EQ(program.state.settings.Pic_Sel_Color, Rgb(0, 255, 0));
}

}  // namespace
}  // namespace moz
