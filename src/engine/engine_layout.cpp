/*
 * Places a catalogue's pictures as engine frames on pages, and remakes any row of those pages on
 * demand. With no option set, LayOutPages returns the sheet itself as one page. Otherwise it
 * builds one EngineFrame for each record, trimmed if asked, and refuses the first frame that
 * passes max_size. PagePlacer then sets each frame's page and position in catalogue order, and the
 * finished pages are checked against kMaxPageSize and kMaxPagePixels. PageRows groups a page's
 * frames into bands, then fills each requested row from the sheet with the extrusion ring. Pivot
 * text is parsed and printed here too.
 */
#include "engine/engine_layout.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace moz {

namespace {

// The frames placed so far on the page being filled.
class PagePlacer {
 public:
  // Opening page 0 at once means set_.pages is never empty, so Place and ClosePage can always use
  // pages.back().
  PagePlacer(EngineSet& set, int32_t padding, int32_t extrude, int64_t width_limit, int64_t height_limit)
      : set_(set), padding_(padding), extrude_(extrude), width_limit_(width_limit), height_limit_(height_limit) {
    StartPage(0);
  }

  // Places frame `i` after the previous one: on its row while it fits the width, else on a new
  // row, and on a new page when that row would pass the page's height.
  void Place(size_t i) {
    EngineFrame& f = set_.frames[i];
    // A cell is the frame plus its ring on both sides, kept in int64 so that adding padding cannot
    // overflow. Example: a frame 30 wide with extrude 2 is 34 wide; with padding 1, the next x
    // moves on by 35.
    const int64_t cell_w = int64_t{f.frame.w} + 2 * extrude_;
    const int64_t cell_h = int64_t{f.frame.h} + 2 * extrude_;
    // x_ > padding_ means the row already holds a frame, so a frame wider than the limit still
    // gets a row of its own instead of wrapping without end.
    if (x_ > padding_ && x_ + cell_w + padding_ > width_limit_) NewRow();
    // A frame that is already the first of its page never opens another page. A frame taller than
    // the limit therefore sits alone on its page.
    if (set_.pages.back().first != i && y_ + cell_h + padding_ > height_limit_) StartPage(i);
    f.page = set_.pages.size() - 1;
    // The frame's own pixels start inside its ring, extrude_ in from the cell's corner.
    f.frame.x = static_cast<int32_t>(x_ + extrude_);
    f.frame.y = static_cast<int32_t>(y_ + extrude_);
    // right_ takes x_ after the trailing padding, and bottom_ takes the row plus the padding below
    // it. Example: padding 2, a single 10×10 frame, no extrude gives x 2 to 14, right_ 14, and
    // bottom_ 2+10+2 = 14, so the page is 14×14.
    x_ += cell_w + padding_;
    row_height_ = std::max(row_height_, cell_h);
    right_ = std::max(right_, x_);
    bottom_ = std::max(bottom_, y_ + row_height_ + padding_);
  }

  // The last page ends at `end`, the number of frames.
  void Finish(size_t end) { ClosePage(end); }

 private:
  void NewRow() {
    // The new row starts below the current row's tallest cell and one padding.
    y_ += row_height_ + padding_;
    x_ = padding_;
    row_height_ = 0;
  }

  void StartPage(size_t first) {
    // The previous page ends where the new one starts, so the pages' [first, end) ranges follow
    // one another without gaps.
    if (!set_.pages.empty()) ClosePage(first);
    // Width and height stay 0 until ClosePage sets them from right_ and bottom_.
    set_.pages.push_back(EnginePage{0, 0, first, first});
    x_ = y_ = padding_;
    row_height_ = 0;
    right_ = bottom_ = padding_;
  }

  // A page is as large as its frames and the padding around them.
  void ClosePage(size_t end) {
    EnginePage& page = set_.pages.back();
    page.end = end;
    // The clamp only keeps the narrowing cast defined. LayOutPages refuses any side above
    // kMaxPageSize afterwards.
    page.width = static_cast<int32_t>(std::min<int64_t>(right_, std::numeric_limits<int32_t>::max()));
    page.height = static_cast<int32_t>(std::min<int64_t>(bottom_, std::numeric_limits<int32_t>::max()));
  }

