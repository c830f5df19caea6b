#include "engine/tags_json.h"

#include "catalogue/json_text.h"
#include "catalogue/version.h"

namespace moz {

namespace {

// Frames are handed to the sink in pieces of about this size.
constexpr size_t kPieceBytes = size_t{64} << 10;

// Whether the frames follow each other in catalogue order, so that a range of keys is them.
bool OneRun(const std::vector<size_t>& frames) {
  for (size_t i = 1; i < frames.size(); ++i) {
    if (frames[i] != frames[i - 1] + 1) return false;
  }
  return true;
}

// Phaser reads the pivot; every frame has a time, so that each plays as long as it shows.
std::string Frame(size_t key, const EngineSet& set, size_t i) {
  return "    \"" + std::to_string(key) + "\": {" + FrameFields(set, i, false, kUntimedFrameMs) + "}";
}

// A "repeat" count is how the form says that an animation plays once; without it it loops.
std::string Tag(const EngineAnimation& a, size_t from, size_t to) {
  return "      {\"name\": " + JsonString(a.name) + ", \"from\": " + std::to_string(from) +
         ", \"to\": " + std::to_string(to) + ", \"direction\": \"" + DirectionName(a.play.direction) + "\"" +
         (a.play.loop ? "" : ", \"repeat\": \"1\"") + "}";
}

std::string Meta(const SheetBitmap& bitmap, const std::string& tags) {
  return "  \"meta\": {\"app\": \"mozaret-pack\", \"version\": " + JsonString(Version()) +
         ", \"image\": " + JsonString(bitmap.path) + ", \"format\": " + JsonString(bitmap.format) +
         ", \"size\": " + SizeJson(bitmap.width, bitmap.height) + ", \"scale\": \"1\", \"frameTags\": [" +
         (tags.empty() ? "" : tags + "\n    ") + "]}\n";
}

}  // namespace

bool WriteTagsJson(const EngineSet& set, size_t page, const std::vector<EngineAnimation>& animations,
                   const SheetBitmap& bitmap, const ByteSink& sink) {
  std::string out = "{\n  \"frames\": {";
  bool any_frame = false;
  const auto add = [&](size_t key, size_t i) {
    out += (any_frame ? ",\n" : "\n") + Frame(key, set, i);
    any_frame = true;
    if (out.size() < kPieceBytes) return true;
    const bool ok = sink(reinterpret_cast<const uint8_t*>(out.data()), out.size());
    out.clear();
    return ok;
  };
  const EnginePage& p = set.pages[page];
  for (size_t i = p.first; i < p.end; ++i) {
    if (!add(i, i)) return false;
  }
  std::string tags;
  size_t next_copy = set.frames.size();
  for (const EngineAnimation& a : animations) {
    if (PageOf(set, a) != page) continue;
    size_t from = a.frames.front();
    size_t to = a.frames.back();
    if (!OneRun(a.frames)) {
      from = next_copy;
      for (const size_t frame : a.frames) {
        if (!add(next_copy++, frame)) return false;
      }
      to = next_copy - 1;
    }
    tags += (tags.empty() ? "\n" : ",\n") + Tag(a, from, to);
  }
  out += any_frame ? "\n  },\n" : "},\n";
  out += Meta(bitmap, tags) + "}\n";
  return sink(reinterpret_cast<const uint8_t*>(out.data()), out.size());
}

std::string TagsJson(const EngineSet& set, size_t page, const std::vector<EngineAnimation>& animations,
                     const SheetBitmap& bitmap) {
  std::string json;
  WriteTagsJson(set, page, animations, bitmap, [&json](const uint8_t* data, size_t size) {
    json.append(reinterpret_cast<const char*>(data), size);
    return true;
  });
  return json;
}

std::vector<std::string> AnimationsAcrossPages(const EngineSet& set, const std::vector<EngineAnimation>& animations) {
  std::vector<std::string> across;
  for (const EngineAnimation& a : animations) {
    if (!PageOf(set, a)) across.push_back(a.name);
  }
  return across;
}

}  // namespace moz
