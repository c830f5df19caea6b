/*
 * Keeps a surface's pixels in two shared buffers, image_ for what is shown and picture_ for the
 * loaded picture, and copies a buffer only when a writer finds it has more than one holder.
 * Outlines live apart in a map keyed by their corners, with a draw counter, and MutableImage
 * paints them into the pixels before any other drawing. Each change to pixels or size goes through
 * ImageChanged, which bumps image_version_ and calls the listener. Painting clips to both images,
 * and scaled painting samples through SampleMap.
 */
#include "platform/surface.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/bmp.h"
#include "platform/picture_file.h"
#include "platform/staged_file.h"

namespace moz {

namespace {

constexpr Colour kDefaultBackColor = Rgb(192, 192, 192);

std::shared_ptr<Image> NewImage(int32_t w, int32_t h, Colour fill) { return std::make_shared<Image>(w, h, fill); }

std::shared_ptr<Image> CopyOf(const Image& source) { return std::make_shared<Image>(source); }

// Grows or cuts the rows of `img` in place, new rows `fill`: the buffer grows without a copy
// and a cut gives back its pages.
void ResizeRows(Image& img, int32_t height, uint32_t fill) {
  // Growing fills the new rows with `fill`; the rows already there keep their pixels because the
  // width is unchanged.
  img.pixels.resize(static_cast<size_t>(img.width) * static_cast<size_t>(height), fill);
  img.height = height;
}

template <typename Combine>
void CombineRow(uint32_t* dst, const uint32_t* src, int32_t count, Combine combine) {
  for (int32_t i = 0; i < count; ++i) dst[i] = combine(dst[i], src[i]);
}


// Calls `body` with the combining function for `rop`; unknown codes draw nothing.
template <typename Body>
void WithRasterOp(uint32_t rop, Body body) {
  // Each case gives `body` its own lambda, so every operation gets its own instance of the row
  // loops; an unknown code never calls `body`. NOTSRCCOPY masks the inverse to kRgbMask so bits
  // outside it stay zero.
  switch (rop) {
    case SRCCOPY: body([](uint32_t, uint32_t s) { return s; }); break;
    case SRCPAINT: body([](uint32_t d, uint32_t s) { return d | s; }); break;
    case SRCAND: body([](uint32_t d, uint32_t s) { return d & s; }); break;
    case SRCINVERT: body([](uint32_t d, uint32_t s) { return d ^ s; }); break;
    case NOTSRCCOPY: body([](uint32_t, uint32_t s) { return ~s & static_cast<uint32_t>(kRgbMask); }); break;
    default: break;
  }
}

void BlitUnscaled(Image& dst, const Image& src, Rect to, Rect from, uint32_t rop) {
  // Destination columns/rows whose source pixel lies inside the source picture.
  const int32_t shift_x = from.x - to.x;
  const int32_t shift_y = from.y - to.y;
  // Example: to.x = -3 and from.x = 5 give shift_x = 8; with to.w = 10, dst.width = 100 and
  // src.width = 12, x0 = max(-3, 0, -8) = 0 and x1 = min(7, 100, 4) = 4, so destination columns 0
  // to 3 read source columns 8 to 11.
  const int32_t x0 = std::max({to.x, 0, -shift_x});
  const int32_t x1 = std::min({to.x + to.w, dst.width, src.width - shift_x});
  const int32_t y0 = std::max({to.y, 0, -shift_y});
  const int32_t y1 = std::min({to.y + to.h, dst.height, src.height - shift_y});
  if (x0 >= x1 || y0 >= y1) return;
  if (rop == SRCCOPY) {  // the common case, at memory speed
    for (int32_t y = y0; y < y1; ++y) {
      std::memmove(dst.Row(y) + x0, src.Row(y + shift_y) + x0 + shift_x, sizeof(uint32_t) * static_cast<size_t>(x1 - x0));
    }
    return;
  }
  WithRasterOp(rop, [&](auto combine) {
    for (int32_t y = y0; y < y1; ++y) {
      uint32_t* d = dst.Row(y) + x0;
      const uint32_t* s = src.Row(y + shift_y) + x0 + shift_x;
      CombineRow(d, s, x1 - x0, combine);
    }
  });
}

// Only the destination is clipped here; source positions outside the picture come back from
// SampleMap as -1 and are skipped.
void BlitScaled(Image& dst, const Image& src, Rect to, Rect from, uint32_t rop) {
  const int32_t x0 = std::max(to.x, 0);
  const int32_t x1 = std::min(to.x + to.w, dst.width);
  const int32_t y0 = std::max(to.y, 0);
  const int32_t y1 = std::min(to.y + to.h, dst.height);
  if (x0 >= x1 || y0 >= y1) return;
  const std::vector<int32_t> cols = SampleMap(from.x, from.w, to.w, src.width);
  const std::vector<int32_t> rows = SampleMap(from.y, from.h, to.h, src.height);
  // A source row stretched to the destination's width once, for all the destination rows that
  // sample it in turn (every row, when enlarging), which then combine with it column by column.
  std::vector<uint32_t> stretched(static_cast<size_t>(x1 - x0));
  int32_t stretched_row = -1;
  WithRasterOp(rop, [&](auto combine) {
    for (int32_t y = y0; y < y1; ++y) {
      const int32_t sy = rows[static_cast<size_t>(y - to.y)];
      // A destination row that samples outside the source is left as it was.
      if (sy < 0) continue;
      if (sy != stretched_row) {
        const uint32_t* s = src.Row(sy);
        for (int32_t x = x0; x < x1; ++x) {
          const int32_t sx = cols[static_cast<size_t>(x - to.x)];
          // Entries for columns sampling outside keep stale values, which the run loop below never
          // reads.
          if (sx >= 0) stretched[static_cast<size_t>(x - x0)] = s[sx];
        }
        stretched_row = sy;
      }
      uint32_t* d = dst.Row(y);
      // Runs of destination columns that sample inside the source.
      int32_t x = x0;
      // Columns whose sample lies outside the source are stepped over, so their pixels stay
      // unchanged.
      while (x < x1) {
        while (x < x1 && cols[static_cast<size_t>(x - to.x)] < 0) ++x;
        int32_t end = x;
        while (end < x1 && cols[static_cast<size_t>(end - to.x)] >= 0) ++end;
        CombineRow(d + x, stretched.data() + (x - x0), end - x, combine);
        x = end;
      }
    }
  });
}

// Expects x1 <= x2 and y1 <= y2; the corners come in unclipped, so an edge lying outside the image
// is skipped rather than drawn at the border, while the spans between corners are clipped.
void DrawBoxOutline(Image& img, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t c) {
  const int32_t cx0 = std::max(x1, 0);
  const int32_t cx1 = std::min(x2, img.width - 1);
  const int32_t cy0 = std::max(y1, 0);
  const int32_t cy1 = std::min(y2, img.height - 1);
  if (cx0 > cx1 || cy0 > cy1) return;
  for (const int32_t y : {y1, y2}) {
    if (y >= 0 && y < img.height) std::fill(img.Row(y) + cx0, img.Row(y) + cx1 + 1, c);
  }
  for (int32_t y = cy0; y <= cy1; ++y) {
    if (x1 >= 0 && x1 < img.width) img.Row(y)[x1] = c;
    if (x2 >= 0 && x2 < img.width) img.Row(y)[x2] = c;
  }
}

// Matches the pixels DrawBoxOutline sets for the same corners, so Point reports an outline kept
// apart exactly as a drawn one.
bool OnOutline(const Surface::Outline& o, int32_t x, int32_t y) {
  const bool across = x >= o.x1 && x <= o.x2 && (y == o.y1 || y == o.y2);
  const bool down = y >= o.y1 && y <= o.y2 && (x == o.x1 || x == o.x2);
  return across || down;
}

}  // namespace

std::vector<int32_t> SampleMap(int32_t from_start, int32_t from_len, int32_t to_len, int32_t limit) {
  std::vector<int32_t> map(static_cast<size_t>(to_len));
  for (int32_t i = 0; i < to_len; ++i) {
    // Step i samples at (2i + 1) / (2 to_len) of the source span, its centre; 64-bit arithmetic
    // keeps the product from overflowing. Example: from_len 2, to_len 4 gives offsets 0, 0, 1, 1;
    // from_len 4, to_len 2 gives 1, 3.
    const int64_t s = from_start + (int64_t{2} * i + 1) * from_len / (int64_t{2} * to_len);
    map[static_cast<size_t>(i)] = (s >= 0 && s < limit) ? static_cast<int32_t>(s) : -1;
  }
  return map;
}

Surface::Surface() : image_(NewImage(0, 0, 0)), picture_(image_), back_color_(kDefaultBackColor) {}

void Surface::Notify(Change change) const {
  if (listener_) listener_(change);
}

void Surface::ImageChanged(Change change) {
  ++image_version_;
  Notify(change);
}

// The version rises even without a copy, since the caller is about to write. A buffer shared with
// the picture or another surface is copied whole here.
Image& Surface::OwnImage() {
  ++image_version_;
  if (image_.use_count() > 1) image_ = CopyOf(*image_);
  return *image_;
}

Image& Surface::MutableImage() {
  DrawOutlinesIntoPixels();
  return OwnImage();
}

// Outlines() gives them in draw order, so a later outline overwrites an earlier one where they
// cross, as Point shows them.
void Surface::DrawOutlinesIntoPixels() {
  if (outlines_.empty()) return;
  const std::vector<Outline> outlines = Outlines();
  outlines_.clear();
  Image& img = OwnImage();
  for (const Outline& o : outlines) DrawBoxOutline(img, o.x1, o.y1, o.x2, o.y2, static_cast<uint32_t>(o.colour));
}

bool Surface::OutlinesInside(int32_t width, int32_t height) const {
  for (const auto& [c, drawn] : outlines_) {
    // Corners hold y1, x1, y2, x2: each outline must lie within columns 0 to width-1 and rows 0 to
    // height-1 for all of them to stay apart from the pixels.
    if (c[0] < 0 || c[1] < 0 || c[2] >= height || c[3] >= width) return false;
  }
  return true;
}

void Surface::DrawOutline(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Colour colour) {
  // Corners are normalised, so the same box given by either pair of corners hits one key; drawing
  // it again replaces its colour and gives it the newest order, putting it on top.
  const Corners corners{std::min(y1, y2), std::min(x1, x2), std::max(y1, y2), std::max(x1, x2)};
  outlines_[corners] = Drawn{colour & kRgbMask, outlines_drawn_++};
  ImageChanged(Change::Pixels);
}

bool Surface::RemoveOutlinesInside(const Rect& area) {
  std::vector<Corners> inside;
  for (const auto& [c, drawn] : outlines_) {
    // Example: an area with x 10 and w 5 covers columns 10 to 14; an outline with x1 10 and x2 14
    // lies within, one with x2 15 crosses the edge and stops the removal before anything is
    // erased.
    const bool apart = c[3] < area.x || c[1] >= area.x + area.w || c[2] < area.y || c[0] >= area.y + area.h;
    if (apart) continue;
    const bool within = c[1] >= area.x && c[3] < area.x + area.w && c[0] >= area.y && c[2] < area.y + area.h;
    if (!within) return false;
    inside.push_back(c);
  }
  if (inside.empty()) return true;
  for (const Corners& c : inside) outlines_.erase(c);
  ImageChanged(Change::Pixels);
  return true;
}

void Surface::RemoveOutlines() {
  if (outlines_.empty()) return;
  outlines_.clear();
  ImageChanged(Change::Pixels);
}

std::vector<Surface::Outline> Surface::Outlines() const {
  std::vector<std::pair<uint64_t, Outline>> ordered;
  ordered.reserve(outlines_.size());
  for (const auto& [c, drawn] : outlines_) ordered.push_back({drawn.order, Outline{c[1], c[0], c[3], c[2], drawn.colour}});
  std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Outline> out;
  out.reserve(ordered.size());
  for (const auto& entry : ordered) out.push_back(entry.second);
  return out;
}

void Surface::Resize(int32_t width, int32_t height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == Width() && height == Height()) return;
  if (width == 0 || height == 0) {
    outlines_.clear();  // no pixel stays to draw them into: a shared image need not be copied
  } else if (!OutlinesInside(width, height)) {
    // If any outline reaches beyond the new size, every outline is drawn into the pixels, so the
    // resize cuts the part outside.
    DrawOutlinesIntoPixels();
  }
  const uint32_t fill = static_cast<uint32_t>(back_color_);
  // A picture sharing the image makes the count 2, sending the resize to the last branch, which
  // copies only the kept part.
  const bool own = image_.use_count() == 1;
  if (width == Width() && own) {
    // Rows keep their place, so growing or cutting the height is a vector resize, amortised
    // over repeated growth.
    ResizeRows(*image_, height, fill);
  } else if (width < Width() && height <= Height() && own) {
    // Narrower: each kept row moves left within the buffer, so a cut needs no second sheet.
    Image& img = *image_;
    // Row 0 is already in place. Each row's new offset y*width lies below its old one y*old width,
    // so moving rows in increasing order never overwrites a row not yet moved; with old width 4
    // and new 3, row 1 moves from offset 4 to 3.
    for (int32_t y = 1; y < height; ++y) {
      std::memmove(img.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width), img.Row(y),
                   sizeof(uint32_t) * static_cast<size_t>(width));
    }
    img.width = width;
    img.height = height;
    img.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  } else {
    // A new image holding only the rows and columns kept: a shared image is not copied whole
    // first just to be cut.
    auto next = NewImage(width, height, back_color_);
    // Only the overlap of the old and new sizes is copied; the rest keeps the background fill.
    const int32_t w = std::min(width, Width());
    const int32_t h = std::min(height, Height());
    for (int32_t y = 0; y < h; ++y) std::copy_n(image_->Row(y), w, next->Row(y));
    image_ = std::move(next);
  }
  ImageChanged(Change::Geometry);
}

