#pragma once
// The frames of a laid-out set in the JSON-hash layout that Phaser and PixiJS load, one file a
// page: frames keyed by picture name, the animations their numbered names make, and the page
// bitmap's name and size.

#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/image_record.h"
#include "engine/engine_layout.h"
#include "platform/file_io.h"

namespace moz {

// One key per picture, in picture order. Names need not be unique, keys must: a name that an
// earlier key already uses gets "~" and the first number from 2 on that gives an unused key,
// so "a a a~2" becomes "a a~2 a~2~2". The same names in the same order give the same keys.
std::vector<std::string> FrameKeys(const std::vector<ImageRecord>& records);

// Frames named by one stem and a decimal number ("run_01", "run_02") make the animation named by
// the stem, one trailing "_", "-" or "." dropped ("run"), with the keys of its frames ordered by
// the number's value. Frames with the same stem and value ("a1", "a01", or one name twice) all
// stay in, in picture order, so no picture is lost. A stem with one frame makes no animation,
// nor does a name that is all number. Animations come in the order of their first frame.
struct Animation {
  std::string name;
  std::vector<std::string> frames;  // keys as FrameKeys gives them

  friend bool operator==(const Animation&, const Animation&) = default;
};
std::vector<Animation> Animations(const std::vector<ImageRecord>& records, const std::vector<std::string>& keys);

// The names engines know a set's frames by.
struct FrameNames {
  std::vector<std::string> keys;
  std::vector<Animation> animations;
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

// What both JSON forms say of frame `i` of `set`, after its key: "frame", "rotated",
// "trimmed", "spriteSourceSize", "sourceSize", and with a pivot "anchor" (PixiJS) when
// `with_anchor` and "pivot" (Phaser); without braces.
std::string FrameFields(const EngineSet& set, size_t i, bool with_anchor);
// The size of a page as the JSON forms give it.
std::string SizeJson(int32_t w, int32_t h);

}  // namespace moz
