/*
 * Checks split counts against a picture's sides and the catalogue's size, computes the grid of
 * pieces, and splices one record per piece into the catalogue in the picture's place. SplitPicture
 * runs every check before building anything.
 */
#include "catalogue/equal_split.h"

#include <cmath>

#include "catalogue/num_check.h"

namespace moz {

namespace {

// A count of 1 passes on its own because SplitCountLimit of a 1-pixel side is 0; counts below 1
// never pass.
bool CountFits(int32_t count, int32_t side) { return count == 1 || (count >= 1 && count <= SplitCountLimit(side)); }

}  // namespace

// In the default rounding mode nearbyint rounds halves to even, so 101 gives 50.5 and then 50.
int32_t SplitCountLimit(int32_t side) { return static_cast<int32_t>(std::nearbyint(side / 2.0)); }

std::optional<int32_t> SplitCountOf(const std::string& text, int32_t side) {
  if (text == "1") return 1;
  if (NumCheckText(text, 1, SplitCountLimit(side)) != kNumOk) return std::nullopt;
  return NumValue(text);
}

int64_t PicturesAfterSplit(int32_t count, SplitCounts counts) {
  // The sum is taken in 64 bits so the product of two large counts cannot overflow; 10 pictures
  // with one cut 3 by 4 give 10 - 1 + 12 = 21.
  return int64_t{count} - 1 + int64_t{counts.across} * counts.down;
}

bool SplitFitsCatalogue(int32_t count, SplitCounts counts) {
  return int64_t{counts.across} * counts.down == 1 || PicturesAfterSplit(count, counts) <= kSplitMaxPictures;
}

std::vector<Rect> SplitPieces(int32_t width, int32_t height, SplitCounts counts) {
  // Integer division: 101 pixels across 2 gives pieces 50 wide at x 0 and 50, and column 100 is in
  // none.
  const int32_t pw = width / counts.across;
  const int32_t ph = height / counts.down;
  std::vector<Rect> pieces;
  pieces.reserve(static_cast<size_t>(counts.across) * static_cast<size_t>(counts.down));
  for (int32_t j = 0; j < counts.down; ++j) {
    for (int32_t i = 0; i < counts.across; ++i) pieces.push_back(Rect{pw * i, ph * j, pw, ph});
  }
  return pieces;
}

bool SplitPicture(Catalogue& catalogue, int32_t c, SplitCounts counts) {
  if (!catalogue.Has(c)) return false;
  const ImageRecord source = catalogue[c];
  if (!CountFits(counts.across, source.Width) || !CountFits(counts.down, source.Height) ||
      !SplitFitsCatalogue(catalogue.Count(), counts)) {
    return false;
  }

  // Built aside and then swapped in, so that running out of memory changes nothing.
  const std::vector<ImageRecord>& records = catalogue.records();
  std::vector<ImageRecord> split;
  split.reserve(static_cast<size_t>(PicturesAfterSplit(catalogue.Count(), counts)));
  split.insert(split.end(), records.begin(), records.begin() + (c - 1));
  int32_t s = 0;
  for (const Rect& piece : SplitPieces(source.Width, source.Height, counts)) {
    // Pieces are numbered from 1, placed at the source's sheet position plus their offset, and
    // marked kStateInSheet because their pixels are already in the sheet.
    split.push_back(ImageRecord{source.Name + std::to_string(++s), source.FileName, piece.w, piece.h,
                                source.X + piece.x, source.Y + piece.y, kStateInSheet});
  }
  split.insert(split.end(), records.begin() + c, records.end());
  catalogue.records() = std::move(split);
  return true;
}

}  // namespace moz
