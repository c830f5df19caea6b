#pragma once
// Every page of a laid-out set in the text atlas that libGDX's TextureAtlas and the Spine
// runtimes read: each page by its bitmap's path relative to the atlas, its size, texture format,
// filter and wrap, then a region a frame. The pictures of an animation are the regions named by
// the animation with their numbers as the index ("run_02" is "run", index 2), as libGDX's
// packer names numbered pictures, so that findRegions("run") gives the animation in order;
// every other picture is the region named by its key, index -1. A trimmed frame says where it
// lies in its picture, measured from the picture's bottom-left corner as libGDX measures.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine_layout.h"
#include "engine/frames_json.h"
#include "platform/file_io.h"

namespace moz {

struct AtlasRegion {
  std::string name;
  int32_t index = -1;
};

// The region of each frame; a number too large for the readers' index keeps the key.
std::vector<AtlasRegion> AtlasRegions(const FrameNames& names);

// Whether the readers read `name` back as it is, as a page or region name: a line of its own
// that holds no ':' (that makes it a field) and no blank at either end (which some trim).
bool ReadsBackInAtlas(const std::string& name);

// The first region whose name does not read back; nothing when all do.
std::optional<size_t> UnreadableRegion(const std::vector<AtlasRegion>& regions);

// "Linear" when every frame has at least a pixel of its own edge or two of padding around
// it, so that filtering takes no neighbour's colour; "Nearest" otherwise.
const char* AtlasFilter(const EngineOptions& options);

// `pages` describe the bitmaps of `set.pages` in their order, each path as the atlas refers to
// it. Handed to `sink` a piece at a time; false when the sink fails.
bool WriteTextAtlas(const EngineSet& set, const std::vector<AtlasRegion>& regions,
                    const std::vector<SheetBitmap>& pages, const char* filter, const ByteSink& sink);
std::string TextAtlas(const EngineSet& set, const std::vector<AtlasRegion>& regions,
                      const std::vector<SheetBitmap>& pages, const char* filter);

}  // namespace moz