  EngineSet& set_;
  const int64_t padding_;
  const int64_t extrude_;
  const int64_t width_limit_;
  const int64_t height_limit_;
  int64_t x_ = 0;  // where the next frame's ring starts
  int64_t y_ = 0;  // the top of the current row
  // The tallest cell of the current row, ring included and padding not.
  int64_t row_height_ = 0;
  int64_t right_ = 0;  // the page's extent so far, its padding included
  int64_t bottom_ = 0;
};

// The page position stays 0,0 until PagePlacer sets it. Example: a picture at (100,50), 40×30,
// trimmed to part (5,3,30,24), gives sheet (105,53,30,24), source (5,3,30,24), and trimmed true.
EngineFrame FrameOf(const ImageRecord& r, const Image& sheet, Colour transparent, bool trim) {
  const Rect whole = RectOf(r);
  const Rect part = trim ? TrimmedPart(sheet, whole, transparent) : Rect{0, 0, r.Width, r.Height};
  const Rect in_sheet{r.X + part.x, r.Y + part.y, part.w, part.h};
  const bool trimmed = part.w != r.Width || part.h != r.Height;
  return EngineFrame{in_sheet, 0, Rect{0, 0, part.w, part.h}, part, r.Width, r.Height, trimmed, r.DisplayMs};
}

// Compares the pixels [from, to) of one sheet row.
bool RowTransparent(const uint32_t* row, int32_t from, int32_t to, uint32_t see_through) {
  return std::all_of(row + from, row + to, [see_through](uint32_t c) { return c == see_through; });
}

// Scans column x over the rows [top, bottom).
bool ColumnTransparent(const Image& sheet, int32_t x, int32_t top, int32_t bottom, uint32_t see_through) {
  for (int32_t y = top; y < bottom; ++y) {
    if (sheet.Row(y)[x] != see_through) return false;
  }
  return true;
}

std::optional<double> ParseFraction(std::string_view text) {
  // Plain decimals only: from_chars would also take "inf", "nan" and exponents.
  if (text.empty() || text.find_first_not_of("0123456789.") != std::string_view::npos) return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars may stop early, so a text like "1.2.3", which passes the character check, fails on
  // `end`. The value must also lie from 0 to 1.
  if (error != std::errc() || end != text.data() + text.size() || value < 0 || value > 1) return std::nullopt;
  return value;
}

}  // namespace

std::optional<Pivot> ParsePivot(const std::string& text) {
  // The text splits at its first comma. A second comma lands in the y part and fails its character
  // check. Example: "0.5,1" gives {0.5, 1}, while " 0.5,1" fails on the space.
  const size_t comma = text.find(',');
  if (comma == std::string::npos) return std::nullopt;
  const auto x = ParseFraction(std::string_view(text).substr(0, comma));
  const auto y = ParseFraction(std::string_view(text).substr(comma + 1));
  if (!x || !y) return std::nullopt;
  return Pivot{*x, *y};
}

std::string PivotNumber(double value) {
  char text[32];
  // to_chars with no format writes the shortest text that reads back as the same double. "0"
  // stands in when it does not fit the buffer.
  const auto [end, error] = std::to_chars(text, text + sizeof text, value);
  return error == std::errc() ? std::string(text, end) : "0";
}

std::string PivotText(const Pivot& pivot) { return PivotNumber(pivot.x) + "," + PivotNumber(pivot.y); }

// Every frame lies on page 0, untrimmed, at its picture's place in the sheet, and its source is
// the whole picture.
EngineSet SheetAsItIs(const std::vector<ImageRecord>& records, int32_t width, int32_t height) {
  EngineSet set;
  set.pages.push_back(EnginePage{width, height, 0, records.size()});
  set.frames.reserve(records.size());
  for (const ImageRecord& r : records) {
    set.frames.push_back(
        EngineFrame{RectOf(r), 0, RectOf(r), Rect{0, 0, r.Width, r.Height}, r.Width, r.Height, false, r.DisplayMs});
  }
  return set;
}

// The right edge of the rightmost picture, or 0 with no records.
int32_t PicturesWidth(const std::vector<ImageRecord>& records) {
  int32_t used = 0;
  for (const ImageRecord& r : records) used = std::max(used, r.X + r.Width);
  return used;
}

Rect TrimmedPart(const Image& sheet, Rect rect, Colour transparent) {
  // Only the transparent colour is reduced to its kRgbMask bits. The sheet's pixels are compared
  // with that value as they stand.
  const auto see_through = static_cast<uint32_t>(transparent & kRgbMask);
  const int32_t left = rect.x;
  const int32_t right = rect.x + rect.w;
  int32_t top = rect.y;
  int32_t bottom = rect.y + rect.h;
  while (top < bottom && RowTransparent(sheet.Row(top), left, right, see_through)) ++top;
  // A wholly transparent picture keeps one pixel at its corner. A side of 0 stays 0.
  if (top == bottom) return Rect{0, 0, std::min(rect.w, 1), std::min(rect.h, 1)};
  while (RowTransparent(sheet.Row(bottom - 1), left, right, see_through)) --bottom;
  // A non-transparent row now lies between top and bottom, so the scans up from the bottom and
  // inwards from the sides always stop on it without a bounds check. Example: rect (10,20,8,8)
  // with opaque pixels in rows 22–25 and columns 13–16 gives (3,2,4,4).
  int32_t first = left;
  while (ColumnTransparent(sheet, first, top, bottom, see_through)) ++first;
  int32_t last = right;
  while (ColumnTransparent(sheet, last - 1, top, bottom, see_through)) --last;
  return Rect{first - rect.x, top - rect.y, last - first, bottom - top};
}

