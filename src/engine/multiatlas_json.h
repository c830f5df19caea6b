#pragma once
// Every page of a laid-out set in one JSON file, as Phaser's multiatlas loader reads it: each
// page's bitmap with its frames as an array, so that one texture key holds the frames of all.

#include <string>
#include <vector>

#include "engine/engine_layout.h"
#include "engine/frames_json.h"
#include "platform/file_io.h"

namespace moz {

// `pages` describe the bitmaps of `set.pages` in their order, each path as Phaser's loader
// joins it to the path it is given. Handed to `sink` a piece at a time; false when it fails.
bool WriteMultiAtlasJson(const EngineSet& set, const FrameNames& names, const std::vector<SheetBitmap>& pages,
                         const ByteSink& sink);
std::string MultiAtlasJson(const EngineSet& set, const FrameNames& names, const std::vector<SheetBitmap>& pages);

}  // namespace moz
