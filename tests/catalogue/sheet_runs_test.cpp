#include "catalogue/sheet_runs.h"

#include <gtest/gtest.h>

#include <limits>

namespace moz {
namespace {

// Runs read back from disk are pasted into a sheet only when they fit it: the checksum catches
// a changed file, this whatever it lets through.
TEST(SheetRuns, RunsFitOnlyInsideTheSheetWithExactlyTheirOwnPixels) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  struct Case {
    const char* what;
    std::vector<PixelRuns::Run> runs;
    size_t pixels;
    bool fits;
  };
  const Case cases[] = {
      {"none", {}, 0, true},
      {"to the corners", {{0, 0, 10}, {5, 3, 7}, {5, 0, 0}}, 17, true},
      {"past the right edge", {{0, 4, 7}}, 7, false},
      {"below the bottom", {{6, 0, 1}}, 1, false},
      {"left of the sheet", {{0, -1, 2}}, 2, false},
      {"above the sheet", {{-1, 0, 2}}, 2, false},
      {"a negative length", {{0, 5, -3}, {1, 0, 3}}, 0, false},
      {"a length wrapping round", {{0, 5, kMax}}, 0, false},
      {"more pixels than the runs", {{0, 0, 3}}, 4, false},
      {"fewer pixels than the runs", {{0, 0, 3}}, 2, false},
  };
  for (const Case& c : cases) {
    PixelRuns runs;
    runs.runs = c.runs;
    runs.pixels.resize(c.pixels);
    EXPECT_EQ(RunsFit(runs, 10, 6), c.fits) << c.what;
  }
}

}  // namespace
}  // namespace moz
