/*
 * Keeps the non-background pixels of a sheet that lie outside a set of rectangles as row runs,
 * with their pixels packed into one buffer, and later fills, pastes or copies parts of an image.
 * ForEachRunOutside sweeps the rows once, tracking the rectangles that cross each row, and hands
 * every uncovered stretch to CaptureOutside or FillOutside. A run's pixels follow those of the run
 * before it in the buffer, and PasteRuns reads them back in that order.
 */
#include "catalogue/sheet_runs.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace moz {

namespace {

// A rectangle's part inside a width by height image.
Rect Clipped(const Rect& r, int32_t width, int32_t height) {
  // Widening to 64 bits keeps x + w from overflowing, and a negative width or height counts as 0.
  const int64_t x0 = std::max<int64_t>(r.x, 0);
  const int64_t y0 = std::max<int64_t>(r.y, 0);
  const int64_t x1 = std::min<int64_t>(int64_t{r.x} + std::max(r.w, 0), width);
  const int64_t y1 = std::min<int64_t>(int64_t{r.y} + std::max(r.h, 0), height);
  // A rectangle that does not overlap the image gives an empty rectangle.
  if (x1 <= x0 || y1 <= y0) return Rect{};
  return Rect{static_cast<int32_t>(x0), static_cast<int32_t>(y0), static_cast<int32_t>(x1 - x0),
              static_cast<int32_t>(y1 - y0)};
}

// The rectangle's part in the rows of `rows`.
Rect InRows(const Rect& r, RowSpan rows) {
  const int32_t top = std::max(r.y, rows.top);
  // This uses 64 bits again because rows.bottom may be INT32_MAX from RowSpan::All().
  const int32_t bottom = static_cast<int32_t>(std::min<int64_t>(int64_t{r.y} + r.h, rows.bottom));
  return bottom > top ? Rect{r.x, top, r.w, bottom - top} : Rect{};
}

// Calls `run(y, from, to)` for every stretch of a row of a width by height image outside all of
// `rects`, in the rows of `rows`, row by row, left to right. The rectangles may lie anywhere and
// overlap.
template <typename Run>
void ForEachRunOutside(int32_t width, int32_t height, const std::vector<Rect>& rects, RowSpan rows, Run run) {
  // Clamping here lets callers pass RowSpan::All() to cover every row.
  rows.top = std::max(rows.top, 0);
  rows.bottom = std::min(rows.bottom, height);
  if (rows.Empty()) return;
  std::vector<Rect> waiting;
  for (const Rect& r : rects) {
    const Rect c = InRows(Clipped(r, width, height), rows);
    if (c.w > 0) waiting.push_back(c);
  }
  // InRows leaves every top at or below rows.top, so once sorted by top, each rectangle joins
  // `across` exactly at its first row in the loop below.
  std::sort(waiting.begin(), waiting.end(), [](const Rect& a, const Rect& b) { return a.y < b.y; });
  std::vector<Rect> across;  // the rectangles crossing the current row
  std::vector<std::pair<int32_t, int32_t>> gaps{{0, width}};
  size_t next = 0;
  // This is the first row at which some rectangle in `across` ends; earlier rows need no removal,
  // and gaps are rebuilt only on rows where `across` changes.
  int32_t next_end = std::numeric_limits<int32_t>::max();
  for (int32_t y = rows.top; y < rows.bottom; ++y) {
    bool changed = false;
    if (y >= next_end) {
      std::erase_if(across, [y](const Rect& r) { return r.y + r.h <= y; });
      changed = true;
    }
    for (; next < waiting.size() && waiting[next].y == y; ++next) {
      across.push_back(waiting[next]);
      changed = true;
    }
    if (changed) {
      // Sorted by left edge, overlapping or touching rectangles merge as x advances to the
      // furthest right edge seen. For example, [2,5) and [4,8) in a 10-wide row leave the gaps
      // [0,2) and [8,10).
      std::sort(across.begin(), across.end(), [](const Rect& a, const Rect& b) { return a.x < b.x; });
      gaps.clear();
      next_end = std::numeric_limits<int32_t>::max();
      int32_t x = 0;
      for (const Rect& r : across) {
        if (x < r.x) gaps.emplace_back(x, r.x);
        x = std::max(x, r.x + r.w);
        next_end = std::min(next_end, r.y + r.h);
      }
      if (x < width) gaps.emplace_back(x, width);
    }
    // Gaps kept from the last change still hold for this row.
    for (const auto& [from, to] : gaps) run(y, from, to);
  }
}

// Background shorter than this between two pixels of a run costs less kept in the run than a
// second run would.
constexpr int32_t kJoinedBackground = static_cast<int32_t>(sizeof(PixelRuns::Run) / sizeof(uint32_t)) + 1;

}  // namespace

