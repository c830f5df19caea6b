/*
 * Writes a sheet's frames as a JSON object of frames followed by "meta". Each record becomes one
 * frame under the key FrameKeys gives it, so pictures with the same name do not collide. "meta"
 * names the sheet's image path, format and size.
 */
#include "pack/frames_json.h"

#include <unordered_map>
#include <unordered_set>

#include "pack/json_text.h"
#include "pack/pack_options.h"

namespace moz::pack {

namespace {

std::string Size(int32_t w, int32_t h) {
  return "{\"w\": " + std::to_string(w) + ", \"h\": " + std::to_string(h) + "}";
}

std::string Rectangle(int32_t x, int32_t y, int32_t w, int32_t h) {
  return "{\"x\": " + std::to_string(x) + ", \"y\": " + std::to_string(y) + ", \"w\": " + std::to_string(w) +
         ", \"h\": " + std::to_string(h) + "}";
}

// Pictures are neither rotated nor trimmed, so each frame is its whole source.
std::string Frame(const std::string& key, const ImageRecord& r) {
  return "    " + JsonString(key) + ": {\"frame\": " + Rectangle(r.X, r.Y, r.Width, r.Height) +
         ", \"rotated\": false, \"trimmed\": false, \"spriteSourceSize\": " + Rectangle(0, 0, r.Width, r.Height) +
         ", \"sourceSize\": " + Size(r.Width, r.Height) + "}";
}

std::string Meta(const SheetBitmap& sheet) {
  // The scale is always "1": the frames are the sheet's own pixels.
  return "  \"meta\": {\"app\": \"mozaret-pack\", \"version\": " + JsonString(Version()) +
         ", \"image\": " + JsonString(sheet.path) + ", \"format\": " + JsonString(sheet.format) + ", \"size\": " +
         Size(sheet.width, sheet.height) + ", \"scale\": \"1\"}\n";
}

}  // namespace

// Tracing the names a, a, a~2, a gives the keys a, a~2, a~2~2, a~3. The third name, a~2, is
// already taken, so it gets its own suffix counter. The fourth name, a, resumes at 2, finds a~2
// taken and moves on to 3.
std::vector<std::string> FrameKeys(const std::vector<ImageRecord>& records) {
  std::vector<std::string> keys;
  keys.reserve(records.size());
  std::unordered_set<std::string> taken;
  // Where the search for a free suffix of each name resumes: keys are never given back, so
  // every number below it is still taken.
  std::unordered_map<std::string, int> next_suffix;
  for (const ImageRecord& r : records) {
    std::string key = r.Name;
    if (taken.count(key) != 0) {
      // The suffix starts at 2 only at a name's first collision. It is not advanced after a
      // success, so the next search tries that number once more and finds it taken.
      int& suffix = next_suffix.try_emplace(r.Name, 2).first->second;
      while (taken.count(key = r.Name + "~" + std::to_string(suffix)) != 0) ++suffix;
    }
    taken.insert(key);
    keys.push_back(std::move(key));
  }
  return keys;
}

std::string FramesJson(const std::vector<ImageRecord>& records, const SheetBitmap& sheet) {
  const std::vector<std::string> keys = FrameKeys(records);
  std::string out = "{\n  \"frames\": {";
  for (size_t i = 0; i < records.size(); ++i) out += (i == 0 ? "\n" : ",\n") + Frame(keys[i], records[i]);
  // With no records, the frames object closes as "{}" on the same line.
  out += records.empty() ? "},\n" : "\n  },\n";
  return out + Meta(sheet) + "}\n";
}

}  // namespace moz::pack