void Surface::ReserveSize(int32_t width, int32_t height) {
  // Reserving helps only the height-only path of Resize, which grows the same vector where it
  // lies.
  if (width != Width() || height < 0 || image_.use_count() != 1) return;
  image_->pixels.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
}

void Surface::Move(int32_t left, int32_t top) {
  if (left == left_ && top == top_) return;
  left_ = left;
  top_ = top;
  Notify(Change::Geometry);
}

void Surface::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  Notify(Change::Visibility);
}

void Surface::Snapshot() {
  DrawOutlinesIntoPixels();
  // The picture now shares the image's buffer; the next change to the image copies it first,
  // leaving the picture as it was.
  picture_ = image_;
}

void Surface::SetWidthAndSnapshot(int32_t width) {
  // The picture is about to become the image; when it is the image itself it lets go first,
  // so that a narrower image is cut where it lies.
  if (picture_ == image_) picture_ = NewImage(0, 0, 0);
  SetWidth(width);
  Snapshot();
}

void Surface::ShowPictureOnBackground(int32_t width, int32_t height, Change change) {
  outlines_.clear();
  const Image& pic = *picture_;
  // A picture of exactly the new size becomes the image without a copy; otherwise a new background
  // image gets the picture at its top left, clipped.
  if (pic.width == width && pic.height == height) {
    image_ = std::const_pointer_cast<Image>(picture_);
  } else {
    auto next = NewImage(width, height, back_color_);
    BlitUnscaled(*next, pic, Rect{0, 0, pic.width, pic.height}, Rect{0, 0, pic.width, pic.height}, SRCCOPY);
    image_ = std::move(next);
  }
  ImageChanged(change);
}

