// The information grid through its real controls: the two modes, the columns, the current row
// and the four buttons.

#include "info/frmDisp.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QImage>
#include <QPushButton>
#include <QTableView>
#include <QtTest/QTest>
#include <functional>

#include "platform/qt/qt_text.h"
#include "platform/staged_file.h"
#include "support/scripted_services.h"
#include "support/temp_dir.h"
#include "support/window_driver.h"

namespace moz::test {
namespace {

using Message = ScriptedServices::Message;

// Twelve pictures "p1" to "p12", each with its own place and size; the source files of all but
// picture 12 exist.
class InformationWindow : public ::testing::Test {
 protected:
  // For each n, the record takes width n + 10, height n + 20, x n * 3 and y n * 4; picture 7 gets
  // the x 21, y 28, width 17 and height 27 that the column test expects.
  InformationWindow() {
    for (int32_t n = 1; n <= 12; ++n) {
      const std::string file = dir.File("p" + std::to_string(n) + ".bmp");
      if (n != 12) {
        // Only the file's existence matters to the grid; the viewer test writes real bitmaps over
        // these.
        EXPECT_TRUE(WriteFileAtomically(file, "BM", 2));
      }
      program.state.catalogue.records().push_back({"p" + std::to_string(n), file, n + 10, n + 20, n * 3, n * 4});
    }
  }

  // Opens the window in `mode` as its opener does and runs `script` in it while it is shown.
  void Open(const std::string& mode, std::function<void(frmDisp&)> script) {
    // The mode is set before the window opens because the window reads it when it starts.
    program.state.DialogMode = mode;
    // The script is registered first and runs while the window is modal, so checks written after
    // Open see the state the window left behind.
    services.OnModal("frmDisp", [script](QDialog& w) { script(dynamic_cast<frmDisp&>(w)); });
    ShowInformationWindow(program, services, nullptr);
  }

  TempDir dir;
  ScriptedServices services;
  Program program{services};
};

QTableView& Grid(QWidget& w) { return Child<QTableView>(w, "grdDisp"); }

// Reads the cell's display text through the model, the same way the grid shows it.
QString Cell(QWidget& w, int row, int column) {
  QAbstractItemModel& model = *Grid(w).model();
  return model.data(model.index(row, column)).toString();
}

std::vector<int32_t> NumbersListed(QWidget& w) {
  std::vector<int32_t> numbers;
  for (int row = 0; row < Grid(w).model()->rowCount(); ++row) numbers.push_back(Cell(w, row, 0).toInt());
  return numbers;
}

// Makes `row` current as a click on it does.
void ClickRow(QWidget& w, int row) {
  QTableView& grid = Grid(w);
  // Scrolling first keeps the row's rectangle inside the viewport; otherwise a click at its centre
  // could miss the grid.
  grid.scrollTo(grid.model()->index(row, 1));
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.model()->index(row, 1)).center());
}

TEST_F(InformationWindow, EachModeListsItsPicturesInItsOrder) {
  struct Case {
    const char* mode;
    std::vector<int32_t> selected;
    QString caption;
    std::vector<int32_t> listed;
    bool choose_button;
  };
  std::vector<int32_t> all(12);
  for (int32_t n = 1; n <= 12; ++n) all[static_cast<size_t>(n - 1)] = n;
  const QString selected_caption = Caption(QStringLiteral("選択画像情報表示"));
  const QString all_caption = Caption(QStringLiteral("全画像情報表示"));
  // "S" lists the selection in its own order (7, 3, 5) and hides the choose button, while "A"
  // ignores the selection. The "D" case, with nothing selected, shows that any other mode behaves
  // like "A".
  const Case cases[] = {
      {"S", {7, 3, 5}, selected_caption, {7, 3, 5}, false},
      {"A", {7, 3, 5}, all_caption, all, true},
      {"D", {}, all_caption, all, true},  // any mode but "S" lists every picture
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    program.state.selection.Clear();
    for (int32_t n : c.selected) program.state.selection.Append(n);
    Open(c.mode, [&](frmDisp& w) {
      EXPECT_EQ(w.windowTitle(), c.caption);
      EXPECT_EQ(NumbersListed(w), c.listed);
      EXPECT_EQ(Child<QPushButton>(w, "cmdDisp(1)").isVisible(), c.choose_button);
      // The first row is current on opening, and CurrentPicture reports the number listed in it.
      EXPECT_EQ(Grid(w).currentIndex().row(), 0);
      EXPECT_EQ(w.CurrentPicture(), c.listed.front());
    });
  }
}

