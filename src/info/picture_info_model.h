#pragma once
// The rows of the information grid as a view over the catalogue: one row per listed picture,
// its cells made when the grid asks for them, so that listing every picture of a large
// catalogue costs no more than listing a few.

#include <QAbstractTableModel>
#include <vector>

#include "catalogue/program_state.h"

namespace moz {

enum PictureInfoColumn : int { kColNo, kColName, kColX, kColY, kColWidth, kColHeight, kColFileName, kPictureInfoColumns };

class PictureInfoModel : public QAbstractTableModel {
 public:
  // Every picture of `catalogue` in number order.
  explicit PictureInfoModel(const Catalogue& catalogue, QObject* parent = nullptr);
  // The pictures `numbers`, in that order.
  PictureInfoModel(const Catalogue& catalogue, std::vector<int32_t> numbers, QObject* parent = nullptr);

  // The picture number a row shows.
  int32_t PictureOf(int row) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  QVariant Cell(const ImageRecord& record, int32_t number, int column) const;

  const Catalogue& catalogue_;
  bool all_;
  std::vector<int32_t> numbers_;  // the listed pictures unless all are listed
};

}  // namespace moz
