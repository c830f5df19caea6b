// The picture viewer: a picture as it lies in the sheet, written out as a BMP file, and a
// picture's source file.

#include <QTimer>
#include <algorithm>
#include <functional>
#include <vector>

#include "anime_fixture.h"
#include "platform/bmp.h"
#include "platform/png.h"
#include "platform/file_io.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/window_place.h"
#include "platform/staged_file.h"

namespace moz::test {
namespace {

Image Crop(int32_t x0, int32_t y0, int32_t w, int32_t h) {
  Image crop(w, h);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) crop.Row(y)[x] = static_cast<uint32_t>(SheetPixel(x0 + x, y0 + y));
  }
  return crop;
}

TEST_F(AnimeTest, TheSheetPictureShowsItsOwnRectangleAboveTwoButtons) {
  // Content width: twice the file button's designed 85 pixels plus 17, or the picture's width.
  struct Case {
    int32_t width;
    int32_t inner_width;
  };
  for (const Case c : {Case{40, 187 + 34}, Case{190, 190 + 34}}) {
    SCOPED_TRACE(c.width);
    program.state.catalogue.Clear();
    AddPicture(7, 5, 20, 10);
    program.state.TargetNo = AddPicture(4, 12, c.width, 20);
    Open(kViewSheetPicture, [&](frmAnime& w) {
      EXPECT_EQ(w.windowTitle(), QStringLiteral("モザレット    【選択画像表示】"));
      EXPECT_EQ(w.Shown().picture(), Crop(4, 12, c.width, 20));
      // Wider where the caption needs it, laid out by the width it has.
      const int inner_width = std::max(c.inner_width, WidthShowingTitle(w));
      EXPECT_EQ(w.width(), inner_width);
      EXPECT_EQ(w.height(), 87);  // (20 x 15 + 1000) twips
      EXPECT_EQ(w.Shown().Left(), (inner_width - c.width) / 2);
      EXPECT_EQ(w.Shown().Top(), 0);
      const int button_width = (inner_width - 51) / 2;
      EXPECT_EQ(Button(w, 0).geometry(), QRect(17, 30, button_width, 25));
      EXPECT_EQ(Button(w, 3).geometry(), QRect(inner_width - button_width - 17, 30, button_width, 25));
      EXPECT_TRUE(Button(w, 3).isVisible());
      for (const char* hidden : {"cmdAnime(1)", "cmdAnime(2)", "picFrame"}) EXPECT_FALSE(Child(w, hidden).isVisible());
      EXPECT_FALSE(w.Timer1()->isActive());
    });
  }
  EXPECT_TRUE(services.Messages().empty());
}

TEST_F(AnimeTest, TheSheetPictureIsWrittenOutWithExactlyItsPixels) {
  program.state.TargetNo = AddPicture(11, 4, 37, 23);
  const std::string first = dir.File("first.bmp");
  const std::string second = dir.File("second.bmp");
  services.QueueSaveFile(first);
  services.QueueSaveFile(second);
  Open(kViewSheetPicture, [](frmAnime& w) {
    Click(w, "cmdAnime(3)");
    Click(w, "cmdAnime(3)");  // again, under another name
    Click(w, "cmdAnime(3)");  // cancelled
    EXPECT_TRUE(w.isVisible());
  });
  for (const std::string& path : {first, second}) {
    const BmpResult read = ReadBmpFile(path);
    ASSERT_TRUE(std::holds_alternative<Image>(read)) << path;
    EXPECT_EQ(std::get<Image>(read), Crop(11, 4, 37, 23)) << path;
  }
  ASSERT_EQ(services.SaveRequests().size(), 3u);
  const FileDialogRequest& request = services.SaveRequests().front();
  EXPECT_EQ(request.title, "ビットマップファイル出力");
  EXPECT_EQ(request.filter, "Pictures(*.BMP)|*.bmp|");
  EXPECT_EQ(request.default_extension, "bmp");  // a bare name must not become a ".lbm" bitmap
  EXPECT_TRUE(request.confirm_overwrite);
  EXPECT_TRUE(services.Messages().empty());
  EXPECT_FALSE(services.Busy());
}

