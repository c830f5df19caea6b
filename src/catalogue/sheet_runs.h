#pragma once
// Pixels of a sheet kept apart from it as runs along its rows, and the parts of a sheet that lie
// outside a set of picture rectangles: what the history of changes keeps of a sheet.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/image.h"
#include "platform/pixel_buffer.h"
#include "platform/surface.h"

namespace moz {

struct PixelRuns {
  struct Run {
    int32_t y;
    int32_t x;
    int32_t length;
  };
  std::vector<Run> runs;
  // The runs' pixels, one run after the other; as large as a sheet can be, so held as a sheet is.
  PixelBuffer pixels;

  size_t Bytes() const { return runs.size() * sizeof(Run) + pixels.size() * sizeof(uint32_t); }
  bool Empty() const { return runs.empty(); }
};

// Rows from `top` up to, not including, `bottom`.
struct RowSpan {
  int32_t top = 0;
  int32_t bottom = 0;

  static RowSpan All() { return {0, INT32_MAX}; }
  bool Empty() const { return bottom <= top; }
};

// The pixels of `image` that are not `back` and lie outside every rectangle of `kept`, looked for
// in the rows of `rows` alone. Stretches of background shorter than a run's own bookkeeping stay
// inside a run.
PixelRuns CaptureOutside(const Image& image, Colour back, const std::vector<Rect>& kept, RowSpan rows = RowSpan::All());

// Every pixel of a width by height image as runs, one a row, its pixels taken without a copy.
PixelRuns WholeRows(int32_t width, int32_t height, PixelBuffer pixels);

// Whether every run lies inside a width by height image and the pixels are exactly the runs'
// own: what pasting them there needs of runs read back from disk.
bool RunsFit(const PixelRuns& runs, int32_t width, int32_t height);

// Whether `runs` hold every pixel of a width by height image, one run a row: pasted there they
// leave nothing of what it held before, so they are that image.
bool AreWholeRows(const PixelRuns& runs, int32_t width, int32_t height);

// The image that whole rows of a width by height image make, their pixels taken without a copy.
Image ImageOfWholeRows(PixelRuns runs, int32_t width, int32_t height);

// Fills everything of `image` outside the rectangles of `kept` with `colour`.
void FillOutside(Image& image, Colour colour, const std::vector<Rect>& kept);

// Copies the runs back where they were taken from.
void PasteRuns(Image& image, const PixelRuns& runs);

// Fills the places of the runs with `colour`, as far as they lie inside the image.
void FillRuns(Image& image, Colour colour, const PixelRuns& runs);

// The rectangle `r` of `image` copied out (its part inside the image; the rest `fill`).
Image CopyOut(const Image& image, const Rect& r, Colour fill);

// Copies `picture` to (x, y) of `image`, clipped to the image.
void CopyIn(Image& image, const Image& picture, int32_t x, int32_t y);

}  // namespace moz