PixelRuns CaptureOutside(const Image& image, Colour back, const std::vector<Rect>& kept, RowSpan rows) {
  PixelRuns kept_apart;
  const auto b = static_cast<uint32_t>(back);
  size_t pixels = 0;
  ForEachRunOutside(image.width, image.height, kept, rows, [&](int32_t y, int32_t from, int32_t to) {
    const uint32_t* row = image.Row(y);
    int32_t x = from;
    while (true) {
      while (x < to && row[x] == b) ++x;
      if (x == to) return;
      const int32_t start = x;
      int32_t end = x;
      // end stays one past the last non-background pixel, and the run stops once kJoinedBackground
      // background pixels follow it. With a 12-byte Run that limit is 4, so in A b b b A the three
      // b stay inside one run, while four b end the run before them.
      for (; x < to; ++x) {
        if (row[x] != b) {
          end = x + 1;
        } else if (x - end + 1 >= kJoinedBackground) {
          break;
        }
      }
      kept_apart.runs.push_back({y, start, end - start});
      pixels += static_cast<size_t>(end - start);
      // Scanning resumes at end, so the background after the run is skipped again by the loop
      // above and never belongs to a run.
      x = end;
    }
  });
  // Drops the spare capacity left by push_back.
  kept_apart.runs.shrink_to_fit();
  // The sweep only counts pixels; the buffer is sized once to their total and then filled in run
  // order, which is the order PasteRuns reads it back in.
  kept_apart.pixels.resize(pixels);
  uint32_t* next = kept_apart.pixels.data();
  for (const PixelRuns::Run& r : kept_apart.runs) next = std::copy_n(image.Row(r.y) + r.x, r.length, next);
  return kept_apart;
}

PixelRuns WholeRows(int32_t width, int32_t height, PixelBuffer pixels) {
  PixelRuns rows;
  // A negative height gives no runs.
  rows.runs.reserve(static_cast<size_t>(std::max(height, 0)));
  for (int32_t y = 0; y < height; ++y) rows.runs.push_back({y, 0, width});
  rows.pixels = std::move(pixels);
  return rows;
}

bool RunsFit(const PixelRuns& runs, int32_t width, int32_t height) {
  uint64_t pixels = 0;
  for (const PixelRuns::Run& r : runs.runs) {
    // The run's end is computed in 64 bits so x + length cannot overflow; any run that passes
    // these checks lies inside the image.
    if (r.y < 0 || r.y >= height || r.x < 0 || r.length < 0 || int64_t{r.x} + r.length > width) return false;
    pixels += static_cast<uint64_t>(r.length);
  }
  // This also rules out a pixel buffer that is too short or too long for PasteRuns to walk.
  return pixels == runs.pixels.size();
}

bool AreWholeRows(const PixelRuns& runs, int32_t width, int32_t height) {
  // Exactly one run per row and width * height pixels, together with the per-row check below,
  // means the buffer is the image in row order.
  if (width < 0 || height < 0 || runs.runs.size() != static_cast<size_t>(height) ||
      runs.pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) {
    return false;
  }
  for (int32_t y = 0; y < height; ++y) {
    const PixelRuns::Run& r = runs.runs[static_cast<size_t>(y)];
    if (r.y != y || r.x != 0 || r.length != width) return false;
  }
  return true;
}

Image ImageOfWholeRows(PixelRuns runs, int32_t width, int32_t height) {
  Image image;
  image.width = width;
  image.height = height;
  // Expects runs that AreWholeRows accepts, whose pixels already form the image in row order; the
  // run list is dropped along with `runs`.
  image.pixels = std::move(runs.pixels);
  return image;
}

void FillOutside(Image& image, Colour colour, const std::vector<Rect>& kept) {
  const auto c = static_cast<uint32_t>(colour);
  ForEachRunOutside(image.width, image.height, kept, RowSpan::All(),
                    [&](int32_t y, int32_t from, int32_t to) { std::fill(image.Row(y) + from, image.Row(y) + to, c); });
}

void PasteRuns(Image& image, const PixelRuns& runs) {
  const uint32_t* next = runs.pixels.data();
  for (const PixelRuns::Run& r : runs.runs) {
    // There are no bounds checks, so the runs must fit the image as RunsFit checks. Their pixels
    // are read in the order CaptureOutside wrote them.
    std::copy_n(next, r.length, image.Row(r.y) + r.x);
    next += r.length;
  }
}

void FillRuns(Image& image, Colour colour, const PixelRuns& runs) {
  for (const PixelRuns::Run& r : runs.runs) {
    // A run starting at or past the right or bottom edge is skipped, and one reaching past the
    // right edge is cut there.
    if (r.y >= image.height || r.x >= image.width) continue;
    std::fill_n(image.Row(r.y) + r.x, std::min(r.length, image.width - r.x), static_cast<uint32_t>(colour));
  }
}

Image CopyOut(const Image& image, const Rect& r, Colour fill) {
  // Negative sizes give an empty image, and the part of r outside the image keeps `fill`.
  Image out(std::max(r.w, 0), std::max(r.h, 0), fill);
  const Rect c = Clipped(r, image.width, image.height);
  for (int32_t y = 0; y < c.h; ++y) {
    // The clipped part lands at its offset within r. For example, r.x = -5 with w = 10 clips to
    // c.x = 0 and c.w = 5, written from column 5 of out.
    std::copy_n(image.Row(c.y + y) + c.x, c.w, out.Row(c.y - r.y + y) + (c.x - r.x));
  }
  return out;
}

void CopyIn(Image& image, const Image& picture, int32_t x, int32_t y) {
  // The source offset c - (x, y) skips the rows and columns of picture that fall left of or above
  // the image.
  const Rect c = Clipped(Rect{x, y, picture.width, picture.height}, image.width, image.height);
  for (int32_t row = 0; row < c.h; ++row) {
    std::copy_n(picture.Row(c.y - y + row) + (c.x - x), c.w, image.Row(c.y + row) + c.x);
  }
}

}  // namespace moz
