/*
 * Finds a picture's selection position by linear search; the earliest occurrence wins.
 */
#include "catalogue/program_state.h"

#include <algorithm>

namespace moz {

int32_t Selection::PositionOf(int32_t n) const {
  const auto it = std::find(numbers_.begin(), numbers_.end(), n);
  return it == numbers_.end() ? 0 : static_cast<int32_t>(it - numbers_.begin()) + 1;
}

}  // namespace moz
