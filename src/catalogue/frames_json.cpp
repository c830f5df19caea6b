/*
 * Writes a sheet's catalogue as a JSON frames document: a "frames" object keyed by FrameKeys, an
 * "animations" object when numbered names make any, and a "meta" object for the sheet bitmap.
 * WriteFramesJson builds the text in one string and hands it to the sink each time it reaches
 * about kPieceBytes, so a large catalogue is never held whole. FramesJson runs the same writer
 * with a sink that collects every piece into one string. Animations are found by splitting each
 * name into a stem and a trailing number and ordering each stem's frames by the number's value.
 */
#include "catalogue/frames_json.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "catalogue/json_text.h"
#include "catalogue/version.h"

namespace moz {

namespace {

// Frames are handed to the sink in pieces of about this size.
constexpr size_t kPieceBytes = size_t{64} << 10;

std::string Size(int32_t w, int32_t h) {
  return "{\"w\": " + std::to_string(w) + ", \"h\": " + std::to_string(h) + "}";
}

std::string Rectangle(int32_t x, int32_t y, int32_t w, int32_t h) {
  return "{\"x\": " + std::to_string(x) + ", \"y\": " + std::to_string(y) + ", \"w\": " + std::to_string(w) +
         ", \"h\": " + std::to_string(h) + "}";
}

// Pictures are neither rotated nor trimmed, so each frame is its whole source. A frame with a
// display time says it, as the engines' animation loaders read it.
std::string Frame(const std::string& key, const ImageRecord& r) {
  // Zero and negative times both leave the member out.
  const std::string duration = r.DisplayMs > 0 ? ", \"duration\": " + std::to_string(r.DisplayMs) : "";
  // spriteSourceSize starts at 0,0 and matches sourceSize because pictures are untrimmed; a 32 by
  // 16 picture at 64,0 gives a frame of {x 64, y 0, w 32, h 16} and a sourceSize of {w 32, h 16}.
  return "    " + JsonString(key) + ": {\"frame\": " + Rectangle(r.X, r.Y, r.Width, r.Height) +
         ", \"rotated\": false, \"trimmed\": false, \"spriteSourceSize\": " + Rectangle(0, 0, r.Width, r.Height) +
         ", \"sourceSize\": " + Size(r.Width, r.Height) + duration + "}";
}

// The last member of the document, so it ends in a newline with no comma; the sheet path and
// format pass through JsonString like every other text.
std::string Meta(const SheetBitmap& sheet) {
  return "  \"meta\": {\"app\": \"mozaret-pack\", \"version\": " + JsonString(Version()) +
         ", \"image\": " + JsonString(sheet.path) + ", \"format\": " + JsonString(sheet.format) + ", \"size\": " +
         Size(sheet.width, sheet.height) + ", \"scale\": \"1\"}\n";
}

// Where a numbered name belongs: its animation, and its number without leading zeros.
struct NumberedName {
  std::string stem;
  std::string_view number;
};

std::optional<NumberedName> SplitNumber(const std::string& name) {
  size_t number_start = name.size();
  while (number_start > 0 && name[number_start - 1] >= '0' && name[number_start - 1] <= '9') --number_start;
  if (number_start == name.size()) return std::nullopt;
  std::string stem = name.substr(0, number_start);
  if (!stem.empty() && std::string_view("_-.").find(stem.back()) != std::string_view::npos) stem.pop_back();
  if (stem.empty()) return std::nullopt;
  std::string_view number(name);
  number.remove_prefix(number_start);
  while (number.size() > 1 && number.front() == '0') number.remove_prefix(1);
  return NumberedName{std::move(stem), number};
}

// Numbers of any length compared by value: without leading zeros, the shorter is the smaller.
bool NumberLess(std::string_view a, std::string_view b) { return a.size() != b.size() ? a.size() < b.size() : a < b; }

// An empty list returns no text at all, so the document then has no "animations" key. Otherwise
// the object ends in "},\n" because meta always follows it.
std::string AnimationsPart(const std::vector<Animation>& animations) {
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

std::vector<Animation> Animations(const std::vector<ImageRecord>& records, const std::vector<std::string>& keys) {
  struct Frame {
    std::string_view number;
    size_t picture;
  };
  std::vector<std::pair<std::string, std::vector<Frame>>> stems;  // in the order of their first frame
  std::unordered_map<std::string, size_t> stem_index;
  for (size_t i = 0; i < records.size(); ++i) {
    std::optional<NumberedName> numbered = SplitNumber(records[i].Name);
    if (!numbered) continue;
    const auto [at, added] = stem_index.try_emplace(numbered->stem, stems.size());
    if (added) stems.emplace_back(std::move(numbered->stem), std::vector<Frame>{});
    // The number still points into records[i].Name, which outlives this call.
    stems[at->second].second.push_back({numbered->number, i});
  }
  std::vector<Animation> animations;
  for (auto& [stem, frames] : stems) {
    // One numbered picture makes no animation.
    if (frames.size() < 2) continue;
    std::stable_sort(frames.begin(), frames.end(),
                     [](const Frame& a, const Frame& b) { return NumberLess(a.number, b.number); });
    Animation& animation = animations.emplace_back(Animation{stem, {}});
    // `keys` must hold one key per record, in record order.
    for (const Frame& f : frames) animation.frames.push_back(keys[f.picture]);
  }
  return animations;
}

std::vector<std::string> FrameKeys(const std::vector<ImageRecord>& records) {
  std::vector<std::string> keys;
  keys.reserve(records.size());
  std::unordered_set<std::string> taken;
  // Where the search for a free suffix of each name resumes: keys are never given back, so
  // every number below it is still taken.
  std::unordered_map<std::string, int> next_suffix;
  for (const ImageRecord& r : records) {
    std::string key = r.Name;
    // The next free suffix resumes from the last one used for this name, starting at 2.
    if (taken.count(key) != 0) {
      int& suffix = next_suffix.try_emplace(r.Name, 2).first->second;
      while (taken.count(key = r.Name + "~" + std::to_string(suffix)) != 0) ++suffix;
    }
    taken.insert(key);
    keys.push_back(std::move(key));
  }
  return keys;
}

// Returns false as soon as the sink refuses a piece; nothing after that piece is written.
bool WriteFramesJson(const std::vector<ImageRecord>& records, const SheetBitmap& sheet, const ByteSink& sink) {
  const auto pass_on = [&sink](std::string& text) {
    const bool ok = sink(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    // Cleared after each hand-off, so `out` only ever holds the text not yet passed on.
    text.clear();
    return ok;
  };
  // Built once so the frame names and the animation lists name the same keys.
  const std::vector<std::string> keys = FrameKeys(records);
  std::string out = "{\n  \"frames\": {";
  for (size_t i = 0; i < records.size(); ++i) {
    out += (i == 0 ? "\n" : ",\n") + Frame(keys[i], records[i]);
    // Checked after each whole frame, so a piece can exceed kPieceBytes by up to one frame's text
    // and never splits a frame.
    if (out.size() >= kPieceBytes && !pass_on(out)) return false;
  }
  // With no records this gives "{\n  \"frames\": {},\n".
  out += records.empty() ? "},\n" : "\n  },\n";
  out += AnimationsPart(Animations(records, keys)) + Meta(sheet) + "}\n";
  // The last piece goes out even when it is shorter than kPieceBytes.
  return pass_on(out);
}

std::string FramesJson(const std::vector<ImageRecord>& records, const SheetBitmap& sheet) {
  std::string json;
  // The result is ignored because this sink never refuses.
  WriteFramesJson(records, sheet, [&json](const uint8_t* data, size_t size) {
    json.append(reinterpret_cast<const char*>(data), size);
    return true;
  });
  return json;
}

}  // namespace moz