TEST_F(InformationWindow, ColumnsShowTheRecordWithTheirHeadersWidthsAndAlignments) {
  struct Column {
    QString header;
    int width;  // pixels at 15 twips a pixel
    Qt::Alignment alignment;
    QString cell;  // of picture 7
  };
  const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
  const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
  // The widths sum to 33 + 67 + 4 × 40 + 333 = 593, which is the viewport width checked below.
  const Column columns[] = {
      {QStringLiteral("No."), 33, Qt::AlignCenter, QStringLiteral("7")},
      {QStringLiteral("名称"), 67, left, QStringLiteral("p7")},
      {QStringLiteral("x位置"), 40, right, QStringLiteral("21")},
      {QStringLiteral("y位置"), 40, right, QStringLiteral("28")},
      {QStringLiteral("幅"), 40, right, QStringLiteral("17")},
      {QStringLiteral("高さ"), 40, right, QStringLiteral("27")},
      {QStringLiteral("ファイル名"), 333, left, ToQt(dir.File("p7.bmp"))},
  };
  Open("A", [&](frmDisp& w) {
    QTableView& grid = Grid(w);
    QAbstractItemModel& model = *grid.model();
    ASSERT_EQ(model.columnCount(), 7);
    int sum = 0;
    for (int i = 0; i < 7; ++i) {
      const Column& c = columns[i];
      SCOPED_TRACE(c.header.toStdString());
      EXPECT_EQ(model.headerData(i, Qt::Horizontal).toString(), c.header);
      EXPECT_EQ(model.headerData(i, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignCenter);
      EXPECT_EQ(grid.columnWidth(i), c.width);
      // Row 6 holds picture 7 because "A" lists the pictures 1 to 12 in order.
      EXPECT_EQ(model.data(model.index(6, i), Qt::TextAlignmentRole).value<Qt::Alignment>(), c.alignment);
      EXPECT_EQ(Cell(w, 6, i), c.cell);
      sum += grid.columnWidth(i);
    }
    EXPECT_EQ(grid.viewport()->width(), sum) << "the grid as wide as its columns";
    EXPECT_EQ(grid.geometry().topLeft(), QPoint(0, 0));
    EXPECT_EQ(grid.width(), w.width()) << "and the window as wide as the grid";
    // The grid ends at 392, the buttons stand at y 400 and are 25 high, ending at 425, and the
    // window is 434 high.
    EXPECT_EQ(grid.height(), 392);
  });
}

TEST_F(InformationWindow, ButtonsStandInTheirDesignedPlaces) {
  // The four buttons are 113 wide at x 8, 168, 320 and 472, so the last ends at 585, inside the
  // 593 grid.
  const QRect places[] = {{8, 400, 113, 25}, {168, 400, 113, 25}, {320, 400, 113, 25}, {472, 400, 113, 25}};
  const QString captions[] = {QStringLiteral("ＯＫ(&O)"), QStringLiteral("画像選択(&S)"), QStringLiteral("画像表示(&D)"),
                              QStringLiteral("元の画像表示(&O)")};
  Open("A", [&](frmDisp& w) {
    for (int i = 0; i < 4; ++i) {
      const auto& button = Child<QPushButton>(w, QStringLiteral("cmdDisp(%1)").arg(i));
      EXPECT_EQ(button.text(), captions[i]);
      EXPECT_EQ(button.geometry(), places[i]) << i;
    }
    EXPECT_EQ(w.height(), 434);
  });
}

// The scheme is drawn at random at each opening: 0.7 gives 5, black to magenta.
TEST_F(InformationWindow, PaintsAGradientBehindItsButtons) {
  // The queued value is the next random draw the window takes. The bottom pixel row, below the
  // buttons, shows the gradient's end colour.
  services.QueueRandom(0.7);
  Open("A", [&](frmDisp& w) {
    const QImage shown = w.grab().toImage();
    const QRgb bottom = shown.pixel(5, w.height() - 1);
    EXPECT_EQ(Rgb(qRed(bottom), qGreen(bottom), qBlue(bottom)), Rgb(255, 0, 255));
  });
}

TEST_F(InformationWindow, ChoosingAPictureLeavesItForTheOpener) {
  program.state.DialogResult = 0;
  Open("A", [&](frmDisp& w) {
    // Row 4 holds picture 5, which becomes the chosen number.
    ClickRow(w, 4);
    Click(w, "cmdDisp(1)");
    EXPECT_FALSE(w.isVisible());
  });
  EXPECT_EQ(program.state.DialogResult, kPictureChosen);
  EXPECT_EQ(program.state.TargetNo, 5);
}

// OK and the close box both close the window without writing DialogResult or TargetNo, even after
// a row has been made current.
TEST_F(InformationWindow, OkAndTheCloseBoxLeaveTheOutcomeAsTheOpenerSetIt) {
  for (bool close_box : {false, true}) {
    program.state.DialogResult = 0;
    program.state.TargetNo = 0;
    Open("A", [&](frmDisp& w) {
      ClickRow(w, 4);
      if (close_box) {
        w.close();
      } else {
        Click(w, "cmdDisp(0)");
      }
      EXPECT_FALSE(w.isVisible());
    });
    EXPECT_EQ(program.state.DialogResult, 0);
    EXPECT_EQ(program.state.TargetNo, 0);
  }
}

TEST_F(InformationWindow, AMissingSourceFileIsReportedAndTheGridStaysOpen) {
  // Mode "S" then lists only picture 12, whose source file was never written.
  program.state.selection.SelectOnly(12);
  Open("S", [&](frmDisp& w) {
    Click(w, "cmdDisp(3)");
    EXPECT_TRUE(w.isVisible());
  });
  EXPECT_EQ(services.Messages(), (std::vector<Message>{{"元のファイルがありません！", kMsgExclamation, "元の画像表示エラー"}}));
  // The target is set to the current picture before the missing file is reported, and the grid's
  // mode is restored afterwards.
  EXPECT_EQ(program.state.TargetNo, 12);
  EXPECT_EQ(program.state.DialogMode, "S");
}

TEST_F(InformationWindow, TheViewerButtonsOpenThePictureViewerAndPutTheGridsModeBack) {
  for (int32_t n = 1; n <= 11; ++n) {
    QImage picture(n + 10, n + 20, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QString::fromStdString(program.state.catalogue[n].FileName), "BMP"));
  }
  std::vector<std::string> viewer_modes;
  // Records the mode the viewer opens in: "D" for cmdDisp(2) and "O" for cmdDisp(3). Each press
  // opens it once, giving four entries over the two grid modes.
  services.OnModal("frmAnime", [&](QDialog&) { viewer_modes.push_back(program.state.DialogMode); });
  for (const char* mode : {"S", "A"}) {
    program.state.selection.SelectOnly(3);
    Open(mode, [&](frmDisp& w) {
      for (const char* button : {"cmdDisp(2)", "cmdDisp(3)"}) {
        SCOPED_TRACE(std::string(mode) + " " + button);
        Click(w, button);
        EXPECT_EQ(program.state.DialogMode, mode);
        // In "S" only picture 3 is listed, so the first row is picture 3; "A" lists every picture,
        // so the first row is picture 1.
        EXPECT_EQ(program.state.TargetNo, mode == std::string("S") ? 3 : 1) << "the current row, the first";
        EXPECT_TRUE(w.isVisible());
      }
    });
  }
  EXPECT_EQ(viewer_modes, (std::vector<std::string>{"D", "O", "D", "O"}));
  EXPECT_TRUE(services.Messages().empty());
}

}  // namespace
}  // namespace moz::test

