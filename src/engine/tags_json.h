#pragma once
// One page of a laid-out set in the JSON form that Phaser's load.aseprite and
// anims.createFromAseprite read: the frames keyed by their number in catalogue order ("0",
// "1", ...), each with the time it shows, and in meta.frameTags every animation wholly on the
// page by the range of its frames and the way it plays. An animation whose frames are not one
// ascending run in catalogue order gets copies of its frames after the page's own, in its
// order, keyed on from the number of pictures, so that its range holds them.

#include <string>
#include <vector>

#include "engine/engine_animations.h"
#include "engine/engine_layout.h"
#include "engine/frames_json.h"
#include "platform/file_io.h"

namespace moz {

// Handed to `sink` a piece at a time; false when the sink fails.
bool WriteTagsJson(const EngineSet& set, size_t page, const std::vector<EngineAnimation>& animations,
                   const SheetBitmap& bitmap, const ByteSink& sink);
std::string TagsJson(const EngineSet& set, size_t page, const std::vector<EngineAnimation>& animations,
                     const SheetBitmap& bitmap);

// The animations whose frames lie on more than one page: no page's tags can hold them.
std::vector<std::string> AnimationsAcrossPages(const EngineSet& set, const std::vector<EngineAnimation>& animations);

}  // namespace moz