void Surface::HandOver(const Surface& from) {
  picture_ = from.picture_;
  // This surface keeps its size, so a larger picture is cut and a smaller one shows on the
  // background colour.
  ShowPictureOnBackground(Width(), Height(), Change::Pixels);
}

void Surface::TakeSizeAndPicture(const Surface& from) {
  const bool resized = Width() != from.Width() || Height() != from.Height();
  picture_ = from.picture_;
  ShowPictureOnBackground(from.Width(), from.Height(), resized ? Change::Geometry : Change::Pixels);
}

void Surface::SetPicture(Image picture) {
  picture_ = std::make_shared<Image>(std::move(picture));
  const int32_t width = auto_size_ ? picture_->width : Width();
  const int32_t height = auto_size_ ? picture_->height : Height();
  const bool resized = width != Width() || height != Height();
  ShowPictureOnBackground(width, height, resized ? Change::Geometry : Change::Pixels);
}

SurfaceResult Surface::Load(const std::string& path, Colour transparent) {
  PictureResult decoded = ReadPictureFile(path, transparent);
  if (auto* error = std::get_if<PictureError>(&decoded)) return {false, error->reason};
  SetPicture(std::move(std::get<Image>(decoded)));
  return {};
}

void Surface::ClearPicture() {
  picture_ = NewImage(0, 0, 0);
  image_ = NewImage(Width(), Height(), back_color_);
  outlines_.clear();
  ImageChanged(Change::Pixels);
}

