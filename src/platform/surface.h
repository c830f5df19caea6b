#pragma once
// A picture surface, and the raster operations that draw on it.
// A surface is a pixel canvas with a size, a place in its window, a background colour, a loaded
// *picture* and the *image* shown (the picture plus what has been drawn since).
//
// Pictures and images share their pixel buffers until one of them is drawn on, so snapshots,
// hand-overs and loads cost no copy; a copy happens only when a shared buffer is changed.

#include <cstdint>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/image.h"

namespace moz {

// Raster operations by their published codes.
enum RasterOp : uint32_t {
  SRCCOPY = 0x00CC0020,
  SRCPAINT = 0x00EE0086,
  SRCAND = 0x008800C6,
  SRCINVERT = 0x00660046,
  NOTSRCCOPY = 0x00330008,
};

// What a pixel read outside the surface gives.
constexpr Colour kInvalidColour = -1;

struct [[nodiscard]] SurfaceResult {
  bool ok = true;
  std::string reason;
  explicit operator bool() const { return ok; }
};

// For each of `to_len` destination steps of a painting that scales `from_len` source pixels from
// `from_start`, the source index it samples (nearest neighbour at the step's centre), or -1
// where that falls outside [0, limit): what PaintPicture samples, for painting as it paints.
std::vector<int32_t> SampleMap(int32_t from_start, int32_t from_len, int32_t to_len, int32_t limit);

class Surface {
 public:
  enum class Change { Pixels, Geometry, Visibility };
  using Listener = std::function<void(Change)>;

  Surface();

  int32_t Width() const { return image_->width; }
  int32_t Height() const { return image_->height; }
  void Resize(int32_t width, int32_t height);
  // Room for the image to grow to width by height where it lies, as it does when only its
  // height changes; nothing when its width differs or its pixels are shared.
  void ReserveSize(int32_t width, int32_t height);
  void SetWidth(int32_t width) { Resize(width, Height()); }
  void SetHeight(int32_t height) { Resize(Width(), height); }

  int32_t Left() const { return left_; }
  int32_t Top() const { return top_; }
  void Move(int32_t left, int32_t top);
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);

  Colour BackColor() const { return back_color_; }
  void SetBackColor(Colour colour) { back_color_ = colour & kRgbMask; }

  // Persistent drawing and automatic sizing are recorded as the callers set them; every drawing
  // here persists, and automatic sizing decides how a load sizes the surface.
  bool AutoRedraw() const { return auto_redraw_; }
  void SetAutoRedraw(bool on) { auto_redraw_ = on; }
  bool AutoSize() const { return auto_size_; }
  void SetAutoSize(bool on) { auto_size_ = on; }

  // Picture plus drawing become the picture.
  void Snapshot();
  // SetWidth, then Snapshot; cutting an image that only its own picture shares needs no copy.
  void SetWidthAndSnapshot(int32_t width);
  // Takes another surface's picture, replacing this one's picture and drawing.
  void HandOver(const Surface& from);
  // Takes another surface's size and picture: a resize followed by a hand-over, without first
  // filling the resized image that the hand-over replaces.
  void TakeSizeAndPicture(const Surface& from);
  // Loads a picture file (BMP or PNG) as the picture; the surface is unchanged when it cannot be
  // read. A PNG's see-through pixels become `transparent` (the sheet's Mask_Back_Color where the
  // picture joins a sheet); callers that only want sizes or load BMPs may leave it.
  SurfaceResult Load(const std::string& path, Colour transparent = kRgbMask);
  // Makes a decoded picture the picture, as a load of it would.
  void SetPicture(Image picture);
  // Loading nothing: no picture, the image cleared to the background colour.
  void ClearPicture();
  // No picture, the image kept as it is: an image that no other surface shares can then be
  // drawn on where it lies.
  void DropPicture();

