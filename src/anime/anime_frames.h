#pragma once
// The frames of the animation check, without a window: the selected pictures are cut out of the
// sheet once per opening, each as a mask (black where the sheet has the transparent colour,
// white elsewhere) and a display image (white where transparent, its own colours elsewhere).
// A frame is then the background, the mask OR-ed on and the display image AND-ed on, both
// stretched to the display size, and one copy to the screen: no test per pixel.
//
// Only the selected pictures' rectangles are held, not the whole sheet twice: a stretched copy
// of the rectangle (X, Y, Width, Height) reads nothing outside it, so each frame shows exactly
// the pixels that masks of the whole sheet would give. Where a rectangle reaches beyond the
// sheet, its cut-out is transparent, as a copy from the whole sheet draws nothing there.

#include <cstdint>
#include <map>
#include <vector>

#include "catalogue/program_state.h"
#include "platform/surface.h"

namespace moz {

class AnimeFrames {
 public:
  // Cuts the selected pictures out of `sheet`'s picture with the transparent colour of the
  // settings. Frame k is then the picture of element k of the selection.
  void Prepare(const Surface& sheet, const ProgramState& state);

  int32_t FrameCount() const { return static_cast<int32_t>(frames_.size()); }

  // picBack becomes width x height, filled with `colour`.
  void SetBackground(int32_t width, int32_t height, Colour colour);

  // Composes frame `frame` (0: the background alone) at width x height on picWork and copies it
  // to `shown` in one step.
  void Draw(int32_t frame, int32_t width, int32_t height, Surface& shown);

  Surface picBack;  // the background colour at the display size
  Surface picWork;  // where a frame is composed

 private:
  struct Cutout {
    Surface picMask;
    Surface picBMP;
  };
  std::map<int32_t, Cutout> cutouts_;  // by picture number
  std::vector<const Cutout*> frames_;  // by element of the selection, from 0
};

}  // namespace moz
