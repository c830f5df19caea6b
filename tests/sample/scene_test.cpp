/*
 * Tests the scene logic of SamplePlayer without a window. The Player helper sizes the display
 * surface to 602 by 399 and starts the player on the playable sets, which the Scene fixture saves
 * once per suite in a temporary folder. Each case can first place the character mid-walk with
 * Walking and redraw. It then drives Tick and Click directly and reads SceneState, TreeInFront and
 * pixels of picDisp.
 */
#include "sample/scene.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/headless_services.h"
#include "sample/sample_player.h"
#include "sample_fixture.h"

namespace moz {
namespace {

using test::FrameColour;
using test::kDay;
using test::kNight;
using test::kTreeColour;
using test::SampleFolder;

// The display of 9030 by 5985 twips at 15 twips a pixel.
constexpr int32_t kDisplayW = 602;
constexpr int32_t kDisplayH = 399;

// Members are built in declaration order, so services exists before player takes it; the display
// is sized before Start draws onto it.
struct Player {
  explicit Player(const std::string& folder) {
    player.picDisp.Resize(kDisplayW, kDisplayH);
    code = player.Start(folder);
  }
  HeadlessServices services;
  SamplePlayer player{services};
  int code = kDone;
};

// The playable sets (test::SavePlayableSets): the character is 20 by 30, the tree 40 by 50 at
// (400, 280), so the tree's foot is row 330 and its foot strip rows 325 to 329.
class Scene : public ::testing::Test {
 protected:
  // The sets are saved once for the suite and only read by its tests; TearDownTestSuite deletes
  // the folder along with its temporary directory.
  static void SetUpTestSuite() {
    folder_ = new SampleFolder;
    test::SavePlayableSets(*folder_);
  }
  static void TearDownTestSuite() { delete folder_; }

  static std::string Folder() { return folder_->Folder(); }

