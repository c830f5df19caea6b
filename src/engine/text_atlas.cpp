/*
 * Turns a laid-out set and its frame names into the text atlas that libGDX and Spine read.
 * AtlasRegions names each frame first, and UnreadableRegion lets a caller check those names before
 * anything is written. WriteTextAtlas then writes each page's header followed by its frames'
 * regions, sending text to the sink in pieces of about 64 KiB; TextAtlas collects the same output
 * into one string.
 */
#include "engine/text_atlas.h"

#include <charconv>

namespace moz {

namespace {

constexpr size_t kPieceBytes = size_t{64} << 10;

std::string Numbers(std::initializer_list<int32_t> values) {
  std::string out;
  for (const int32_t v : values) out += (out.empty() ? "" : ",") + std::to_string(v);
  return out;
}

std::string PageHead(const SheetBitmap& page, const char* filter) {
  // The filter is written twice, once for minification and once for magnification, as in "filter:
  // Linear,Linear".
  return page.path + "\nsize: " + Numbers({page.width, page.height}) + "\nformat: " + page.format + "\nfilter: " +
         filter + "," + filter + "\nrepeat: none\n";
}

std::string Region(const EngineSet& set, size_t i, const AtlasRegion& region) {
  const EngineFrame& f = set.frames[i];
  std::string out = region.name + "\n  bounds: " + Numbers({f.frame.x, f.frame.y, f.frame.w, f.frame.h}) + "\n";
  if (f.trimmed) {
    // libGDX's offset is from the bottom of the picture to the bottom of the cut frame.
    const int32_t from_bottom = f.source_h - f.source.y - f.frame.h;
    out += "  offsets: " + Numbers({f.source.x, from_bottom, f.source_w, f.source_h}) + "\n";
  }
  return out + "  index: " + std::to_string(region.index) + "\n";
}

std::optional<int32_t> IndexOf(const std::string& number) {
  int32_t index = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), index);
  // Only a whole string that parses as an integer within int32_t counts: "02" gives 2, while "",
  // "2a" or a number outside the int32_t range give nothing.
  if (error != std::errc() || end != number.data() + number.size()) return std::nullopt;
  return index;
}

}  // namespace

std::vector<AtlasRegion> AtlasRegions(const FrameNames& names) {
  std::vector<AtlasRegion> regions;
  regions.reserve(names.keys.size());
  // Every frame starts as its key with index -1. Animation members below overwrite their pictures'
  // entries, so a picture keeps its key only where its number does not parse.
  for (const std::string& key : names.keys) regions.push_back(AtlasRegion{key, -1});
  for (const AnimationMembers& members : names.members) {
    for (size_t i = 0; i < members.pictures.size(); ++i) {
      if (const std::optional<int32_t> index = IndexOf(members.numbers[i])) {
        regions[members.pictures[i]] = AtlasRegion{members.name, *index};
      }
    }
  }
  return regions;
}

bool ReadsBackInAtlas(const std::string& name) {
  constexpr std::string_view kBlanks = " \t";
  return !name.empty() && name.find_first_of(":\n\r") == std::string::npos &&
         kBlanks.find(name.front()) == std::string_view::npos && kBlanks.find(name.back()) == std::string_view::npos;
}

std::optional<size_t> UnreadableRegion(const std::vector<AtlasRegion>& regions) {
  for (size_t i = 0; i < regions.size(); ++i) {
    if (!ReadsBackInAtlas(regions[i].name)) return i;
  }
  return std::nullopt;
}

const char* AtlasFilter(const EngineOptions& options) {
  return options.extrude > 0 || options.padding >= 2 ? "Linear" : "Nearest";
}

bool WriteTextAtlas(const EngineSet& set, const std::vector<AtlasRegion>& regions,
                    const std::vector<SheetBitmap>& pages, const char* filter, const ByteSink& sink) {
  const auto pass_on = [&sink](std::string& text) {
    const bool ok = sink(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    text.clear();
    return ok;
  };
  std::string out;
  for (size_t p = 0; p < set.pages.size(); ++p) {
    // A blank line ends a page's regions.
    out += (p == 0 ? "" : "\n") + PageHead(pages[p], filter);
    for (size_t i = set.pages[p].first; i < set.pages[p].end; ++i) {
      out += Region(set, i, regions[i]);
      if (out.size() >= kPieceBytes && !pass_on(out)) return false;
    }
  }
  return pass_on(out);
}

std::string TextAtlas(const EngineSet& set, const std::vector<AtlasRegion>& regions,
                      const std::vector<SheetBitmap>& pages, const char* filter) {
  std::string text;
  WriteTextAtlas(set, regions, pages, filter, [&text](const uint8_t* data, size_t size) {
    text.append(reinterpret_cast<const char*>(data), size);
    return true;
  });
  return text;
}

}  // namespace moz
