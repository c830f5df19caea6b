/*
 * Builds animation frames off screen from one sheet picture. Prepare cuts each selected picture's
 * rectangle into a mask and a display image, once per picture number, and records one frame per
 * selection element. Draw copies picBack onto picWork, ORs the mask on, ANDs the display image on,
 * and copies the result to the shown surface. frames_ holds pointers into cutouts_. std::map nodes
 * keep their addresses while the map grows, so these stay valid until the next Prepare clears
 * both.
 */
#include "anime/anime_frames.h"

#include <algorithm>

namespace moz {

namespace {

constexpr uint32_t kBlack = 0;
constexpr uint32_t kWhite = 0xFFFFFF;

void SetCutPicture(Surface& surface, Image&& picture) {
  surface.SetVisible(false);
  surface.SetAutoSize(true);
  surface.SetPicture(std::move(picture));
  surface.SetAutoSize(false);
}

}  // namespace

void AnimeFrames::Prepare(const Surface& sheet, const ProgramState& state) {
  cutouts_.clear();
  frames_.clear();
  picBack.SetVisible(false);
  picWork.SetVisible(false);
  const Image& whole = sheet.picture();
  // Masked with kRgbMask so that only those bits take part in the comparison with the sheet's
  // pixels below.
  const auto transparent = static_cast<uint32_t>(state.settings.Mask_Back_Color & kRgbMask);
  for (const int32_t number : state.selection.numbers()) {
    // A number repeated in the selection reuses its cut-out. For example, selection 3, 5, 3 gives
    // three frames over two cut-outs.
    auto [at, added] = cutouts_.try_emplace(number);
    frames_.push_back(&at->second);
    if (!added) continue;
    const ImageRecord& r = state.catalogue[number];
    // A negative width or height counts as zero, giving an empty cut-out rather than a negative
    // image size.
    const int32_t w = std::max(r.Width, 0);
    const int32_t h = std::max(r.Height, 0);
    Image mask(w, h, kBlack);
    Image display(w, h, kWhite);
    // The part of the rectangle inside the sheet; the rest stays transparent.
    const int32_t x0 = std::max(0, -r.X), x1 = std::min(w, whole.width - r.X);
    const int32_t y0 = std::max(0, -r.Y), y1 = std::min(h, whole.height - r.Y);
    // Example: X = -2 and Width = 10 on a sheet 100 wide give x0 = 2 and x1 = 10. Columns 0 and 1
    // stay mask-black and display-white, which draws nothing.
    for (int32_t y = y0; y < y1; ++y) {
      // Offset by r.X, so from[x] is sheet column r.X + x. The x0 to x1 range keeps that column
      // inside the sheet.
      const uint32_t* from = whole.Row(r.Y + y) + r.X;
      uint32_t* m = mask.Row(y);
      uint32_t* d = display.Row(y);
      for (int32_t x = x0; x < x1; ++x) {
        const bool clear = from[x] == transparent;
        m[x] = clear ? kBlack : kWhite;
        d[x] = clear ? kWhite : from[x];
      }
    }
    SetCutPicture(at->second.picMask, std::move(mask));
    SetCutPicture(at->second.picBMP, std::move(display));
  }
}

void AnimeFrames::SetBackground(int32_t width, int32_t height, Colour colour) {
  picBack.Resize(width, height);
  picBack.FillAll(colour);
  picBack.Snapshot();
}

void AnimeFrames::Draw(int32_t frame, int32_t width, int32_t height, Surface& shown) {
  const Rect area{0, 0, width, height};
  // The last frame's pictures are let go first, so each frame is drawn over the last one where
  // it lies instead of into a fresh copy of it.
  picWork.DropPicture();
  shown.DropPicture();
  picWork.Resize(width, height);
  // Where the mask is black and the display white, OR then AND leave the background as it is.
  // Where the mask is white, OR gives white and AND then gives the picture's own colour.
  picWork.PaintPicture(picBack, area, area, SRCCOPY);
  // Frame 0, or any number outside 1 to FrameCount, shows the background alone.
  if (frame >= 1 && frame <= FrameCount()) {
    const Cutout& c = *frames_[static_cast<size_t>(frame - 1)];
    // The whole cut-out goes to the whole area, so a picture smaller than the display area is
    // stretched to fill it.
    picWork.PaintPicture(c.picMask, area, Rect{0, 0, c.picMask.Width(), c.picMask.Height()}, SRCPAINT);
    picWork.PaintPicture(c.picBMP, area, Rect{0, 0, c.picBMP.Width(), c.picBMP.Height()}, SRCAND);
  }
  picWork.Snapshot();
  shown.PaintPicture(picWork, area, area, SRCCOPY);
  shown.Snapshot();
}

}  // namespace moz
