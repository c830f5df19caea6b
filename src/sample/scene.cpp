#include "sample/scene.h"

#include <algorithm>

namespace moz {

namespace {

constexpr int32_t kWalkFrames = 4;
// The character turns when it comes this close to the right edge, whatever its own width.
constexpr int32_t kRightMargin = 32;
// The feet walk on the ground: down to this far below the display's bottom edge, up to this row.
constexpr int32_t kBelowBottom = 25;
constexpr int32_t kHighestFeet = 295;
// The strip at the tree's foot that the character's feet bounce off.
constexpr int32_t kTreeFootHeight = 5;

// Left, top, right, bottom; the right and bottom edges lie outside.
struct Edges {
  int32_t left, top, right, bottom;
};

bool Meet(const Edges& a, const Edges& b) {
  return std::max(a.left, b.left) < std::min(a.right, b.right) && std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

void Face(SceneState& s, const std::string& direction) {
  s.Direction = direction;
  // Each direction button names the way it would turn the character next.
  if (direction == kRight) s.cmdDisp_Caption[0] = kCaptionLeft;
  if (direction == kLeft) s.cmdDisp_Caption[0] = kCaptionRight;
  if (direction == kFow) s.cmdDisp_Caption[1] = kCaptionBack;
  if (direction == kBack) s.cmdDisp_Caption[1] = kCaptionFow;
}

void StepWithinEdges(SceneState& s, int32_t width, int32_t height) {
  if (s.Direction == kRight) {
    s.CharaX += s.StepX;
    if (s.CharaX + kRightMargin > width) {
      Face(s, kLeft);
      s.CharaX = width - kRightMargin;
    }
  } else if (s.Direction == kLeft) {
    s.CharaX -= s.StepX;
    if (s.CharaX < 0) {
      Face(s, kRight);
      s.CharaX = 0;
    }
  } else if (s.Direction == kFow) {
    s.CharaY += s.StepY;
    if (s.CharaY + s.CharaH > height + kBelowBottom) {
      Face(s, kBack);
      s.CharaY = height + kBelowBottom - s.CharaH;
    }
  } else if (s.Direction == kBack) {
    s.CharaY -= s.StepY;
    if (s.CharaY + s.CharaH < kHighestFeet) {
      Face(s, kFow);
      s.CharaY = kHighestFeet - s.CharaH;
    }
  }
}

bool FeetMeetTreeFoot(const SceneState& s) {
  const int32_t foot = s.TreeY + s.TreeH;
  const int32_t feet = s.CharaY + s.CharaH;
  const Edges tree_foot{s.TreeX, foot - kTreeFootHeight, s.TreeX + s.TreeW, foot};
  const Edges chara_feet{s.CharaX, feet - 1, s.CharaX + s.CharaW, feet + 1};
  return Meet(tree_foot, chara_feet);
}

void BounceOffTree(SceneState& s) {
  const int32_t foot = s.TreeY + s.TreeH;
  if (s.Direction == kLeft) {
    s.CharaX = s.TreeX + s.TreeW;  // just right of the tree
    Face(s, kRight);
  } else if (s.Direction == kRight) {
    s.CharaX = s.TreeX - s.CharaW;  // just left of it
    Face(s, kLeft);
  } else if (s.Direction == kFow) {
    s.CharaY = foot - s.CharaH - kTreeFootHeight;  // feet just above its foot
    Face(s, kBack);
  } else if (s.Direction == kBack) {
    s.CharaY = foot - s.CharaH;  // feet level with its foot
    Face(s, kFow);
  }
}

}  // namespace

std::string CharaPictureName(const SceneState& scene) { return scene.Direction + std::to_string(scene.WalkFrame); }

bool TreeInFront(const SceneState& scene) { return scene.CharaY + scene.CharaH < scene.TreeY + scene.TreeH; }

void WalkOneTick(SceneState& scene, int32_t width, int32_t height) {
  scene.WalkFrame = scene.WalkFrame % kWalkFrames + 1;
  StepWithinEdges(scene, width, height);
  // The position the edges left is tested; one the tree sets meets the edges next tick.
  if (FeetMeetTreeFoot(scene)) BounceOffTree(scene);
}

void TurnSideways(SceneState& scene) {
  Face(scene, scene.cmdDisp_Caption[0] == kCaptionRight ? kRight : kLeft);
}

void TurnUpOrDown(SceneState& scene) {
  Face(scene, scene.cmdDisp_Caption[1] == kCaptionFow ? kFow : kBack);
}

std::string SwitchBackground(SceneState& scene) {
  std::string& caption = scene.cmdDisp_Caption[2];
  if (caption != kCaptionNight) {
    caption = kCaptionNight;
    return kNightBackground;
  }
  caption = kCaptionDay;
  return kDayBackground;
}

}  // namespace moz
