/*
 * Writes a laid-out set as a Godot 3 SpriteFrames text resource: a header with its load steps, an
 * external Texture for each page, an AtlasTexture sub-resource for each frame, then one resource
 * whose animations refer to those sub-resources by number. Text builds up in a string and goes to
 * the sink each time it reaches 64 KiB, with the rest sent at the end. Animations are put in
 * Godot's order by GodotOrder before they are written.
 */
#include "engine/sprite_frames.h"

#include <charconv>
#include <set>

#include "catalogue/json_text.h"

namespace moz {

namespace {

constexpr size_t kPieceBytes = size_t{64} << 10;

// Godot's strings take JSON's escapes (\", \\, \n, \uXXXX, ...), so a JSON string is one.
std::string GodotString(const std::string& text) { return JsonString(text); }

// A real as Godot writes one: six digits at most, and always a point.
std::string GodotReal(double value) {
  char text[32];
  // Shortest form with at most six significant digits, and "0" if it does not fit the buffer. A
  // result with no point or exponent gets ".0", so 10 becomes "10.0", while 7.5 and 1e+07 stay as
  // they are.
  const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
  std::string out = error == std::errc() ? std::string(text, end) : "0";
  if (out.find_first_of(".e") == std::string::npos) out += ".0";
  return out;
}

std::string Rect2(int32_t x, int32_t y, int32_t w, int32_t h) {
  return "Rect2( " + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(w) + ", " +
         std::to_string(h) + " )";
}

// Sub-resources are numbered from 1 in frame order, external ones from 1 in page order.
std::string SubResource(size_t frame) { return "SubResource( " + std::to_string(frame + 1) + " )"; }

std::string AtlasTexture(const EngineSet& set, size_t i) {
  const EngineFrame& f = set.frames[i];
  std::string out = "[sub_resource type=\"AtlasTexture\" id=" + std::to_string(i + 1) + "]\natlas = ExtResource( " +
                    std::to_string(f.page + 1) + " )\nregion = " + Rect2(f.frame.x, f.frame.y, f.frame.w, f.frame.h) +
                    "\n";
  // The margin's position is where the cut frame starts in its picture, its size what was cut.
  if (f.trimmed) {
    // Example: a 32 by 32 picture cut to 20 by 24, starting at (5, 3), gets margin Rect2( 5, 3,
    // 12, 8 ).
    out += "margin = " + Rect2(f.source.x, f.source.y, f.source_w - f.frame.w, f.source_h - f.frame.h) + "\n";
  }
  return out + "\n";
}

std::string AnimationEntry(const EngineSet& set, const std::string& name, const std::vector<size_t>& frames, bool loop) {
  std::string list;
  int64_t total_ms = 0;
  for (const size_t frame : frames) {
    list += (list.empty() ? "" : ", ") + SubResource(frame);
    total_ms += ShownMs(set.frames[frame]);
  }
  // Frames a second from the mean time each frame is shown: four frames totalling 400 ms give 1000
  // * 4 / 400 = 10, written 10.0.
  const double speed = 1000.0 * static_cast<double>(frames.size()) / static_cast<double>(total_ms);
  return "{\n\"frames\": [ " + list + " ],\n\"loop\": " + (loop ? "true" : "false") + ",\n\"name\": " +
         GodotString(name) + ",\n\"speed\": " + GodotReal(speed) + "\n}";
}

}  // namespace

std::vector<size_t> GodotOrder(const EngineAnimation& animation) {
  std::vector<size_t> frames = animation.frames;
  switch (animation.play.direction) {
    case PlayDirection::kReverse: return {frames.rbegin(), frames.rend()};
    case PlayDirection::kPingpong: {
      // Back to the first frame when played once; when looping, the first comes again as the
      // loop starts over.
      const size_t back_to = animation.play.loop ? 1 : 0;
      // With frames a, b, c, looping gives a, b, c, b, since the loop's restart supplies a, and
      // playing once gives a, b, c, b, a. The test uses i before it is decremented, so it stops
      // before i wraps, and a single frame adds nothing.
      for (size_t i = animation.frames.size() - 1; i-- > back_to;) frames.push_back(animation.frames[i]);
      return frames;
    }
    case PlayDirection::kForward: break;
  }
  return frames;
}

bool WriteSpriteFrames(const EngineSet& set, const FrameNames& names, const std::vector<EngineAnimation>& animations,
                       const std::vector<std::string>& pages, const ByteSink& sink) {
  const auto pass_on = [&sink](std::string& text) {
    const bool ok = sink(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    text.clear();
    return ok;
  };
  std::string out = "[gd_resource type=\"SpriteFrames\" load_steps=" +
                    std::to_string(pages.size() + set.frames.size() + 1) + " format=2]\n\n";
  for (size_t p = 0; p < pages.size(); ++p) {
    out += "[ext_resource path=" + GodotString(pages[p]) + " type=\"Texture\" id=" + std::to_string(p + 1) + "]\n";
  }
  out += "\n";
  for (size_t i = 0; i < set.frames.size(); ++i) {
    out += AtlasTexture(set, i);
    if (out.size() >= kPieceBytes && !pass_on(out)) return false;
  }
  out += "[resource]\nanimations = [ ";
  bool first = true;
  const auto add = [&](const std::string& name, const std::vector<size_t>& frames, bool loop) {
    out += (first ? "" : ", ") + AnimationEntry(set, name, frames, loop);
    first = false;
    return out.size() < kPieceBytes || pass_on(out);
  };
  std::set<std::string> animated_names;
  std::vector<bool> animated(set.frames.size(), false);
  for (const EngineAnimation& a : animations) {
    if (!add(a.name, GodotOrder(a), a.play.loop)) return false;
    animated_names.insert(a.name);
    for (const size_t frame : a.frames) animated[frame] = true;
  }
  for (size_t i = 0; i < set.frames.size(); ++i) {
    // A frame that some animation already shows, or whose key an animation already uses as its
    // name, gets no animation of its own. Any other frame becomes a looping one-frame animation
    // named by its key.
    if (animated[i] || animated_names.contains(names.keys[i])) continue;
    if (!add(names.keys[i], {i}, true)) return false;
  }
  out += " ]\n";
  return pass_on(out);
}

std::string SpriteFrames(const EngineSet& set, const FrameNames& names, const std::vector<EngineAnimation>& animations,
                         const std::vector<std::string>& pages) {
  std::string text;
  // The sink always accepts, so the result of the write is not needed and the whole text ends up
  // in one string.
  WriteSpriteFrames(set, names, animations, pages, [&text](const uint8_t* data, size_t size) {
    text.append(reinterpret_cast<const char*>(data), size);
    return true;
  });
  return text;
}

}  // namespace moz
