/*
 * Tests FindName, which searches the catalogue's names for a typed text starting at a picture
 * number, and NextSearchStart, which gives that number from the current selection. The cases show
 * that a match is a case-sensitive run of characters inside a name, that full-width and half-width
 * forms differ, that an empty name never matches, and that 0 means nothing was found.
 */
#include "catalogue/search.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace moz {
namespace {

// Each name becomes one record, numbered from 1 in the order given.
Catalogue Named(const std::vector<std::string>& names) {
  Catalogue catalogue;
  for (const std::string& name : names) catalogue.records().push_back({name, "/pictures/" + name + ".bmp"});
  return catalogue;
}

// One press of a search button: from the top, or on after the selection (nothing selected when
// `selected` is empty).
TEST(Search, FindsByNameFromTheTopAndOnAfterTheSelection) {
  struct Case {
    const char* name;
    std::vector<std::string> names;
    const char* text;
    std::optional<std::vector<int32_t>> next_after;  // none: from the top
    int32_t found;
  };
  const std::vector<std::string> walk = {"Walk01", "walk02", "Run01"};
  const std::vector<Case> cases = {
      {"case counts", walk, "walk", {}, 2},
      {"upper case only where typed", walk, "Walk", {}, 1},
      {"from the top", walk, "01", {}, 1},
      {"next after the first hit", walk, "01", std::vector<int32_t>{1}, 3},
      {"next after the last hit finds nothing", walk, "01", std::vector<int32_t>{3}, 0},
      {"next after the last picture does not wrap", walk, "Walk", std::vector<int32_t>{3}, 0},
      {"next goes on from the last element, not the first", walk, "0", std::vector<int32_t>{3, 1}, 2},
      {"next with nothing selected starts at the top", walk, "01", std::vector<int32_t>{}, 1},
      {"next after picture 0, left by deleting everything", walk, "01", std::vector<int32_t>{0}, 1},
      {"the whole name", walk, "Run01", {}, 3},
      {"longer than any name", walk, "Run012", {}, 0},
      {"not contiguous", walk, "W01", {}, 0},
      {"empty text finds the first non-empty name", {"", "", "Jump"}, "", {}, 3},
      {"empty name never matches", {"", "a"}, "", {}, 2},
      {"empty catalogue", {}, "", {}, 0},
      {"full-width letters differ from half-width", {"ＷＡＬＫ", "WALK"}, "WALK", {}, 2},
      {"half-width kana differ from full-width", {"ｱﾙｸ", "アルク"}, "アル", {}, 2},
      {"Japanese within a name", {"走り01", "歩き01", "歩き02"}, "き0", {}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Catalogue catalogue = Named(c.names);
    // Picture numbers start at 1, so 1 is the top.
    int32_t from = 1;
    if (c.next_after) {
      Selection selection;
      for (int32_t n : *c.next_after) selection.Append(n);
      // The cases show that the search goes on from the picture after the last number appended. It
      // starts at 1 when nothing is selected or when only 0 is.
      from = NextSearchStart(selection);
    }
    EXPECT_EQ(FindName(catalogue, c.text, from), c.found);
  }
}

}  // namespace
}  // namespace moz