TEST_F(AnimeTest, AFileThatCannotBeWrittenIsReportedAndTheViewerStays) {
  program.state.TargetNo = AddPicture(0, 0, 10, 10);
  const std::string path = dir.File("no-such-folder/out.bmp");
  services.QueueSaveFile(path);
  Open(kViewSheetPicture, [](frmAnime& w) {
    Click(w, "cmdAnime(3)");
    EXPECT_TRUE(w.isVisible());
  });
  ASSERT_EQ(services.Messages().size(), 1u);
  EXPECT_EQ(services.Messages()[0],
            (ScriptedServices::Message{"ファイル「" + path + "」に保存できません（フォルダがありません）！",
                                       kMsgExclamation, "保存エラー"}));
  EXPECT_FALSE(FileExists(path));
}

TEST_F(AnimeTest, TheSourcePictureShowsTheFileAtItsOwnSize) {
  // The sheet holds it squeezed into a cell; the viewer shows the file as it is. A window too
  // narrow for its caption is widened, the picture staying above the button at the left.
  for (const int32_t width : {400, 90, 40}) {
    SCOPED_TRACE(width);
    const std::string file = dir.File("source.bmp");
    const Image source = Crop(50, 60, width, 40);
    ASSERT_TRUE(WriteFileAtomically(file, EncodeBmp24(source)));
    program.state.catalogue.Clear();
    program.state.TargetNo = AddPicture(0, 0, 30, 30, file);
    program.state.DialogMode = "S";
    Open(kViewSourcePicture, [&](frmAnime& w) {
      EXPECT_EQ(w.windowTitle(), QStringLiteral("モザレット    【元の画像表示】"));
      EXPECT_EQ(w.Shown().picture(), source);
      EXPECT_EQ(w.width(), std::max(width + 17, WidthShowingTitle(w)));  // (W x 15 + 255) twips
      EXPECT_GT(w.width(), w.fontMetrics().horizontalAdvance(w.windowTitle()));
      EXPECT_EQ(w.height(), 40 + 67);  // (40 x 15 + 1000) twips
      EXPECT_EQ(w.Shown().Left(), 8);
      EXPECT_EQ(Button(w, 0).geometry(), QRect(8, 50, width, 25));
      for (const char* hidden : {"cmdAnime(1)", "cmdAnime(2)", "cmdAnime(3)", "picFrame"}) {
        EXPECT_FALSE(Child(w, hidden).isVisible());
      }
    });
  }
  EXPECT_EQ(program.state.DialogMode, "S");
  EXPECT_TRUE(services.Messages().empty());
}

// Return closes either viewer as its OK does.
TEST_F(AnimeTest, ReturnClosesTheViewer) {
  const std::string file = dir.File("source.bmp");
  ASSERT_TRUE(WriteFileAtomically(file, EncodeBmp24(Crop(50, 60, 40, 20))));
  program.state.TargetNo = AddPicture(0, 0, 40, 20, file);
  for (const char* mode : {kViewSourcePicture, kViewSheetPicture}) {
    SCOPED_TRACE(mode);
    bool closed = false;
    Open(mode, [&](frmAnime& w) {
      QApplication::setActiveWindow(&w);
      QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w, Qt::Key_Return);
      ProcessEvents();
      closed = !w.isVisible();
    });
    EXPECT_TRUE(closed);
  }
}

// A PNG's see-through pixels are shown in the sheet's transparent colour, as the sheet shows them.
TEST_F(AnimeTest, ASourcePngShowsItsSeeThroughPixelsInTheTransparentColour) {
  const std::string file = dir.File("source.png");
  Image source = Crop(50, 60, 9, 4);
  source.Row(1)[2] = static_cast<uint32_t>(Rgb(1, 2, 3));
  ASSERT_TRUE(WriteFileAtomically(file, *EncodePng(source, Rgb(1, 2, 3))));
  program.state.settings.Mask_Back_Color = Rgb(0, 255, 0);
  program.state.TargetNo = AddPicture(0, 0, 9, 4, file);
  program.state.DialogMode = "S";
  source.Row(1)[2] = static_cast<uint32_t>(Rgb(0, 255, 0));
  Open(kViewSourcePicture, [&](frmAnime& w) { EXPECT_EQ(w.Shown().picture(), source); });
  EXPECT_TRUE(services.Messages().empty());
}

