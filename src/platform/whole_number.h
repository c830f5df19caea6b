#pragma once

#include <cmath>
#include <cstdint>

namespace moz {

// The nearest whole number, a half going to the even neighbour (2.5 gives 2, 3.5 gives 4), as the
// program rounds every number it applies.
inline int64_t RoundHalfEven(double value) { return static_cast<int64_t>(std::nearbyint(value)); }

}  // namespace moz
