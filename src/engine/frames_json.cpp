/*
 * Writes one page's JSON-hash text. WriteFramesJson builds the frame entries, the animations on
 * page 0 and the meta block in one string. It passes the string to the sink and empties it
 * whenever it reaches kPieceBytes, and once more at the end. FramesJson gathers those pieces into
 * a single string. FrameFields writes the fields of one frame, and FrameNamesOf derives the frame
 * keys and animation lists the writers need.
 */
#include "engine/frames_json.h"

#include "catalogue/json_text.h"
#include "catalogue/version.h"

namespace moz {

namespace {

// Frames are handed to the sink in pieces of about this size.
constexpr size_t kPieceBytes = size_t{64} << 10;

// Plain integers, written in the order x, y, w, h.
std::string Rectangle(const Rect& r) {
  return "{\"x\": " + std::to_string(r.x) + ", \"y\": " + std::to_string(r.y) + ", \"w\": " + std::to_string(r.w) +
         ", \"h\": " + std::to_string(r.h) + "}";
}

std::string Point(const Pivot& p) { return "{\"x\": " + PivotNumber(p.x) + ", \"y\": " + PivotNumber(p.y) + "}"; }

std::string Frame(const std::string& key, const EngineSet& set, size_t i) {
  return "    " + JsonString(key) + ": {" + FrameFields(set, i, true) + "}";
}

std::string Related(const std::vector<std::string>& files) {
  // With no other pages, the meta block has no "related_multi_packs" key.
  if (files.empty()) return {};
  std::string out = ", \"related_multi_packs\": [";
  for (size_t i = 0; i < files.size(); ++i) out += (i == 0 ? "" : ", ") + JsonString(files[i]);
  return out + "]";
}

std::string Meta(const SheetBitmap& sheet) {
  // The size comes from `sheet`, and the scale is the string "1".
  return "  \"meta\": {\"app\": \"mozaret-pack\", \"version\": " + JsonString(Version()) +
         ", \"image\": " + JsonString(sheet.path) + ", \"format\": " + JsonString(sheet.format) + ", \"size\": " +
         SizeJson(sheet.width, sheet.height) + ", \"scale\": \"1\"" + Related(sheet.related) + "}\n";
}

std::string AnimationsPart(const std::vector<Animation>& animations) {
  // With no animations, the "frames" block is followed directly by "meta". Otherwise the block
  // ends with a comma for meta to follow.
  if (animations.empty()) return {};
  std::string out = "  \"animations\": {";
  for (size_t i = 0; i < animations.size(); ++i) {
    out += (i == 0 ? "\n    " : ",\n    ") + JsonString(animations[i].name) + ": [";
    for (size_t f = 0; f < animations[i].frames.size(); ++f) {
      out += (f == 0 ? "" : ", ") + JsonString(animations[i].frames[f]);
    }
    out += "]";
  }
  return out + "\n  },\n";
}

}  // namespace

std::string SizeJson(int32_t w, int32_t h) {
  return "{\"w\": " + std::to_string(w) + ", \"h\": " + std::to_string(h) + "}";
}

std::string FrameFields(const EngineSet& set, size_t i, bool with_anchor, int32_t untimed_ms) {
  const EngineFrame& f = set.frames[i];
  std::string out = "\"frame\": " + Rectangle(f.frame) + ", \"rotated\": false, \"trimmed\": " +
                    (f.trimmed ? "true" : "false") + ", \"spriteSourceSize\": " + Rectangle(f.source) +
                    ", \"sourceSize\": " + SizeJson(f.source_w, f.source_h);
  // A frame with a display time says it, as the engines' animation loaders read it.
  const int32_t duration_ms = f.duration_ms > 0 ? f.duration_ms : untimed_ms;
  if (duration_ms > 0) out += ", \"duration\": " + std::to_string(duration_ms);
  // The pivot belongs to the set, so every frame gets the same one.
  if (set.pivot) {
    if (with_anchor) out += ", \"anchor\": " + Point(*set.pivot);
    out += ", \"pivot\": " + Point(*set.pivot);
  }
  return out;
}

FrameNames FrameNamesOf(const std::vector<ImageRecord>& records) {
  // Animation frames are looked up in `keys` by picture index, so FrameKeys must give one key for
  // each record, in catalogue order.
  FrameNames names{FrameKeys(records), {}, AnimationsByPicture(records)};
  for (const AnimationMembers& members : names.members) {
    Animation& animation = names.animations.emplace_back(Animation{members.name, {}});
    for (const size_t picture : members.pictures) animation.frames.push_back(names.keys[picture]);
  }
  return names;
}

bool WriteFramesJson(const EngineSet& set, size_t page, const FrameNames& names, const SheetBitmap& bitmap,
                     const ByteSink& sink) {
  // Each hand-off empties `text`, so `out` only ever holds unsent text. The result is the sink's.
  const auto pass_on = [&sink](std::string& text) {
    const bool ok = sink(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    text.clear();
    return ok;
  };
  const EnginePage& p = set.pages[page];
  std::string out = "{\n  \"frames\": {";
  for (size_t i = p.first; i < p.end; ++i) {
    out += (i == p.first ? "\n" : ",\n") + Frame(names.keys[i], set, i);
    // The size is checked after each frame, so a piece is at most kPieceBytes plus one frame.
    if (out.size() >= kPieceBytes && !pass_on(out)) return false;
  }
  // An empty page writes "\"frames\": {}," on the opening line.
  out += p.first == p.end ? "},\n" : "\n  },\n";
  // Only page 0 carries the animations, whatever pages their frames lie on.
  if (page == 0) out += AnimationsPart(names.animations);
  out += Meta(bitmap) + "}\n";
  return pass_on(out);
}

std::string FramesJson(const EngineSet& set, size_t page, const FrameNames& names, const SheetBitmap& bitmap) {
  std::string json;
  // This sink never fails, so the result is not checked.
  WriteFramesJson(set, page, names, bitmap, [&json](const uint8_t* data, size_t size) {
    json.append(reinterpret_cast<const char*>(data), size);
    return true;
  });
  return json;
}

std::string FramesJson(const std::vector<ImageRecord>& records, const SheetBitmap& bitmap) {
  return FramesJson(SheetAsItIs(records, bitmap.width, bitmap.height), 0, FrameNamesOf(records), bitmap);
}

}  // namespace moz