LayoutResult LayOutPages(const std::vector<ImageRecord>& records, const Image& sheet, Colour transparent,
                         const EngineOptions& options) {
  // Unshaped, the page is as wide as the pictures reach, but never wider than the sheet.
  if (!options.Shaped()) return SheetAsItIs(records, std::min(PicturesWidth(records), sheet.width), sheet.height);
  EngineSet set;
  set.shaped = true;
  set.extrude = options.extrude;
  set.pivot = options.pivot;
  set.frames.reserve(records.size());
  // The margin counts extrusion and padding on both sides. Example: extrude 2 and padding 1 give
  // 6, so a 32×32 frame needs 38 and max_size 36 refuses it.
  const int64_t margin = 2 * (int64_t{options.extrude} + options.padding);
  int64_t widest = 0;
  for (size_t i = 0; i < records.size(); ++i) {
    const EngineFrame& f = set.frames.emplace_back(FrameOf(records[i], sheet, transparent, options.trim));
    const int64_t w = f.frame.w + margin;
    const int64_t h = f.frame.h + margin;
    if (options.max_size != 0 && (w > options.max_size || h > options.max_size)) {
      return LayoutRefusal{LayoutRefusal::kPictureTooLarge, i, static_cast<int32_t>(w), static_cast<int32_t>(h)};
    }
    widest = std::max(widest, w);
  }
  // Without max_size, rows reach as far as the pictures do in the sheet, and at least as far as
  // the widest cell, so every frame fits a row.
  const int64_t width_limit =
      options.max_size != 0 ? options.max_size : std::max<int64_t>(PicturesWidth(records), widest);
  // Without max_size, the height limit lies far above any page that is accepted, so all frames go
  // on one page and the checks below judge its size.
  const int64_t height_limit = options.max_size != 0 ? options.max_size : std::numeric_limits<int64_t>::max() / 4;
  PagePlacer placer(set, options.padding, options.extrude, width_limit, height_limit);
  for (size_t i = 0; i < set.frames.size(); ++i) placer.Place(i);
  placer.Finish(set.frames.size());
  // Sizes are checked only after placing, because a page's size is known only then. The picture
  // index 0 means nothing for this refusal.
  for (const EnginePage& page : set.pages) {
    if (page.width > kMaxPageSize || page.height > kMaxPageSize ||
        int64_t{page.width} * page.height > kMaxPagePixels) {
      return LayoutRefusal{LayoutRefusal::kPageTooLarge, 0, page.width, page.height};
    }
  }
  return set;
}

// Place puts a row's frames at one y, one after another, so consecutive frames with the same ring
// top form a band. The bands come out sorted from top to bottom, as Row's binary search needs.
PageRows::PageRows(const EngineSet& set, size_t page, const Image& sheet, Colour transparent)
    : set_(set), sheet_(sheet), width_(set.pages[page].width), see_through_(static_cast<uint32_t>(transparent & kRgbMask)) {
  const EnginePage& p = set.pages[page];
  const int32_t e = set.extrude;
  for (size_t i = p.first; i < p.end; ++i) {
    const Rect& f = set.frames[i].frame;
    if (bands_.empty() || bands_.back().top != f.y - e) bands_.push_back(Band{f.y - e, f.y - e, i, i});
    Band& band = bands_.back();
    // A band reaches down to the bottom of its tallest ring.
    band.bottom = std::max(band.bottom, f.y + f.h + e);
    band.end = i + 1;
  }
}

void PageRows::Row(int32_t y, uint32_t* into) const {
  // The row is filled with the transparent colour first, so padding and the gaps beside shorter
  // frames show it.
  std::fill(into, into + width_, see_through_);
  // Finds the last band whose top is at or above y. A row past that band's bottom lies in the
  // padding between bands.
  const auto below = std::upper_bound(bands_.begin(), bands_.end(), y, [](int32_t at, const Band& b) { return at < b.top; });
  if (below == bands_.begin() || y >= std::prev(below)->bottom) return;
  const Band& band = *std::prev(below);
  const int32_t e = set_.extrude;
  for (size_t i = band.first; i < band.end; ++i) {
    const EngineFrame& f = set_.frames[i];
    const int32_t r = y - f.frame.y;
    // This skips frames whose ring does not reach row y, since they are shorter than the band's
    // tallest. It also skips empty frames, which have no pixel to copy or repeat.
    if (f.frame.w == 0 || f.frame.h == 0 || r < -e || r >= f.frame.h + e) continue;
    // The nearest row of the frame, its end pixels repeated outwards, so that the corners of
    // the ring take the corner pixels.
    const uint32_t* from = sheet_.Row(f.sheet.y + std::clamp(r, 0, f.frame.h - 1)) + f.sheet.x;
    // Place left extrude_ pixels before frame.x, so the ring [x − e, x + w + e) stays within the
    // row. Example: with e = 2, r = −1 clamps to the frame's row 0, which is copied into the ring
    // above.
    uint32_t* to = into + f.frame.x;
    std::fill(to - e, to, from[0]);
    std::copy_n(from, f.frame.w, to);
    std::fill(to + f.frame.w, to + f.frame.w + e, from[f.frame.w - 1]);
  }
}

}  // namespace moz