namespace moz::test {
namespace {

TEST_F(InformationWindow, AccessKeysActAsClicksOnTheirButtons) {
  // "ＯＫ(&O)" and "元の画像表示(&O)" share their key: it moves the focus from one to the other,
  // and Space then presses the one that has it.
  program.state.DialogResult = 0;
  Open("A", [&](frmDisp& w) {
    // Eleven presses of Down move from row 0 to row 11, which is picture 12.
    for (int row = 0; row < 11; ++row) QTest::keyClick(&Grid(w), Qt::Key_Down);
    // D presses cmdDisp(2), which shows picture 12 without reporting anything; only the later
    // cmdDisp(3) press needs the missing source file.
    PressAccessKey(Qt::Key_D);
    // Lets the queued click and the viewer run before the state is checked.
    ProcessEvents();
    EXPECT_EQ(program.state.TargetNo, 12);
    EXPECT_EQ(program.state.DialogMode, "A");
    // The picture viewer has come and gone; the grid is the active window again.
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    PressAccessKey(Qt::Key_O);
    EXPECT_EQ(FocusOf(w), "cmdDisp(0)");
    EXPECT_TRUE(w.isVisible());
    PressAccessKey(Qt::Key_O);
    EXPECT_EQ(FocusOf(w), "cmdDisp(3)");
    QTest::keyClick(w.focusWidget(), Qt::Key_Space);
    EXPECT_EQ(services.Messages().size(), 1u) << "picture 12 has no source file";
    // Up moves to row 10, picture 11, so S chooses 11 and closes the grid.
    QTest::keyClick(&Grid(w), Qt::Key_Up);
    PressAccessKey(Qt::Key_S);
    ProcessEvents();
    EXPECT_FALSE(w.isVisible());
  });
  EXPECT_EQ(program.state.DialogResult, kPictureChosen);
  EXPECT_EQ(program.state.TargetNo, 11);
}

}  // namespace
}  // namespace moz::test
