#pragma once
// Every page of a laid-out set as a Godot 3 SpriteFrames text resource (format 2): each page a
// Texture by its path relative to the resource, each frame an AtlasTexture of its page (a
// trimmed frame with the margin that puts it back within its picture), and the animations with
// their frames in the order they play (reversed, or there and back for pingpong, since Godot 3
// plays only forwards), whether they loop, and their speed, frames a second from the frames'
// mean time. A picture in no animation is an animation of its own one frame by its key, so
// that every picture can be shown, unless an animation has that name already.

#include <string>
#include <vector>

#include "engine/engine_animations.h"
#include "engine/engine_layout.h"
#include "engine/frames_json.h"
#include "platform/file_io.h"

namespace moz {

// `pages` are the pages' bitmaps as the resource refers to them, in the order of `set.pages`.
// Handed to `sink` a piece at a time; false when the sink fails.
bool WriteSpriteFrames(const EngineSet& set, const FrameNames& names, const std::vector<EngineAnimation>& animations,
                       const std::vector<std::string>& pages, const ByteSink& sink);
std::string SpriteFrames(const EngineSet& set, const FrameNames& names, const std::vector<EngineAnimation>& animations,
                         const std::vector<std::string>& pages);

// The frames an animation shows in Godot's order, which plays them forwards only.
std::vector<size_t> GodotOrder(const EngineAnimation& animation);

}  // namespace moz
