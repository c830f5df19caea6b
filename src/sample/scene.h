#pragma once
// The sample player's scene: where the character and the tree stand, which way the character
// walks, and the arithmetic of one tick and of the buttons. Pure values, no drawing.

#include <array>
#include <cstdint>
#include <string>

namespace moz {

// Directions as the character's picture names spell them; "Fow" walks towards the viewer
// (down the screen), "Back" away from it.
inline const std::string kRight = "Right";
inline const std::string kLeft = "Left";
inline const std::string kFow = "Fow";
inline const std::string kBack = "Back";

// Button captions. A direction button names the direction it will give.
inline const std::string kCaptionRight = "右";
inline const std::string kCaptionLeft = "左";
inline const std::string kCaptionFow = "前";
inline const std::string kCaptionBack = "後ろ";
// The background button names the background shown: the day "Haikei1" or the night "Haikei2".
inline const std::string kCaptionDay = "昼";
inline const std::string kCaptionNight = "夜";
inline const std::string kDayBackground = "Haikei1";
inline const std::string kNightBackground = "Haikei2";

// Pixel values, top-left corners; sizes stay 0 until the picture is first drawn.
struct SceneState {
  int32_t CharaX = 300;
  int32_t CharaY = 300;
  int32_t CharaW = 0;
  int32_t CharaH = 0;
  int32_t TreeX = 400;
  int32_t TreeY = 280;
  int32_t TreeW = 0;
  int32_t TreeH = 0;
  int32_t StepX = 10;
  int32_t StepY = 6;
  int32_t WalkFrame = 1;  // 1 to 4
  std::string Direction = kFow;
  // Captions of cmdDisp(0), cmdDisp(1) and cmdDisp(2), which decide what the buttons do.
  std::array<std::string, 3> cmdDisp_Caption = {kCaptionRight, kCaptionBack, kCaptionNight};
};

// The character's picture for the scene: the direction followed by the walking frame.
std::string CharaPictureName(const SceneState& scene);

// Whether the tree is drawn last, in front: the character's feet are higher up than its foot.
bool TreeInFront(const SceneState& scene);

// A tick's arithmetic in a display of `width` by `height` pixels: the next walking frame, one
// step in the direction (turning at the walking area's edges), then the bounce off the tree's
// foot when the character's feet meet it.
void WalkOneTick(SceneState& scene, int32_t width, int32_t height);

// cmdDisp(0): turns right or left as its caption says, and the caption names the other way.
void TurnSideways(SceneState& scene);
// cmdDisp(1): turns towards the viewer or away, likewise.
void TurnUpOrDown(SceneState& scene);
// cmdDisp(2): the caption flips between "昼" and "夜"; returns the background picture it now
// names. The designed caption "夜" makes the first switch, at start-up, show the day.
std::string SwitchBackground(SceneState& scene);

}  // namespace moz
