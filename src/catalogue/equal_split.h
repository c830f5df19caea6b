#pragma once
// The equal split: one picture of the catalogue cut into a grid of equal pieces, each of which
// becomes a picture of its own in the picture's place.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/program_state.h"
#include "platform/surface.h"

namespace moz {

struct SplitCounts {
  int32_t across = 1;
  int32_t down = 1;
};

// The largest number of pieces along a side of `side` pixels: half of it, a half going to the
// even neighbour (101 gives 50, 103 gives 52), so that no piece is less than a pixel long.
int32_t SplitCountLimit(int32_t side);

// The count a field's text gives along a side of `side` pixels: a number the numeric check
// accepts between 1 and SplitCountLimit(side), rounded to a whole count as every applied number
// is (2.5 gives 2, 3.5 gives 4), or the text "1" whatever the side, which keeps the picture
// whole along it. Nothing for any other text.
std::optional<int32_t> SplitCountOf(const std::string& text, int32_t side);

// The pieces of a width by height picture, relative to its top left corner, row by row from the
// top and from the left within a row. The columns and rows left over at the right and the
// bottom (fewer than the counts) belong to no piece.
std::vector<Rect> SplitPieces(int32_t width, int32_t height, SplitCounts counts);

// The most pictures a catalogue may hold after a split: every piece is a record of its own, and
// a count of pieces past this would take memory and time out of all proportion to a sheet.
constexpr int64_t kSplitMaxPictures = 65536;

// The number of pictures a catalogue of `count` holds once one of them is cut into `counts`.
int64_t PicturesAfterSplit(int32_t count, SplitCounts counts);
// Whether that number stays within kSplitMaxPictures; a split into one piece always does.
bool SplitFitsCatalogue(int32_t count, SplitCounts counts);

// Replaces picture `c` by its pieces: the first takes its number, the others follow, and every
// later picture moves down by one less than the number of pieces. Piece s is named the
// picture's Name followed by s and is taken from the sheet where it lies. False, with the
// catalogue unchanged, when `c` names no picture, a count is no count for its side (1, or 1
// to SplitCountLimit of the side) or the pieces do not fit the catalogue. Memory running out
// leaves the catalogue as it was.
bool SplitPicture(Catalogue& catalogue, int32_t c, SplitCounts counts);

}  // namespace moz
