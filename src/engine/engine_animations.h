#pragma once
// The animations of a laid-out set as engines play them: their frames in order, which way they
// play, whether they loop, and how long each frame shows.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/timing.h"
#include "engine/engine_layout.h"
#include "engine/frames_json.h"

namespace moz {

// How long a frame without a display time shows, in the formats that need a time for every
// frame: ten frames a second.
inline constexpr int32_t kUntimedFrameMs = 100;

struct EngineAnimation {
  std::string name;
  std::vector<size_t> frames;  // in the animation's order, as the set's frames
  AnimationPlay play;
};

// The animations `names` makes, each played as `plays` says (forward and looping when it says
// nothing), in the order of their first frame.
std::vector<EngineAnimation> EngineAnimations(const FrameNames& names, const AnimationPlays& plays);

// How long `frame` shows: its display time, or kUntimedFrameMs.
int32_t ShownMs(const EngineFrame& frame);

// The page all of `animation`'s frames lie on; nothing when they lie on more than one.
std::optional<size_t> PageOf(const EngineSet& set, const EngineAnimation& animation);

}  // namespace moz
