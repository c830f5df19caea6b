#pragma once
// Finding a picture by a part of its name: the match and the two ways of stepping through the
// catalogue that the search window offers (from the top, and on after the current picture).

#include <cstdint>
#include <string>

#include "catalogue/program_state.h"

namespace moz {

// Whether `text` occurs in `name` as one contiguous run of characters, compared exactly: case
// and full-width or half-width forms count as different. An empty text matches every name but
// the empty one, and an empty name matches nothing.
bool NameMatches(const std::string& name, const std::string& text);

// The first picture from number `from` to the last whose name matches `text`; 0 when none does.
// The search never wraps round to the pictures before `from`.
int32_t FindName(const Catalogue& catalogue, const std::string& text, int32_t from);

// Where a search for the next match starts: the picture after the last selected one, or the
// first picture when nothing is selected.
int32_t NextSearchStart(const Selection& selection);

}  // namespace moz
