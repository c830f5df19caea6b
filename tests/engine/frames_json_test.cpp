// The frames JSON of laid-out pages and the multiatlas file: the layout of both, and the strings
// in them.

#include "engine/frames_json.h"
#include "engine/multiatlas_json.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "catalogue/json_text.h"
#include "catalogue/version.h"

namespace moz {
namespace {

// The initializer takes the width and height ahead of x and y, so this helper reorders its
// arguments into the record's order; the file name is left empty and every record is placed in the
// sheet.
ImageRecord Record(std::string name, int32_t x, int32_t y, int32_t w, int32_t h) {
  return {std::move(name), "", w, h, x, y, kStateInSheet};
}

// Each name gets a 1 by 1 record at the origin, for tests where only the names matter.
std::vector<ImageRecord> Named(const std::vector<std::string>& names) {
  std::vector<ImageRecord> records;
  for (const std::string& name : names) records.push_back(Record(name, 0, 0, 1, 1));
  return records;
}

TEST(FramesJson, AnimationsFollowTheFrames) {
  const std::string json = FramesJson(Named({"run_1", "run_2", "idle"}), SheetBitmap{"s.png", 3, 1, "RGBA8888"});
  // The fragment runs from the close of "frames" to the opening of "meta", so it pins that the
  // animations block holds "run" alone with its two frames in order, and that "idle" gets no
  // entry.
  const std::string expected =
      "  },\n"
      "  \"animations\": {\n"
      "    \"run\": [\"run_1\", \"run_2\"]\n"
      "  },\n"
      "  \"meta\": {";
  // A search rather than an equality check, so only the animations block and the lines around it
  // are pinned.
  EXPECT_NE(json.find(expected), std::string::npos) << json;
}

TEST(FramesJson, WrittenInPiecesThatStopWhereTheSinkFails) {
  std::vector<std::string> names;
  // Two thousand frames make the output long enough that the writer has to hand it over in many
  // pieces.
  for (int i = 0; i < 2000; ++i) names.push_back("walk_" + std::to_string(i));
  const std::vector<ImageRecord> records = Named(names);
  const SheetBitmap sheet{"s.png", 1, 1, "RGBA8888"};
  // The set and the frame names are built once and shared by both writes below.
  const EngineSet set = SheetAsItIs(records, 1, 1);
  const FrameNames frame_names = FrameNamesOf(records);
  std::string joined;
  size_t pieces = 0;
  size_t largest = 0;
  // This sink accepts every piece, joins them and records how many arrived and how large the
  // biggest was.
  EXPECT_TRUE(WriteFramesJson(set, 0, frame_names, sheet, [&](const uint8_t* data, size_t size) {
    joined.append(reinterpret_cast<const char*>(data), size);
    ++pieces;
    largest = std::max(largest, size);
    return true;
  }));
  // The streamed pieces must join into exactly the text of the one-shot FramesJson, so both ways
  // of writing agree byte for byte.
  EXPECT_EQ(joined, FramesJson(records, sheet));
  EXPECT_GT(pieces, 2u);
  EXPECT_LT(largest, joined.size() / 2) << "the frames of a large sheet are never held whole";

  size_t calls = 0;
  // `++calls < 2` accepts the first piece (calls 1) and refuses the second (calls 2), so the
  // writer must report failure.
  EXPECT_FALSE(WriteFramesJson(set, 0, frame_names, sheet, [&calls](const uint8_t*, size_t) { return ++calls < 2; }));
  EXPECT_EQ(calls, 2u) << "nothing more is written after a failed piece";
}

TEST(FramesJson, HashLayoutWithUntrimmedFramesAndTheSheetBitmap) {
  // Both records are named "hero", and the second comes out as "hero~2". Untrimmed frames get a
  // spriteSourceSize at 0, 0 and a sourceSize equal to the frame. The sheet is given without a
  // format, and the meta shows "RGB888". Neither name yields an "animations" block.
  const std::vector<ImageRecord> repeated = {Record("hero", 0, 0, 30, 10), Record("hero", 0, 20, 1200, 5)};
  // Compared whole, so the layout is pinned as well: two-space indents, one frame per line, and a
  // comma after every frame but the last.
  EXPECT_EQ(FramesJson(repeated, SheetBitmap{"sheets/hero.Bmp", 1200, 25}),
            "{\n"
            "  \"frames\": {\n"
            "    \"hero\": {\"frame\": {\"x\": 0, \"y\": 0, \"w\": 30, \"h\": 10}, \"rotated\": false, "
            "\"trimmed\": false, \"spriteSourceSize\": {\"x\": 0, \"y\": 0, \"w\": 30, \"h\": 10}, "
            "\"sourceSize\": {\"w\": 30, \"h\": 10}},\n"
            "    \"hero~2\": {\"frame\": {\"x\": 0, \"y\": 20, \"w\": 1200, \"h\": 5}, \"rotated\": false, "
            "\"trimmed\": false, \"spriteSourceSize\": {\"x\": 0, \"y\": 0, \"w\": 1200, \"h\": 5}, "
            "\"sourceSize\": {\"w\": 1200, \"h\": 5}}\n"
            "  },\n"
            "  \"meta\": {\"app\": \"mozaret-pack\", \"version\": \"" + Version() + "\", "
            "\"image\": \"sheets/hero.Bmp\", \"format\": \"RGB888\", \"size\": {\"w\": 1200, \"h\": 25}, "
            "\"scale\": \"1\"}\n"
            "}\n");
}

// Two pages of a shaped set: "run_1" trimmed on the first, "run_2" whole on the second.
EngineSet TwoPages() {
  EngineSet set;
  set.shaped = true;
  set.pivot = Pivot{0.5, 1};
  // As the tests below show, the first page is 20 by 20 and lists only frame 0, and the second is
  // 40 by 30 and lists only frame 1.
  set.pages = {{20, 20, 0, 1}, {40, 30, 1, 2}};
  // From the expected JSON: the third rectangle becomes "frame", the fourth "spriteSourceSize",
  // the two numbers after it "sourceSize" and the flag "trimmed". The second field matches the
  // page the frame lands on.
  set.frames = {{{4, 5, 8, 9}, 0, {2, 2, 8, 9}, {4, 5, 8, 9}, 16, 16, true},
                {{0, 20, 32, 24}, 1, {1, 1, 32, 24}, {0, 0, 32, 24}, 32, 24, false}};
  return set;
}

TEST(FramesJson, EachPageHasItsFramesTheFirstTheAnimationsAndTheOtherPages) {
  const std::vector<ImageRecord> records = Named({"run_1", "run_2"});
  const EngineSet set = TwoPages();
  const FrameNames names = FrameNamesOf(records);
  // On page 0, "run_2" still appears in the animations even though its frame is on page 1. The
  // related list passed in the sheet comes out as "related_multi_packs". The pivot is written both
  // as "anchor" and as "pivot".
  EXPECT_EQ(FramesJson(set, 0, names, SheetBitmap{"s.png", 20, 20, "RGBA8888", {"s-2.json"}}),
            "{\n"
            "  \"frames\": {\n"
            "    \"run_1\": {\"frame\": {\"x\": 2, \"y\": 2, \"w\": 8, \"h\": 9}, \"rotated\": false, "
            "\"trimmed\": true, \"spriteSourceSize\": {\"x\": 4, \"y\": 5, \"w\": 8, \"h\": 9}, "
            "\"sourceSize\": {\"w\": 16, \"h\": 16}, \"anchor\": {\"x\": 0.5, \"y\": 1}, "
            "\"pivot\": {\"x\": 0.5, \"y\": 1}}\n"
            "  },\n"
            "  \"animations\": {\n"
            "    \"run\": [\"run_1\", \"run_2\"]\n"
            "  },\n"
            "  \"meta\": {\"app\": \"mozaret-pack\", \"version\": \"" + Version() + "\", "
            "\"image\": \"s.png\", \"format\": \"RGBA8888\", \"size\": {\"w\": 20, \"h\": 20}, "
            "\"scale\": \"1\", \"related_multi_packs\": [\"s-2.json\"]}\n"
            "}\n");
  // The second sheet is given no related list, so its meta must not carry "related_multi_packs".
  const std::string second = FramesJson(set, 1, names, SheetBitmap{"s-2.png", 40, 30, "RGBA8888"});
  EXPECT_NE(second.find("\"run_2\": {\"frame\": {\"x\": 1, \"y\": 1, \"w\": 32, \"h\": 24}, \"rotated\": false, "
                        "\"trimmed\": false"), std::string::npos) << second;
  // Since no "run_1" appears anywhere, the animations list, which names it, is also left off this
  // page.
  EXPECT_EQ(second.find("run_1"), std::string::npos) << second;
  EXPECT_EQ(second.find("related_multi_packs"), std::string::npos) << second;
  EXPECT_NE(second.find("\"image\": \"s-2.png\""), std::string::npos) << second;
}

TEST(MultiAtlasJson, EveryPageWithItsFramesAsAnArray) {
  const std::vector<ImageRecord> records = Named({"run_1", "run_2"});
  // Unlike the per-page JSON, pages sit in a "textures" array, each page's frames are an array
  // whose entries carry "filename", the page's scale is the number 1 rather than a string, only
  // "pivot" is written, and the meta has no image, format or size.
  EXPECT_EQ(MultiAtlasJson(TwoPages(), FrameNamesOf(records),
                           {SheetBitmap{"s.png", 20, 20, "RGBA8888"}, SheetBitmap{"s-2.png", 40, 30, "RGBA8888"}}),
            "{\n"
            "  \"textures\": [\n"
            "    {\"image\": \"s.png\", \"format\": \"RGBA8888\", \"size\": {\"w\": 20, \"h\": 20}, \"scale\": 1, "
            "\"frames\": [\n"
            "      {\"filename\": \"run_1\", \"frame\": {\"x\": 2, \"y\": 2, \"w\": 8, \"h\": 9}, \"rotated\": false, "
            "\"trimmed\": true, \"spriteSourceSize\": {\"x\": 4, \"y\": 5, \"w\": 8, \"h\": 9}, "
            "\"sourceSize\": {\"w\": 16, \"h\": 16}, \"pivot\": {\"x\": 0.5, \"y\": 1}}\n"
            "    ]},\n"
            "    {\"image\": \"s-2.png\", \"format\": \"RGBA8888\", \"size\": {\"w\": 40, \"h\": 30}, \"scale\": 1, "
            "\"frames\": [\n"
            "      {\"filename\": \"run_2\", \"frame\": {\"x\": 1, \"y\": 1, \"w\": 32, \"h\": 24}, \"rotated\": false, "
            "\"trimmed\": false, \"spriteSourceSize\": {\"x\": 0, \"y\": 0, \"w\": 32, \"h\": 24}, "
            "\"sourceSize\": {\"w\": 32, \"h\": 24}, \"pivot\": {\"x\": 0.5, \"y\": 1}}\n"
            "    ]}\n"
            "  ],\n"
            "  \"meta\": {\"app\": \"mozaret-pack\", \"version\": \"" + Version() + "\", \"scale\": \"1\"}\n"
            "}\n");
}

TEST(JsonString, EscapesWhatJsonRequiresAndReplacesBytesThatAreNotUtf8) {
  struct Case {
    std::string text;
    std::string json;
  };
  const Case cases[] = {
      {"plain", "\"plain\""},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {"tab\tnl\ncr\r", "\"tab\\tnl\\ncr\\r\""},
      {std::string("nul\0bell\x07", 9), "\"nul\\u0000bell\\u0007\""},
      {"あ/é", "\"あ/é\""},
      {"\xFF" "x", "\"\\ufffdx\""},                // not a lead byte
      {"\xE3\x81", "\"\\ufffd\\ufffd\""},          // cut short
      {"\xC0\xAF", "\"\\ufffd\\ufffd\""},          // overlong "/"
      {"\xED\xA0\x80", "\"\\ufffd\\ufffd\\ufffd\""},  // a surrogate
  };
  for (const Case& c : cases) EXPECT_EQ(JsonString(c.text), c.json);
}

}  // namespace
}  // namespace moz