// Once the picture lets go, an image it alone shared has a single holder, so the next drawing
// writes in place.
void Surface::DropPicture() { picture_ = NewImage(0, 0, 0); }

PixelBuffer TakePixels(std::shared_ptr<const Image> image) {
  // Every image a surface makes is a mutable object shared as const, as ShowPictureOnBackground
  // relies on too: held by nothing else, it is this holder's to empty.
  if (image.use_count() == 1) return std::move(std::const_pointer_cast<Image>(image)->pixels);
  return image->pixels;
}

void Surface::PaintPicture(const Surface& source, Rect to, std::optional<Rect> from, uint32_t rop) {
  // Hold the source picture: detaching our image below must not drop it.
  const std::shared_ptr<const Image> src = source.picture_;
  const Rect whole{0, 0, src->width, src->height};
  const Rect f = from.value_or(whole);
  // Empty or negative sizes on either side return before MutableImage, so the outlines also stay
  // apart.
  if (to.w <= 0 || to.h <= 0 || f.w <= 0 || f.h <= 0) return;
  Image& dst = MutableImage();
  if (f.w == to.w && f.h == to.h) {
    BlitUnscaled(dst, *src, to, f, rop);
  } else {
    BlitScaled(dst, *src, to, f, rop);
  }
  ImageChanged(Change::Pixels);
}

