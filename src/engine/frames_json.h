#pragma once
// The frames of a laid-out set in the JSON-hash layout that Phaser and PixiJS load, one file a
// page: frames keyed by picture name, the animations their numbered names make, and the page
// bitmap's name and size.

#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/frame_names.h"
#include "catalogue/image_record.h"
#include "engine/engine_layout.h"
#include "platform/file_io.h"

namespace moz {

// The names engines know a set's frames by.
struct FrameNames {
  std::vector<std::string> keys;
  std::vector<Animation> animations;
  std::vector<AnimationMembers> members;  // the same animations by their pictures
};
FrameNames FrameNamesOf(const std::vector<ImageRecord>& records);

// What a page's JSON says of its bitmap.
struct SheetBitmap {
  std::string path;  // as the JSON file should refer to it
  int32_t width = 0;
  int32_t height = 0;
  const char* format = "RGB888";  // "RGBA8888" for the PNG with alpha
  // The first page's JSON names the other pages' JSON files, as the JSON refers to them.
  std::vector<std::string> related = {};
};

// The JSON of page `page` of `set`, handed to `sink` a piece at a time, so that the frames of a
// large sheet are never held whole; false when the sink fails. The first page's JSON holds the
// animations, whose frames may lie on any page.
bool WriteFramesJson(const EngineSet& set, size_t page, const FrameNames& names, const SheetBitmap& bitmap,
                     const ByteSink& sink);
std::string FramesJson(const EngineSet& set, size_t page, const FrameNames& names, const SheetBitmap& bitmap);
// The JSON of the sheet as it is, `bitmap` its size.
std::string FramesJson(const std::vector<ImageRecord>& records, const SheetBitmap& bitmap);

// What the JSON forms say of frame `i` of `set`, after its key: "frame", "rotated",
// "trimmed", "spriteSourceSize", "sourceSize", with a display time "duration" (`untimed_ms`
// for a frame without one, none when that is 0), and with a pivot "anchor" (PixiJS) when
// `with_anchor` and "pivot" (Phaser); without braces.
std::string FrameFields(const EngineSet& set, size_t i, bool with_anchor, int32_t untimed_ms = 0);
// The size of a page as the JSON forms give it.
std::string SizeJson(int32_t w, int32_t h);

}  // namespace moz
