/*
 * Builds the frame lists that engines play from the named animations, and answers two questions
 * about a laid-out set: how long a frame shows, and which single page an animation lies on.
 */
#include "engine/engine_animations.h"

namespace moz {

std::vector<EngineAnimation> EngineAnimations(const FrameNames& names, const AnimationPlays& plays) {
  std::vector<EngineAnimation> animations;
  animations.reserve(names.members.size());
  for (const AnimationMembers& members : names.members) {
    // An animation that `plays` has no entry for gets a default-constructed AnimationPlay.
    const auto play = plays.find(members.name);
    animations.push_back(EngineAnimation{members.name, members.pictures,
                                         play != plays.end() ? play->second : AnimationPlay{}});
  }
  return animations;
}

// A time of 0 or below counts as none, so 0 gives 100.
int32_t ShownMs(const EngineFrame& frame) { return frame.duration_ms > 0 ? frame.duration_ms : kUntimedFrameMs; }

std::optional<size_t> PageOf(const EngineSet& set, const EngineAnimation& animation) {
  const size_t page = set.frames[animation.frames.front()].page;
  // Each frame is compared with the page of the first frame, and one mismatch gives nothing.
  for (const size_t frame : animation.frames) {
    if (set.frames[frame].page != page) return std::nullopt;
  }
  return page;
}

}  // namespace moz