  // Copies `source`'s picture (or the rectangle `from` of it, scaled to `to` when the sizes
  // differ, nearest neighbour) onto this image, combining by `rop`. Only the part of `from`
  // inside the source picture and the part of `to` inside this surface are drawn.
  void PaintPicture(const Surface& source, Rect to, std::optional<Rect> from = std::nullopt, uint32_t rop = SRCCOPY);
  // Plain copies of rectangles of `source`'s picture to rectangles of the same size here,
  // clipped as PaintPicture clips them. They are made scanline by scanline across all of them,
  // the order in which memory holds a row of pictures; the destinations must not overlap.
  struct Copy {
    Rect to;
    Rect from;
  };
  void PaintPictures(const Surface& source, const std::vector<Copy>& copies);
  // Outline or filled box with both corners (x1, y1) and (x2, y2) included.
  void Box(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Colour colour, bool filled);
  void FillAll(Colour colour) { Box(0, 0, Width(), Height(), colour, true); }

  // Outlines drawn over the image and kept apart from its pixels. They show (Point, and in the
  // window) exactly as the same outlines drawn by Box would, but the image stays what it was, so
  // a surface showing another's picture goes on sharing it instead of copying a whole sheet to
  // draw a few frames. Any other drawing first draws them into the pixels, as if they had been
  // drawn there; a new image (a hand-over, a load, a box over everything) removes them.
  // Drawing the same corners again puts that outline on top in its new colour.
  struct Outline {
    int32_t x1, y1, x2, y2;  // both corners included, the top left one first
    Colour colour;
  };
  void DrawOutline(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Colour colour);
  // Removes the outlines lying wholly inside `area`, so that it shows the image there; false,
  // removing none, when one crosses the area's edge.
  bool RemoveOutlinesInside(const Rect& area);
  void RemoveOutlines();
  // In the order they show, the topmost last.
  std::vector<Outline> Outlines() const;

  // The colour shown at (x, y); kInvalidColour outside the surface.
  Colour Point(int32_t x, int32_t y) const;

  // Writes the picture as a 24-bit BMP, every colour exact, replacing any file of that name.
  SurfaceResult SaveBmp(const std::string& path) const;

  // The image's pixels, without the outlines over them.
  const Image& image() const { return *image_; }
  const Image& picture() const { return *picture_; }
  // The picture held beside the surface, without a copy; while it is held, changes to the
  // surface copy it first. TakePixels takes its pixels once nothing else holds it.
  std::shared_ptr<const Image> SharedPicture() const { return picture_; }
  // Direct pixel access for drawing code outside this class (text, gradients); the outlines
  // are drawn into the pixels first.
  Image& MutableImage();
  // Marks the image as changed after MutableImage() writes.
  void NotifyPixelsChanged() { ImageChanged(Change::Pixels); }

  // Changes whenever the image's pixels or size may have changed (drawing, loading, hand-over,
  // resizing, MutableImage()); moving, showing and snapshotting leave it. Lets a caller that
  // knows what it drew tell whether anything else has drawn since.
  uint64_t ImageVersion() const { return image_version_; }

  void SetListener(Listener listener) { listener_ = std::move(listener); }

 private:
  void Notify(Change change) const;
  void ImageChanged(Change change);
  // The picture at the top left of a new image of width by height on the background colour.
  void ShowPictureOnBackground(int32_t width, int32_t height, Change change);
  // The image's buffer, copied first when it is shared.
  Image& OwnImage();
  void DrawOutlinesIntoPixels();
  bool OutlinesInside(int32_t width, int32_t height) const;

  using Corners = std::array<int32_t, 4>;  // y1, x1, y2, x2
  struct Drawn {
    Colour colour;
    uint64_t order;
  };

  std::shared_ptr<Image> image_;
  std::shared_ptr<const Image> picture_;
  int32_t left_ = 0;
  int32_t top_ = 0;
  bool visible_ = true;
  Colour back_color_ = 0;
  bool auto_redraw_ = false;
  bool auto_size_ = false;
  Listener listener_;
  uint64_t image_version_ = 0;
  std::map<Corners, Drawn> outlines_;
  uint64_t outlines_drawn_ = 0;
};

// The pixels of a picture from SharedPicture: taken without a copy when no surface holds it any
// more, copied when one still does.
PixelBuffer TakePixels(std::shared_ptr<const Image> picture);

}  // namespace moz
