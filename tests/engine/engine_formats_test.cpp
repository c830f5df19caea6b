// The engine formats that carry animations (the tags JSON, Godot's SpriteFrames, the text
// atlas) for one small set: two animations, one of them not in catalogue order, a trimmed
// frame, frames with and without times; and the same set on two pages.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/version.h"
#include "engine/engine_animations.h"
#include "engine/sprite_frames.h"
#include "engine/tags_json.h"
#include "engine/text_atlas.h"

namespace moz {
namespace {

// "run" plays forwards with times of its own; "jump" (its frames in the sheet as 2, 1) there
// and back once, untimed; "tree" is cut to 10 x 20 from 16 x 24 and belongs to no animation.
struct SmallSet {
  // One record per picture, in catalogue order; only the names are read here, through
  // FrameNamesOf.
  std::vector<ImageRecord> records;
  EngineSet set;
  FrameNames names;
  std::vector<EngineAnimation> animations;

  explicit SmallSet(bool two_pages) {
    for (const char* name : {"run_1", "run_2", "jump-2", "jump-1", "tree"}) records.push_back({name, "", 16, 16, 0, 0, 0});
    // As the layout tests show, a shaped set has pages laid out on their own rather than being the
    // sheet itself.
    set.shaped = true;
    // The third rectangle of each frame is its place on its page, which the two-page branch moves
    // and the writers print. Only run's two frames carry times; a time of 0 is written as 100 ms.
    set.frames = {
        {{0, 0, 16, 16}, 0, {0, 0, 16, 16}, {0, 0, 16, 16}, 16, 16, false, 80},
        {{16, 0, 16, 16}, 0, {16, 0, 16, 16}, {0, 0, 16, 16}, 16, 16, false, 120},
        {{32, 0, 16, 16}, 0, {32, 0, 16, 16}, {0, 0, 16, 16}, 16, 16, false, 0},
        {{48, 0, 16, 16}, 0, {48, 0, 16, 16}, {0, 0, 16, 16}, 16, 16, false, 0},
        {{67, 2, 10, 20}, 0, {64, 0, 10, 20}, {3, 2, 10, 20}, 16, 24, true, 0},
    };
    // One page, 74 by 20, holding frames 0 up to 5: the four 16-wide frames and the 10-wide tree
    // side by side, as high as the tree.
    set.pages = {{74, 20, 0, 5}};
    if (two_pages) {
      // "jump-1" and "tree" on a second page: "jump" then lies across both.
      set.pages = {{48, 16, 0, 3}, {26, 20, 3, 5}};
      // The frames moved to the second page need new places on it, from its left edge.
      set.frames[3].page = set.frames[4].page = 1;
      set.frames[3].frame = {0, 0, 16, 16};
      set.frames[4].frame = {16, 0, 10, 20};
    }
    names = FrameNamesOf(records);
    // Only jump gets its own play: pingpong and not looping. SpriteFrames shows run and tree as
    // looping forwards.
    animations = EngineAnimations(names, {{"jump", {PlayDirection::kPingpong, false}}});
  }
};

// Ends at the opening of frameTags, so each test appends its own tags and closing brackets.
std::string Meta(const std::string& image, int w, int h) {
  return "  \"meta\": {\"app\": \"mozaret-pack\", \"version\": \"" + Version() + "\", \"image\": \"" + image +
         "\", \"format\": \"RGBA8888\", \"size\": {\"w\": " + std::to_string(w) + ", \"h\": " + std::to_string(h) +
         "}, \"scale\": \"1\", \"frameTags\": [";
}

std::string Untrimmed(int x, int ms) {
  return "{\"frame\": {\"x\": " + std::to_string(x) + ", \"y\": 0, \"w\": 16, \"h\": 16}, \"rotated\": false, "
         "\"trimmed\": false, \"spriteSourceSize\": {\"x\": 0, \"y\": 0, \"w\": 16, \"h\": 16}, "
         "\"sourceSize\": {\"w\": 16, \"h\": 16}, \"duration\": " + std::to_string(ms) + "}";
}

// The tree's time of 0 is written as 100 ms, like the untimed jump frames.
const std::string kTree =
    "{\"frame\": {\"x\": 64, \"y\": 0, \"w\": 10, \"h\": 20}, \"rotated\": false, \"trimmed\": true, "
    "\"spriteSourceSize\": {\"x\": 3, \"y\": 2, \"w\": 10, \"h\": 20}, \"sourceSize\": {\"w\": 16, \"h\": 24}, "
    "\"duration\": 100}";

// jump plays as 3, 2 (jump-1 first), which is not a rising range of frame numbers. Copies of those
// frames are therefore added as 5 and 6, and its tag runs from 5 to 6. A pingpong that does not
// loop is written with repeat 1. The tree is in no tag.
TEST(TagsJson, FramesByNumberWithTimesAndEveryAnimationAsARangeOfThem) {
  const SmallSet s(false);
  EXPECT_EQ(TagsJson(s.set, 0, s.animations, SheetBitmap{"s.png", 74, 20, "RGBA8888"}),
            "{\n"
            "  \"frames\": {\n"
            "    \"0\": " + Untrimmed(0, 80) + ",\n"
            "    \"1\": " + Untrimmed(16, 120) + ",\n"
            "    \"2\": " + Untrimmed(32, 100) + ",\n"
            "    \"3\": " + Untrimmed(48, 100) + ",\n"
            "    \"4\": " + kTree + ",\n"
            // "jump" is 3, 2 in its order: copies of them make its range.
            "    \"5\": " + Untrimmed(48, 100) + ",\n"
            "    \"6\": " + Untrimmed(32, 100) + "\n"
            "  },\n" +
            Meta("s.png", 74, 20) + "\n"
            "      {\"name\": \"run\", \"from\": 0, \"to\": 1, \"direction\": \"forward\"},\n"
            "      {\"name\": \"jump\", \"from\": 5, \"to\": 6, \"direction\": \"pingpong\", \"repeat\": \"1\"}\n"
            "    ]}\n"
            "}\n");
}

// Frame numbers stay those of the whole set, so the second page starts at 3. jump lies across both
// pages, so neither page tags it, and AnimationsAcrossPages names it instead.
TEST(TagsJson, EachPageHoldsTheAnimationsWhollyOnIt) {
  const SmallSet s(true);
  const std::string first = TagsJson(s.set, 0, s.animations, SheetBitmap{"s.png", 48, 16, "RGBA8888"});
  EXPECT_NE(first.find("    \"2\": " + Untrimmed(32, 100) + "\n  },\n" + Meta("s.png", 48, 16) + "\n"
                       "      {\"name\": \"run\", \"from\": 0, \"to\": 1, \"direction\": \"forward\"}\n    ]}\n}\n"),
            std::string::npos)
      << first;
  const std::string second = TagsJson(s.set, 1, s.animations, SheetBitmap{"s-2.png", 26, 20, "RGBA8888"});
  EXPECT_EQ(second.find("\"0\""), std::string::npos) << "the first page's frames stay there";
  EXPECT_NE(second.find("    \"3\": {\"frame\": {\"x\": 0, \"y\": 0, \"w\": 16, \"h\": 16}"), std::string::npos) << second;
  EXPECT_NE(second.find(Meta("s-2.png", 26, 20) + "]}\n}\n"), std::string::npos) << "no tags: " << second;
  EXPECT_EQ(AnimationsAcrossPages(s.set, s.animations), std::vector<std::string>{"jump"});
}

TEST(SpriteFrames, AtlasTexturesOfThePagesAndAnimationsInTheOrderTheyPlay) {
  const SmallSet s(false);
  const std::string frames = SpriteFrames(s.set, s.names, s.animations, {"../art/s.png"});
  // load_steps counts the page textures, one AtlasTexture per frame and the resource itself: 1 + 5
  // + 1 = 7.
  std::string expected =
      "[gd_resource type=\"SpriteFrames\" load_steps=7 format=2]\n"
      "\n"
      "[ext_resource path=\"../art/s.png\" type=\"Texture\" id=1]\n"
      "\n";
  for (int i = 0; i < 4; ++i) {
    expected += "[sub_resource type=\"AtlasTexture\" id=" + std::to_string(i + 1) +
                "]\natlas = ExtResource( 1 )\nregion = Rect2( " + std::to_string(16 * i) + ", 0, 16, 16 )\n\n";
  }
  // The margin is the trimmed offset 3,2 and what trimming cut from 16 by 24 down to 10 by 20: 6
  // and 4.
  expected +=
      "[sub_resource type=\"AtlasTexture\" id=5]\n"
      "atlas = ExtResource( 1 )\n"
      "region = Rect2( 64, 0, 10, 20 )\n"
      "margin = Rect2( 3, 2, 6, 4 )\n"
      "\n"
      "[resource]\n"
      "animations = [ {\n"
      "\"frames\": [ SubResource( 1 ), SubResource( 2 ) ],\n"
      "\"loop\": true,\n"
      "\"name\": \"run\",\n"
      "\"speed\": 10.0\n"  // 80 and 120 ms: 100 ms on average
      "}, {\n"
      "\"frames\": [ SubResource( 4 ), SubResource( 3 ), SubResource( 4 ) ],\n"
      "\"loop\": false,\n"
      "\"name\": \"jump\",\n"
      "\"speed\": 10.0\n"
      "}, {\n"
      "\"frames\": [ SubResource( 5 ) ],\n"
      "\"loop\": true,\n"
      "\"name\": \"tree\",\n"
      "\"speed\": 10.0\n"
      "} ]\n";
  EXPECT_EQ(frames, expected);
}

// Each page is its own ext_resource, so load_steps becomes 2 + 5 + 1 = 8. Frame 3, on the second
// page at 0,0, points at ExtResource 2.
TEST(SpriteFrames, EveryPageIsATextureOfTheOneResource) {
  const SmallSet s(true);
  const std::string frames = SpriteFrames(s.set, s.names, s.animations, {"s.png", "s-2.png"});
  EXPECT_NE(frames.find("load_steps=8 format=2]\n\n"
                        "[ext_resource path=\"s.png\" type=\"Texture\" id=1]\n"
                        "[ext_resource path=\"s-2.png\" type=\"Texture\" id=2]\n\n"),
            std::string::npos)
      << frames;
  EXPECT_NE(frames.find("[sub_resource type=\"AtlasTexture\" id=4]\natlas = ExtResource( 2 )\n"
                        "region = Rect2( 0, 0, 16, 16 )\n\n"),
            std::string::npos)
      << frames;
  // Unlike TagsJson, SpriteFrames keeps jump even though it lies across pages.
  EXPECT_NE(frames.find("\"frames\": [ SubResource( 4 ), SubResource( 3 ), SubResource( 4 ) ]"), std::string::npos)
      << "an animation across pages stays whole: " << frames;
}

TEST(SpriteFrames, DirectionsAndSpeeds) {
  struct Case {
    AnimationPlay play;
    std::vector<size_t> order;
  };
  const Case cases[] = {
      {{PlayDirection::kForward, true}, {0, 1, 2}},
      {{PlayDirection::kReverse, false}, {2, 1, 0}},
      {{PlayDirection::kPingpong, true}, {0, 1, 2, 1}},  // the first comes again as the loop starts
      {{PlayDirection::kPingpong, false}, {0, 1, 2, 1, 0}},
  };
  // A looping pingpong leaves off the final return to the first frame, because the loop starts
  // there again. One that plays once ends on it.
  for (const Case& c : cases) EXPECT_EQ(GodotOrder(EngineAnimation{"a", {0, 1, 2}, c.play}), c.order);

  SmallSet s(false);
  s.set.frames[0].duration_ms = 60;
  s.set.frames[1].duration_ms = 30;  // 45 ms on average
  const std::string frames = SpriteFrames(s.set, s.names, s.animations, {"s.png"});
  // 60 and 30 ms average 45 ms, and 1000 / 45 is written to six significant digits as 22.2222.
  EXPECT_NE(frames.find("\"name\": \"run\",\n\"speed\": 22.2222\n"), std::string::npos) << frames;
}

// Regions are named by their animation, with the number from the picture's name as the index. So
// jump-2 on the first page has index 2 and jump-1 on the second has index 1. The tree has no
// number, so its index is -1, and because it is trimmed it also gets offsets. A blank line
// separates the page blocks.
TEST(TextAtlas, PagesAndRegionsNamedByTheirAnimationsWithTheirNumbers) {
  const SmallSet s(true);
  EXPECT_EQ(TextAtlas(s.set, AtlasRegions(s.names),
                      {SheetBitmap{"s.png", 48, 16, "RGBA8888"}, SheetBitmap{"s-2.png", 26, 20, "RGBA8888"}}, "Nearest"),
            "s.png\n"
            "size: 48,16\n"
            "format: RGBA8888\n"
            "filter: Nearest,Nearest\n"
            "repeat: none\n"
            "run\n"
            "  bounds: 0,0,16,16\n"
            "  index: 1\n"
            "run\n"
            "  bounds: 16,0,16,16\n"
            "  index: 2\n"
            "jump\n"
            "  bounds: 32,0,16,16\n"
            "  index: 2\n"
            "\n"
            "s-2.png\n"
            "size: 26,20\n"
            "format: RGBA8888\n"
            "filter: Nearest,Nearest\n"
            "repeat: none\n"
            "jump\n"
            "  bounds: 0,0,16,16\n"
            "  index: 1\n"
            "tree\n"
            "  bounds: 16,0,10,20\n"
            // 3 from the left, 2 from the bottom of the 24 pixels (2 from the top, 20 high).
            "  offsets: 3,2,16,24\n"
            "  index: -1\n");
}

TEST(TextAtlas, NamesAndIndexesTheReadersTakeBack) {
  std::vector<ImageRecord> records;
  for (const char* name : {"walk_01", "walk_10", "big9999999999", "big10000000000", "a", "a"}) {
    records.push_back({name, "", 1, 1, 0, 0, 0});
  }
  const std::vector<AtlasRegion> regions = AtlasRegions(FrameNamesOf(records));
  ASSERT_EQ(regions.size(), 6u);
  // walk_01 reads as index 1, leading zero and all. The big names stay whole with index -1. The
  // second "a" becomes "a~2", so the two regions stay apart.
  const std::vector<std::pair<std::string, int32_t>> expected = {
      {"walk", 1}, {"walk", 10}, {"big9999999999", -1}, {"big10000000000", -1}, {"a", -1}, {"a~2", -1}};
  for (size_t i = 0; i < regions.size(); ++i) {
    EXPECT_EQ(std::make_pair(regions[i].name, regions[i].index), expected[i]) << i;
  }
  // Inner spaces, commas and non-ASCII names are accepted. An empty name, a colon, whitespace at
  // either end and line breaks are refused.
  for (const char* fine : {"run", "a b", "歩き", "x,y"}) EXPECT_TRUE(ReadsBackInAtlas(fine)) << fine;
  for (const char* refused : {"", "a:b", " lead", "trail\t", "two\nlines", "cr\r"}) {
    EXPECT_FALSE(ReadsBackInAtlas(refused)) << refused;
  }
  // The result is the position of the first region whose name would not read back: "b:c" at 1.
  EXPECT_EQ(UnreadableRegion({{"a", -1}, {"b:c", -1}}), std::optional<size_t>(1));
  const auto filter = [](int32_t padding, int32_t extrude) {
    EngineOptions options;
    options.padding = padding;
    options.extrude = extrude;
    return std::string(AtlasFilter(options));
  };
  // In these cases, padding up to 1 with no extrusion keeps Nearest. Padding of 2, or any
  // extrusion, gives Linear.
  EXPECT_EQ(filter(0, 0), "Nearest");
  EXPECT_EQ(filter(1, 0), "Nearest");
  EXPECT_EQ(filter(2, 0), "Linear");
  EXPECT_EQ(filter(0, 1), "Linear");
}

}  // namespace
}  // namespace moz