void Surface::PaintPictures(const Surface& source, const std::vector<Copy>& copies) {
  if (copies.empty()) return;
  const std::shared_ptr<const Image> src = source.picture_;
  Image& dst = MutableImage();
  // Each copy clipped to both pictures: its first destination row and column, its source
  // offset, its width and its row count.
  struct Span {
    int32_t x, y, dx, dy, w, h;
  };
  std::vector<Span> spans;
  spans.reserve(copies.size());
  int32_t top = INT32_MAX;
  int32_t bottom = INT32_MIN;
  for (const Copy& c : copies) {
    const int32_t shift_x = c.from.x - c.to.x;
    const int32_t shift_y = c.from.y - c.to.y;
    const int32_t x0 = std::max({c.to.x, 0, -shift_x});
    // No scaling here: the smaller of the two sizes bounds the copy on each axis.
    const int32_t x1 = std::min({c.to.x + std::min(c.to.w, c.from.w), dst.width, src->width - shift_x});
    const int32_t y0 = std::max({c.to.y, 0, -shift_y});
    const int32_t y1 = std::min({c.to.y + std::min(c.to.h, c.from.h), dst.height, src->height - shift_y});
    if (x0 >= x1 || y0 >= y1) continue;
    spans.push_back({x0, y0, shift_x, shift_y, x1 - x0, y1 - y0});
    top = std::min(top, y0);
    bottom = std::max(bottom, y1);
  }
  // When every copy was clipped away, top stays INT32_MAX and bottom INT32_MIN, so no row is
  // visited.
  for (int32_t y = top; y < bottom; ++y) {
    uint32_t* row = dst.Row(y);
    for (const Span& s : spans) {
      if (y < s.y || y >= s.y + s.h) continue;
      std::memmove(row + s.x, src->Row(y + s.dy) + s.x + s.dx, sizeof(uint32_t) * static_cast<size_t>(s.w));
    }
  }
  ImageChanged(Change::Pixels);
}

void Surface::Box(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Colour colour, bool filled) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  const int32_t cx0 = std::max(x1, 0);
  const int32_t cx1 = std::min(x2, Width() - 1);
  const int32_t cy0 = std::max(y1, 0);
  const int32_t cy1 = std::min(y2, Height() - 1);
  if (cx0 > cx1 || cy0 > cy1) return;
  const uint32_t c = static_cast<uint32_t>(colour & kRgbMask);
  // FillAll passes Width() and Height() as far corners, which the clip above brings back to the
  // last column and row, so it takes this path.
  const bool covers_all = filled && cx0 == 0 && cy0 == 0 && cx1 == Width() - 1 && cy1 == Height() - 1;
  if (covers_all) {
    // Nothing of the old image survives, so a shared buffer need not be copied first.
    outlines_.clear();
    if (image_.use_count() > 1) {
      // A shared buffer is replaced by a new one in the colour instead of being copied and then
      // overwritten.
      image_ = NewImage(Width(), Height(), colour & kRgbMask);
    } else {
      std::fill(image_->pixels.begin(), image_->pixels.end(), c);
    }
    ImageChanged(Change::Pixels);
    return;
  }
  Image& img = MutableImage();
  if (filled) {
    for (int32_t y = cy0; y <= cy1; ++y) std::fill(img.Row(y) + cx0, img.Row(y) + cx1 + 1, c);
  } else {
    DrawBoxOutline(img, x1, y1, x2, y2, c);
  }
  ImageChanged(Change::Pixels);
}

Colour Surface::Point(int32_t x, int32_t y) const {
  if (!image_->Contains(x, y)) return kInvalidColour;
  Colour shown = image_->At(x, y);
  std::optional<uint64_t> top;
  for (const auto& [c, drawn] : outlines_) {
    // Of the outlines passing through the point, the one drawn last wins, as in the order
    // Outlines() paints them.
    if (OnOutline(Outline{c[1], c[0], c[3], c[2], drawn.colour}, x, y) && (!top || drawn.order > *top)) {
      shown = drawn.colour;
      top = drawn.order;
    }
  }
  return shown;
}

SurfaceResult Surface::SaveBmp(const std::string& path) const {
  // The picture is written, not the image, so drawing since the last snapshot is left out of the
  // file.
  IoResult written = WriteFileAtomically(path, EncodeBmp24(*picture_));
  return {written.ok, written.reason};
}

}  // namespace moz
