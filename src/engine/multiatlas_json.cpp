/*
 * Writes the multi-atlas JSON for every page of a set at once. Each page becomes a texture entry
 * with its bitmap's name, format and size, followed by an array of frames, each frame carrying a
 * "filename" key and the fields FrameFields writes. The text goes to the sink in pieces of about
 * kPieceBytes, as for the frames JSON, and MultiAtlasJson gathers those pieces into a string.
 */
#include "engine/multiatlas_json.h"

#include "catalogue/json_text.h"
#include "catalogue/version.h"

namespace moz {

namespace {

constexpr size_t kPieceBytes = size_t{64} << 10;

std::string TextureHead(const SheetBitmap& page) {
  return "    {\"image\": " + JsonString(page.path) + ", \"format\": " + JsonString(page.format) +
         ", \"size\": " + SizeJson(page.width, page.height) + ", \"scale\": 1, \"frames\": [";
}

// Phaser reads the pivot; PixiJS's anchor is left to the hash files.
std::string ArrayFrame(const std::string& key, const EngineSet& set, size_t i) {
  // No untimed default is passed, so "duration" appears only for frames with a recorded time.
  return "      {\"filename\": " + JsonString(key) + ", " + FrameFields(set, i, false) + "}";
}

}  // namespace

bool WriteMultiAtlasJson(const EngineSet& set, const FrameNames& names, const std::vector<SheetBitmap>& pages,
                         const ByteSink& sink) {
  const auto pass_on = [&sink](std::string& text) {
    const bool ok = sink(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    text.clear();
    return ok;
  };
  std::string out = "{\n  \"textures\": [";
  for (size_t p = 0; p < set.pages.size(); ++p) {
    // `pages` must describe every page of `set`, in the same order.
    out += (p == 0 ? "\n" : ",\n") + TextureHead(pages[p]);
    const EnginePage& page = set.pages[p];
    for (size_t i = page.first; i < page.end; ++i) {
      out += (i == page.first ? "\n" : ",\n") + ArrayFrame(names.keys[i], set, i);
      // The size check after each frame keeps a piece near kPieceBytes.
      if (out.size() >= kPieceBytes && !pass_on(out)) return false;
    }
    // A page with no frames gets an empty array, closed on the same line.
    out += page.first == page.end ? "]}" : "\n    ]}";
  }
  out += "\n  ],\n  \"meta\": {\"app\": \"mozaret-pack\", \"version\": " + JsonString(Version()) +
         ", \"scale\": \"1\"}\n}\n";
  return pass_on(out);
}

std::string MultiAtlasJson(const EngineSet& set, const FrameNames& names, const std::vector<SheetBitmap>& pages) {
  std::string json;
  // The sink always succeeds, so the result is left unchecked.
  WriteMultiAtlasJson(set, names, pages, [&json](const uint8_t* data, size_t size) {
    json.append(reinterpret_cast<const char*>(data), size);
    return true;
  });
  return json;
}

}  // namespace moz
