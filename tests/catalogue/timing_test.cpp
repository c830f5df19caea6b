/*
 * Tests the timing text. ParseTiming turns frame and animation lines into a display time for each
 * picture and a play mode for each animation, TimingText writes them back, and HasTiming tells
 * whether there is anything to write. A failed parse reports a 1-based line number, an English
 * reason and a TimingFault, and TimingReasonJapanese gives the Japanese reason.
 */
#include "catalogue/timing.h"

#include <gtest/gtest.h>

#include <vector>

namespace moz {
namespace {

// Records with only their names set.
std::vector<ImageRecord> Named(const std::vector<std::string>& names) {
  std::vector<ImageRecord> records(names.size());
  for (size_t i = 0; i < names.size(); ++i) records[i].Name = names[i];
  return records;
}

TEST(Timing, LinesGiveTimesAndWaysOfPlaying) {
  // run_1 and run_2 form the animation run, and big jump-1 and big jump-2 form big jump; tree
  // appears twice, and tree~2 in the text picks the second one, so its 10 ms lands at index 5.
  const std::vector<ImageRecord> records = Named({"run_1", "run_2", "big jump-1", "big jump-2", "tree", "tree"});
  // Comment lines, CR LF endings, blank lines and extra spaces around fields are all accepted, and
  // a picture name may contain a space.
  const TimingParse parsed = ParseTiming("\xEF\xBB\xBF# made by hand\r\n"
                                         "frame 120 run_2\n"
                                         "\n"
                                         "  frame   60000   big jump-2  \n"
                                         "frame 10 tree~2\n"
                                         "animation pingpong once run\n"
                                         "animation reverse loop big jump\n",
                                         records);
  ASSERT_TRUE(parsed.ok) << parsed.line << ": " << parsed.reason;
  // One entry per record, with 0 where no frame line names the picture.
  EXPECT_EQ(parsed.display_ms, (std::vector<int32_t>{0, 120, 0, 60000, 0, 10}));
  // once is stored as false and loop as true in the second field of each play.
  EXPECT_EQ(parsed.plays, (AnimationPlays{{"run", {PlayDirection::kPingpong, false}},
                                          {"big jump", {PlayDirection::kReverse, true}}}));
}

TEST(Timing, AWrongLineIsRefusedWithItsNumberAndWhy) {
  const std::vector<ImageRecord> records = Named({"run_1", "run_2", "tree"});
  struct Case {
    std::string text;
    int line;
    std::string reason;
    TimingFault fault;
    std::string reason_japanese;
  };
  // Times outside 10 to 60000 fail, and so do 1e2 and -20. Line numbers count blank and comment
  // lines, hence 2 and 3. tree is a picture but forms no animation.
  const Case cases[] = {
      {"frame 9 run_1\n", 1, "'9' is not a time", TimingFault::kBadTime, "「9」は 10～60000 ミリ秒の時間ではありません"},
      {"frame 60001 run_1\n", 1, "'60001' is not a time", TimingFault::kBadTime, "「60001」は"},
      {"frame 1e2 run_1\n", 1, "'1e2' is not a time", TimingFault::kBadTime, "「1e2」は"},
      {"frame -20 run_1\n", 1, "'-20' is not a time", TimingFault::kBadTime, "「-20」は"},
      {"# fine\nframe 100 walk_1\n", 2, "no picture is named 'walk_1'", TimingFault::kNoPicture,
       "「walk_1」という名前の画像がありません"},
      {"frame 100\n", 1, "no picture is named ''", TimingFault::kNoPicture, "「」という名前の画像"},
      {"animation sideways loop run\n", 1, "'sideways' is not forward", TimingFault::kBadDirection,
       "「sideways」は forward、reverse、pingpong のどれでもありません"},
      {"animation forward twice run\n", 1, "'twice' is neither loop nor once", TimingFault::kBadLoop,
       "「twice」は loop でも once でもありません"},
      {"\n\nanimation forward loop tree\n", 3, "no animation is named 'tree'", TimingFault::kNoAnimation,
       "「tree」という名前のアニメーションがありません"},
      {"speed 100 run_1\n", 1, "'speed' is neither 'frame' nor 'animation'", TimingFault::kUnknownKind,
       "「speed」は frame でも animation でもありません"},
  };
  for (const Case& c : cases) {
    const TimingParse parsed = ParseTiming(c.text, records);
    EXPECT_FALSE(parsed.ok) << c.text;
    EXPECT_EQ(parsed.line, c.line) << c.text;
    EXPECT_NE(parsed.reason.find(c.reason), std::string::npos) << c.text << parsed.reason;
    EXPECT_EQ(parsed.fault, c.fault) << c.text;
    // rfind with position 0 is a starts-with test, so the Japanese strings give only the start of
    // the reason.
    EXPECT_EQ(TimingReasonJapanese(parsed).rfind(c.reason_japanese, 0), 0u) << c.text << TimingReasonJapanese(parsed);
  }
}

TEST(Timing, TheTextReadsBackAndNamesOnlyWhatThePicturesMake) {
  // "a b" appears twice with different times, and the read-back puts 250 on index 3, so the
  // written text must tell duplicate names apart.
  std::vector<ImageRecord> records = Named({"run_1", "run_2", "a b", "a b"});
  records[1].DisplayMs = 80;
  records[3].DisplayMs = 250;
  const AnimationPlays plays = {{"run", {PlayDirection::kReverse, false}}, {"gone", {PlayDirection::kForward, false}}};
  ASSERT_TRUE(HasTiming(records, plays));
  const std::string text = TimingText(records, plays);
  EXPECT_EQ(text.find("gone"), std::string::npos) << "an animation no longer made is not written";
  const TimingParse back = ParseTiming(text, records);
  ASSERT_TRUE(back.ok) << back.reason;
  EXPECT_EQ(back.display_ms, (std::vector<int32_t>{0, 80, 0, 250}));
  EXPECT_EQ(back.plays, (AnimationPlays{{"run", {PlayDirection::kReverse, false}}}));

  // With only run_1 and tree and no display times, the plays map alone leaves nothing to write.
  EXPECT_FALSE(HasTiming(Named({"run_1", "tree"}), plays)) << "no animation left to play";
}

}  // namespace
}  // namespace moz
