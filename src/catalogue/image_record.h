#pragma once
// One picture of the sheet. Shared with the sample player, which reads the same catalogue files.

#include <cstdint>
#include <string>

#include "platform/image.h"

namespace moz {

// Where a picture's pixels come from at the next composition.
constexpr int16_t kStateToRead = 0;  // read from FileName with the reading settings in force
constexpr int16_t kStateInSheet = 9; // copied from the clean sheet at (X, Y, Width, Height)

struct ImageRecord {
  std::string Name;
  std::string FileName;
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t X = 0;
  int32_t Y = 0;
  int16_t State = kStateToRead;
  // How long the picture shows in an animation, in ms; 0 when none is recorded. Kept in the
  // sheet's timing file, not in the catalogue.
  int32_t DisplayMs = 0;

  friend bool operator==(const ImageRecord&, const ImageRecord&) = default;
};

// Where the picture lies in the sheet.
inline Rect RectOf(const ImageRecord& r) { return Rect{r.X, r.Y, r.Width, r.Height}; }

}  // namespace moz