TEST_F(AnimeTest, ASourceFileThatIsNoPictureIsReportedAndNoViewerOpens) {
  const std::string file = dir.File("broken.bmp");
  ASSERT_TRUE(WriteFileAtomically(file, std::vector<uint8_t>{'B', 'M', 1, 2, 3}));
  for (const std::string& path : {file, dir.File("gone.bmp")}) {
    program.state.catalogue.Clear();
    program.state.TargetNo = AddPicture(0, 0, 10, 10, path);
    program.state.DialogMode = "A";
    Open(kViewSourcePicture, [](frmAnime&) { ADD_FAILURE() << "the viewer opened"; });
    EXPECT_EQ(program.state.DialogMode, "A");
  }
  EXPECT_TRUE(services.ModalWindows().empty());
  const ScriptedServices::Message refusal{"元の画像を読み込めません！", kMsgExclamation, "元の画像表示エラー"};
  EXPECT_EQ(services.Messages(), (std::vector<ScriptedServices::Message>{refusal, refusal}));
}

// The viewer opens at the sheet view's factor, or the largest below it that fits on the
// screen (1024 x 768 pixels), and grows and shrinks with the zoom keys and Ctrl with the wheel.
TEST_F(AnimeTest, TheZoomedViewerGrowsWithThePictureUpToTheScreen) {
  struct Case {
    int32_t width;
    int sheet_zoom;
    std::vector<std::function<void(frmAnime&)>> acts;
    int opened_at, ends_at;
  };
  const auto key = [](Qt::Key k, Qt::KeyboardModifiers m) { return [k, m](frmAnime& w) { QTest::keyClick(&w, k, m); }; };
  const auto wheel = [](int angle) {
    return [angle](frmAnime& w) { Wheel(&w, {0, angle}, Qt::ControlModifier); };
  };
  const Case cases[] = {
      {40, 4, {}, 4, 4},
      {40, 1, {key(Qt::Key_Plus, Qt::ControlModifier), key(Qt::Key_Equal, Qt::ControlModifier)}, 1, 3},
      {40, 8, {key(Qt::Key_Minus, Qt::ControlModifier)}, 8, 6},
      {40, 2, {wheel(120), wheel(120)}, 2, 4},
      {40, 3, {wheel(-360), key(Qt::Key_0, Qt::ControlModifier)}, 3, 1},
      // 190 wide fits at 4 (760) but not at 6 (1140): the zoom stops there.
      {190, 8, {}, 4, 4},
      {190, 2, {wheel(120), wheel(120), key(Qt::Key_Plus, Qt::ControlModifier)}, 2, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " wide at " << c.sheet_zoom);
    program.state.catalogue.Clear();
    program.state.TargetNo = AddPicture(4, 12, c.width, 20);
    program.state.ViewZoom = c.sheet_zoom;
    Open(kViewSheetPicture, [&](frmAnime& w) {
      auto& shown = Child<SurfaceWidget>(w, "picAnime");
      EXPECT_EQ(shown.Zoom(), c.opened_at);
      for (const auto& act : c.acts) act(w);
      ASSERT_EQ(shown.Zoom(), c.ends_at);
      EXPECT_EQ(shown.size(), QSize(c.width, 20) * c.ends_at);
      // As at factor 1 with the zoomed picture's size: the buttons below it, the window around it.
      EXPECT_EQ(w.width(), std::max(std::max(187, c.width * c.ends_at) + 34, WidthShowingTitle(w)));
      EXPECT_EQ(Button(w, 0).y(), 20 * c.ends_at + 10);
      EXPECT_EQ(w.Shown().picture(), Crop(4, 12, c.width, 20));
    });
  }
}

}  // namespace
}  // namespace moz::test