 private:
  static SampleFolder* folder_;
};

SampleFolder* Scene::folder_ = nullptr;

// The character walking from (x, y), the direction buttons reading as that walk leaves them.
std::function<void(SceneState&)> Walking(int32_t x, int32_t y, const std::string& direction, int32_t frame = 1) {
  // Sets only the captions a walk in that direction would have changed; a walk towards the viewer
  // leaves them at the start-up captions.
  return [=](SceneState& s) {
    s.CharaX = x;
    s.CharaY = y;
    s.Direction = direction;
    s.WalkFrame = frame;
    if (direction == kRight) s.cmdDisp_Caption[0] = kCaptionLeft;
    if (direction == kLeft) s.cmdDisp_Caption[0] = kCaptionRight;
    if (direction == kBack) s.cmdDisp_Caption[1] = kCaptionFow;
  };
}

// Each Click value is one more than the index of the button it presses; the loop below subtracts
// one.
enum class Step { Tick, Click0, Click1, Click2 };

TEST_F(Scene, TicksAndButtons) {
  using S = Step;
  const std::string r = kCaptionRight, l = kCaptionLeft, f = kCaptionFow, b = kCaptionBack;
  const std::string day = kCaptionDay, night = kCaptionNight;
  struct Case {
    const char* what;
    std::function<void(SceneState&)> arrange;  // from the start-up scene; none keeps it
    std::vector<Step> steps;
    int32_t x, y;
    std::string direction;
    int32_t frame;
    std::array<std::string, 3> captions;
    bool tree_in_front;
    Colour background;  // at the display's corner
    Colour seen;        // at the character's first row inside its frame
  };
  // Steps are 6 rows or 10 columns a tick (300 to 306, 300 to 310). Walking down from 300, CharaY
  // is 390 after 15 ticks; the 16th would give 396, whose feet (CharaY + 30) pass row 424, 25
  // below the 399-row display, so the character stops at 394 and turns away. Walking right, 565 +
  // 10 = 575 would pass 570, so CharaX stops at 570 and the walk turns left.
  const Case cases[] = {
      {"start-up: facing the viewer at (300, 300) over Haikei1", nullptr, {},
       300, 300, kFow, 1, {r, b, day}, false, kDay, FrameColour(kFow, 1)},
      {"walking down from the start turns when the feet pass 25 below the bottom", nullptr,
       std::vector<Step>(16, S::Tick), 300, 394, kBack, 1, {r, f, day}, false, kDay, FrameColour(kBack, 1)},
      {"walking up, the feet may reach row 295", Walking(300, 271, kBack), {S::Tick},
       300, 265, kBack, 2, {r, f, day}, true, kDay, FrameColour(kBack, 2)},
      {"walking up, the feet never rise above row 295", Walking(300, 271, kBack), {S::Tick, S::Tick},
       300, 265, kFow, 3, {r, b, day}, true, kDay, FrameColour(kFow, 3)},
      {"walking right, CharaX may reach 570", Walking(560, 100, kRight), {S::Tick},
       570, 100, kRight, 2, {l, b, day}, true, kDay, FrameColour(kRight, 2)},
      {"walking right, CharaX never exceeds 570", Walking(565, 100, kRight), {S::Tick},
       570, 100, kLeft, 2, {r, b, day}, true, kDay, FrameColour(kLeft, 2)},
      {"walking left past the edge turns right at 0", Walking(5, 100, kLeft), {S::Tick},
       0, 100, kRight, 2, {l, b, day}, true, kDay, FrameColour(kRight, 2)},
      {"walking left into the tree's foot: just right of the tree, walking right", Walking(445, 300, kLeft), {S::Tick},
       440, 300, kRight, 2, {l, b, day}, false, kDay, FrameColour(kRight, 2)},
      {"walking right into the tree's foot: just left of the tree, walking left", Walking(375, 300, kRight), {S::Tick},
       380, 300, kLeft, 2, {r, b, day}, false, kDay, FrameColour(kLeft, 2)},
      {"walking down onto the tree's foot: feet just above it, hidden by the tree", Walking(410, 290, kFow), {S::Tick},
       410, 295, kBack, 2, {r, f, day}, true, kDay, kTreeColour},
      {"walking up onto the tree's foot: feet level with it, in front", Walking(410, 306, kBack), {S::Tick},
       410, 300, kFow, 2, {r, b, day}, false, kDay, FrameColour(kFow, 2)},
      {"feet a row below the foot strip: no bounce, in front of the tree", Walking(425, 301, kLeft), {S::Tick},
       415, 301, kLeft, 2, {r, b, day}, false, kDay, FrameColour(kLeft, 2)},
      {"feet higher than the tree's foot: hidden where they overlap", Walking(425, 280, kLeft), {S::Tick},
       415, 280, kLeft, 2, {r, b, day}, true, kDay, kTreeColour},
      {"frames cycle 1, 2, 3, 4, 1", Walking(100, 100, kRight, 3), {S::Tick, S::Tick},
       120, 100, kRight, 1, {l, b, day}, true, kDay, FrameColour(kRight, 1)},
      {"右 turns right; nothing moves before the next tick", nullptr, {S::Click0},
       300, 300, kRight, 1, {l, b, day}, false, kDay, FrameColour(kFow, 1)},
      {"右 then 左 turns left", nullptr, {S::Click0, S::Click0},
       300, 300, kLeft, 1, {r, b, day}, false, kDay, FrameColour(kFow, 1)},
      {"後ろ turns away, keeping the frame", Walking(300, 300, kFow, 3), {S::Click1},
       300, 300, kBack, 3, {r, f, day}, false, kDay, FrameColour(kFow, 3)},
      {"後ろ then 前 turns towards the viewer", nullptr, {S::Click1, S::Click1},
       300, 300, kFow, 1, {r, b, day}, false, kDay, FrameColour(kFow, 1)},
      {"after a turn the next tick walks the new way", nullptr, {S::Click0, S::Tick},
       310, 300, kRight, 2, {l, b, day}, false, kDay, FrameColour(kRight, 2)},
      {"昼 shows the night at once, the character and the tree redrawn", nullptr, {S::Click2},
       300, 300, kFow, 1, {r, b, night}, false, kNight, FrameColour(kFow, 1)},
      {"two presses return to Haikei1", nullptr, {S::Click2, S::Click2},
       300, 300, kFow, 1, {r, b, day}, false, kDay, FrameColour(kFow, 1)},
      {"the walk goes on over the night", nullptr, {S::Click2, S::Tick},
       300, 306, kFow, 2, {r, b, night}, false, kNight, FrameColour(kFow, 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Player p(Folder());
    ASSERT_EQ(p.code, kDone);
    SamplePlayer& player = p.player;
    if (c.arrange) {
      c.arrange(player.scene);
      // An arranged state is redrawn and shown before stepping, so the pixel checks start from it
      // rather than from the start-up picture.
      player.picWDisp.HandOver(player.picBack);
      ASSERT_EQ(player.Scene_Draw(), kDone);
      player.Scene_Show();
    }
    for (const Step step : c.steps) {
      ASSERT_EQ(step == S::Tick ? player.Tick() : player.Click(static_cast<int>(step) - 1), kDone);
    }
    const SceneState& s = player.scene;
    EXPECT_EQ(s.CharaX, c.x);
    EXPECT_EQ(s.CharaY, c.y);
    EXPECT_EQ(s.Direction, c.direction);
    EXPECT_EQ(s.WalkFrame, c.frame);
    EXPECT_EQ(s.cmdDisp_Caption, c.captions);
    EXPECT_EQ(TreeInFront(s), c.tree_in_front);
    EXPECT_EQ(player.picDisp.Point(0, 0), c.background);
    // Two rows down is the first row inside the character's two-pixel frame, at its middle column.
    EXPECT_EQ(player.picDisp.Point(s.CharaX + test::kCharaW / 2, s.CharaY + 2), c.seen);
    // (420, 285) is inside the tree, and where the character overlaps it the tree is in front, so
    // every case sees the tree there.
    EXPECT_EQ(player.picDisp.Point(420, 285), kTreeColour);
  }
}

TEST_F(Scene, SizesComeFromTheFirstDrawingAndStayOnce) {
  Player p(Folder());
  ASSERT_EQ(p.code, kDone);
  const SceneState& s = p.player.scene;
  // CharaW, CharaH, TreeW and TreeH match the pictures' own sizes once Start has drawn them.
  EXPECT_EQ((std::vector<int32_t>{s.CharaW, s.CharaH, s.TreeW, s.TreeH}),
            (std::vector<int32_t>{test::kCharaW, test::kCharaH, test::kTreeW, test::kTreeH}));
}

TEST_F(Scene, ATickErasesTheCharactersOldPlaceAndLeavesNoTrail) {
  Player p(Folder());
  ASSERT_EQ(p.code, kDone);
  ASSERT_EQ(p.player.Tick(), kDone);  // from (300, 300) to (300, 306)
  // (310, 303) was inside the character at (300, 300) but lies above its new top row 306, so only
  // background should remain.
  EXPECT_EQ(p.player.picDisp.Point(310, 303), kDay);
  // Row 309 is three rows into the new place, inside the frame, showing frame 2 of the walk
  // towards the viewer.
  EXPECT_EQ(p.player.picDisp.Point(310, 309), FrameColour(kFow, 2));
}

}  // namespace
}  // namespace moz
