/*
 * An information window that lists the catalogue's pictures in a read-only grid where one row at a
 * time can be selected. It shows all the pictures, or only the selection when the dialog mode is
 * "S". The constructor builds the grid and the buttons before Form_Load, because loading sets the
 * grid's model and sizes and hides a button. The buttons act on the grid's current row: OK closes,
 * choose records the picture in the program state and closes, and the two show buttons set
 * state.TargetNo and open the picture viewer on the sheet picture or on the source file.
 */
#include "info/frmDisp.h"

#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>

#include "anime/frmAnime.h"
#include "decor/gradient.h"
#include "info/picture_info_model.h"
#include "platform/file_io.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/window_place.h"
#include "widgets/checked_field.h"
#include "widgets/window_controls.h"

namespace moz {

namespace {

// The inside of the window as designed; its width follows the grid's.
constexpr int kWindowHeightTwips = 6510;
constexpr int kGridHeightTwips = 5880;
// Seven columns totalling 8900 twips, of which the last takes 5000.
constexpr int kColumnWidthsTwips[kPictureInfoColumns] = {500, 1000, 600, 600, 600, 600, 5000};

QString ButtonName(int index) { return QStringLiteral("cmdDisp(%1)").arg(index); }

}  // namespace

void ShowInformationWindow(Program& program, WindowServices& services, QWidget* owner) {
  ShowModal<frmDisp>(program, services, owner);
}

frmDisp::frmDisp(Program& program, WindowServices& services, QWidget* owner)
    : ModalDialog(program, services, owner, QStringLiteral("frmDisp")), selected_only_(program.state.DialogMode == "S") {
  BuildGrid();
  BuildButtons();
  Form_Load();
}

void frmDisp::BuildGrid() {
  grdDisp = new QTableView(this);
  grdDisp->setObjectName(QStringLiteral("grdDisp"));
  grdDisp->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdDisp->setSelectionMode(QAbstractItemView::SingleSelection);
  grdDisp->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdDisp->setWordWrap(false);
  grdDisp->setCornerButtonEnabled(false);
  grdDisp->horizontalHeader()->setHighlightSections(false);
  grdDisp->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
  // Every row is one line high, so the grid never measures a row's contents: a catalogue of
  // any size opens as fast as a small one.
  QHeaderView* rows = grdDisp->verticalHeader();
  rows->hide();
  rows->setSectionResizeMode(QHeaderView::Fixed);
  rows->setDefaultSectionSize(grdDisp->fontMetrics().height() + 4);
  // The vertical bar keeps its room, so that the columns fill the grid whether it scrolls or not.
  grdDisp->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

void frmDisp::BuildButtons() {
  const QString captions[] = {QStringLiteral("ＯＫ(&O)"), QStringLiteral("画像選択(&S)"), QStringLiteral("画像表示(&D)"),
                              QStringLiteral("元の画像表示(&O)")};
  const int lefts[] = {120, 2520, 4800, 7080};
  for (int index = 0; index < static_cast<int>(cmdDisp.size()); ++index) {
    // The buttons sit at 6000 twips, below the grid's 5880, and end at 6375, inside the window's
    // 6510. The last one ends at 7080 + 1700 = 8780.
    QPushButton* button = MakeButton(this, ButtonName(index), captions[index], twips_.Rect(lefts[index], 6000, 1700, 375));
    OnCommand(button, [this, index] { cmdDisp_Click(index); });
    cmdDisp[static_cast<size_t>(index)] = button;
  }
}

void frmDisp::Form_Load() {
  const ProgramState& state = program_.state;
  if (selected_only_) {
    setWindowTitle(Caption(QStringLiteral("選択画像情報表示")));
    // With the choose button hidden, the selection mode offers no way to choose a picture.
    cmdDisp[kDispChoose]->hide();
    model_ = new PictureInfoModel(state.catalogue, state.selection.numbers(), this);
  } else {
    setWindowTitle(Caption(QStringLiteral("全画像情報表示")));
    model_ = new PictureInfoModel(state.catalogue, this);
  }
  grdDisp->setModel(model_);

  int columns = 0;
  for (int column = 0; column < kPictureInfoColumns; ++column) {
    grdDisp->setColumnWidth(column, twips_.X(kColumnWidthsTwips[column]));
    columns += grdDisp->columnWidth(column);
  }
  // Exactly as wide as its columns, and the window as wide as the grid.
  const int grid_width = columns + 2 * grdDisp->frameWidth() + grdDisp->verticalScrollBar()->sizeHint().width();
  grdDisp->setGeometry(0, 0, grid_width, twips_.Y(kGridHeightTwips));
  setFixedSize(grid_width, twips_.Y(kWindowHeightTwips));
  // Starts on the first row, so the buttons have a current picture without a click.
  grdDisp->setCurrentIndex(model_->index(0, 0));

  CentreOnScreen(*this, services_.Screen());
  PaintLoadGradient(*this, services_);
}

int32_t frmDisp::CurrentPicture() const {
  const QModelIndex current = grdDisp->currentIndex();
  return model_->PictureOf(current.isValid() ? current.row() : 0);
}

void frmDisp::cmdDisp_Click(int index) {
  ProgramState& state = program_.state;
  switch (index) {
    case kDispOk: close(); break;
    case kDispChoose:
      state.DialogResult = kPictureChosen;
      state.TargetNo = CurrentPicture();
      close();
      break;
    case kDispShow:
      state.TargetNo = CurrentPicture();
      ShowPictureViewer(program_, services_, this, kViewSheetPicture);
      break;
    case kDispShowSource:
      state.TargetNo = CurrentPicture();
      // When the source file is missing, the error is shown and the window stays open, with
      // TargetNo already set to the current picture.
      if (!FileExists(state.catalogue[state.TargetNo].FileName)) {
        services_.MessageBox("元のファイルがありません！", kMsgExclamation, "元の画像表示エラー");
        return;
      }
      ShowPictureViewer(program_, services_, this, kViewSourcePicture);
      break;
    default: break;
  }
}

}  // namespace moz
