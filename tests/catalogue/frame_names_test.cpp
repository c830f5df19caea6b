// The keys of repeated names and the animations numbered names make.

#include "catalogue/frame_names.h"

#include <gtest/gtest.h>

#include <string>

namespace moz {
namespace {

std::vector<ImageRecord> Named(const std::vector<std::string>& names) {
  std::vector<ImageRecord> records;
  for (const std::string& name : names) records.push_back({name, "", 1, 1, 0, 0, kStateInSheet});
  return records;
}

TEST(FrameKeys, RepeatedNamesGetTheFirstFreeSuffixInPictureOrder) {
  struct Case {
    std::vector<std::string> names;
    std::vector<std::string> keys;
  };
  const Case cases[] = {
      {{"a", "b", "c"}, {"a", "b", "c"}},
      {{"a", "a", "a"}, {"a", "a~2", "a~3"}},
      {{"a", "a~2", "a"}, {"a", "a~2", "a~3"}},    // a real name keeps its key
      {{"a", "a", "a~2"}, {"a", "a~2", "a~2~2"}},  // ... when it comes first
      {{"", ""}, {"", "~2"}},
      {{"b", "a", "b", "a", "b"}, {"b", "a", "b~2", "a~2", "b~3"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FrameKeys(Named(c.names)), c.keys);
  }
}

TEST(Animations, NumberedNamesMakeAnimationsByStemOrderedByValue) {
  struct Case {
    std::vector<std::string> names;
    std::vector<Animation> animations;
  };
  const Case cases[] = {
      {{"Right1", "Right2", "Right3", "Right4"}, {{"Right", {"Right1", "Right2", "Right3", "Right4"}}}},
      {{"run_02", "run_01", "jump-1", "jump-2", "fall.1", "fall.2"},
       {{"run", {"run_01", "run_02"}}, {"jump", {"jump-1", "jump-2"}}, {"fall", {"fall.1", "fall.2"}}}},
      {{"Left10", "Left2", "Left1"}, {{"Left", {"Left1", "Left2", "Left10"}}}},  // by value, not by text
      {{"a99999999999999999999", "a100000000000000000000"},                     // beyond 64 bits
       {{"a", {"a99999999999999999999", "a100000000000000000000"}}}},
      {{"walk1", "idle", "talk1", "walk2"}, {{"walk", {"walk1", "walk2"}}}},    // one frame, no number: none
      {{"a1", "a01", "a0", "a2"}, {{"a", {"a0", "a1", "a01", "a2"}}}},           // same value: picture order
      {{"b2", "b1", "b2"}, {{"b", {"b1", "b2", "b2~2"}}}},                        // repeated names by their keys
      {{"x_1", "x-2", "x3"}, {{"x", {"x_1", "x-2", "x3"}}}},                     // one stem however separated
      {{"x__1", "x__2"}, {{"x_", {"x__1", "x__2"}}}},                             // one separator dropped
      {{"1", "2", "_1", "_2", "-1"}, {}},                                         // no stem
      {{"v1.2", "v1.3"}, {{"v1", {"v1.2", "v1.3"}}}},
      {{"歩き1", "歩き2"}, {{"歩き", {"歩き1", "歩き2"}}}},
  };
  for (const Case& c : cases) {
    const std::vector<ImageRecord> records = Named(c.names);
    EXPECT_EQ(Animations(records, FrameKeys(records)), c.animations) << c.names.front();
  }
}

}  // namespace
}  // namespace moz
