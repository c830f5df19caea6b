/*
 * Serves the information grid's cells on request. A row becomes a picture number through
 * PictureOf, and data formats that picture's catalogue record into the asked column each time.
 * Only the list of numbers is held, and only when a subset is listed. Alignment comes from the
 * column alone: the number is centred, name and file name are left-aligned, and measurements are
 * right-aligned.
 */
#include "info/picture_info_model.h"

#include "platform/qt/qt_text.h"

namespace moz {

namespace {

// Indexed by PictureInfoColumn, so the order here must match that enum.
const char* const kHeaders[kPictureInfoColumns] = {"No.", "名称", "x位置", "y位置", "幅", "高さ", "ファイル名"};

Qt::Alignment ColumnAlignment(int column) {
  switch (column) {
    case kColNo: return Qt::AlignCenter;
    case kColName:
    case kColFileName: return Qt::AlignLeft | Qt::AlignVCenter;
    default: return Qt::AlignRight | Qt::AlignVCenter;
  }
}

}  // namespace

PictureInfoModel::PictureInfoModel(const Catalogue& catalogue, QObject* parent)
    : QAbstractTableModel(parent), catalogue_(catalogue), all_(true) {}

PictureInfoModel::PictureInfoModel(const Catalogue& catalogue, std::vector<int32_t> numbers, QObject* parent)
    : QAbstractTableModel(parent), catalogue_(catalogue), all_(false), numbers_(std::move(numbers)) {}

int32_t PictureInfoModel::PictureOf(int row) const {
  // When every picture is listed, row 0 shows picture 1 and row 9 shows picture 10. Otherwise row
  // r shows numbers_[r].
  return all_ ? row + 1 : numbers_[static_cast<size_t>(row)];
}

int PictureInfoModel::rowCount(const QModelIndex& parent) const {
  // A flat table: no index has child rows.
  if (parent.isValid()) return 0;
  return all_ ? catalogue_.Count() : static_cast<int>(numbers_.size());
}

int PictureInfoModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kPictureInfoColumns; }

QVariant PictureInfoModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  // Alignment is answered before the display-role check and for every valid cell, whatever its
  // row.
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(ColumnAlignment(index.column()));
  if (role != Qt::DisplayRole) return {};
  const int32_t number = PictureOf(index.row());
  return Cell(catalogue_[number], number, index.column());
}

QVariant PictureInfoModel::Cell(const ImageRecord& record, int32_t number, int column) const {
  switch (column) {
    case kColNo: return QString::number(number);
    case kColName: return ToQt(record.Name);
    case kColX: return QString::number(record.X);
    case kColY: return QString::number(record.Y);
    case kColWidth: return QString::number(record.Width);
    case kColHeight: return QString::number(record.Height);
    case kColFileName: return ToQt(record.FileName);
    // Columns beyond the enum give an empty value.
    default: return {};
  }
}

QVariant PictureInfoModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Only the column headers have text. Vertical sections and sections outside the column range
  // give an empty value.
  if (orientation != Qt::Horizontal || section < 0 || section >= kPictureInfoColumns) return {};
  if (role == Qt::DisplayRole) return QString::fromUtf8(kHeaders[section]);
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
  return {};
}

}  // namespace moz
