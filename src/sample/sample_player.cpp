/*
 * Runs the sample's animation on off-screen surfaces. Start loads the background sheet, then the
 * character set with its mask and display image, draws the first background and shows the first
 * scene. Each tick repaints the background under the character's old rectangle in picWDisp,
 * advances the scene, draws the tree and the character onto picWDisp and hands it to picDisp.
 * Back_Change resets picWDisp to the whole new background. The first code other than kDone stops
 * the sequence and is returned for ReportFor to word.
 */
#include "sample/sample_player.h"

namespace moz {

namespace {

constexpr Colour kDisplayBackColour = 0x8080FF;  // light red

}  // namespace

SamplePlayer::SamplePlayer(Services& services) : services_(services) { picDisp.SetBackColor(kDisplayBackColour); }

int SamplePlayer::Start(const std::string& data_folder) {
  scene = SceneState{};
  picWDisp.Resize(picDisp.Width(), picDisp.Height());
  picBack.Resize(picDisp.Width(), picDisp.Height());
  // Only the character set needs a full load, so the background set passes no mask or scratch
  // surface.
  int code = Gat_Set_Load(services_, data_folder + kBackSetName, false, back_set, {picBackBMP});
  if (code == kDone) {
    code = Gat_Set_Load(services_, data_folder + kCharaSetName, true, chara_set, {picChara, &picMask, &picWork1});
  }
  if (code == kDone) code = Back_Change();
  return code == kDone ? DrawAndShowScene() : code;
}

int SamplePlayer::Tick() {
  // Start's first draw fixed the character's size, so this rectangle covers exactly what the last
  // tick drew.
  const Rect old_place{scene.CharaX, scene.CharaY, scene.CharaW, scene.CharaH};
  picWDisp.PaintPicture(picBack, old_place, old_place, SRCCOPY);
  WalkOneTick(scene, picDisp.Width(), picDisp.Height());
  return DrawAndShowScene();
}

int SamplePlayer::Click(int index) {
  switch (index) {
    case 0: TurnSideways(scene); return kDone;
    case 1: TurnUpOrDown(scene); return kDone;
    default: {
      const int code = Back_Change();
      return code == kDone ? DrawAndShowScene() : code;
    }
  }
}

int SamplePlayer::Back_Change() {
  const std::string name = SwitchBackground(scene);
  int32_t width = 0;  // the picture's own size, each time anew
  int32_t height = 0;
  const int code = Pic_Draw(picBackBMP, back_set.catalogue, name, 0, 0, width, height, SRCCOPY, picBack);
  if (code == kDone) picWDisp.HandOver(picBack);
  return code;
}

int SamplePlayer::DrawTransparent(const std::string& name, int32_t x, int32_t y, int32_t& width, int32_t& height) {
  // OR with the mask turns opaque pixels white, then AND with the display image puts the
  // character's colours there, while transparent pixels keep the background; the first call also
  // writes a size of 0 back for the second.
  const int code = Pic_Draw(picMask, chara_set.catalogue, name, x, y, width, height, SRCPAINT, picWDisp);
  if (code != kDone) return code;
  return Pic_Draw(picChara, chara_set.catalogue, name, x, y, width, height, SRCAND, picWDisp);
}

int SamplePlayer::Tree_Draw() { return DrawTransparent("Ki", scene.TreeX, scene.TreeY, scene.TreeW, scene.TreeH); }

int SamplePlayer::Chara_Draw() {
  return DrawTransparent(CharaPictureName(scene), scene.CharaX, scene.CharaY, scene.CharaW, scene.CharaH);
}

int SamplePlayer::Scene_Draw() {
  const bool tree_last = TreeInFront(scene);
  // A character whose feet are higher than the tree's foot is drawn first, so the tree covers it.
  int code = tree_last ? Chara_Draw() : Tree_Draw();
  if (code == kDone) code = tree_last ? Tree_Draw() : Chara_Draw();
  return code;
}

void SamplePlayer::Scene_Show() { picDisp.HandOver(picWDisp); }

int SamplePlayer::DrawAndShowScene() {
  const int code = Scene_Draw();
  if (code == kDone) Scene_Show();
  return code;
}

FailureReport SamplePlayer::ReportFor(int code) const {
  if (code == kBitmapUnreadable) {
    // A failed background load stops Start before the character set loads, leaving that set's name
    // empty.
    const std::string& file = chara_set.failed_file.empty() ? back_set.failed_file : chara_set.failed_file;
    return {"ＢＭＰ画像ファイル「" + file + "」を読み込めません！", kMsgExclamation, "ファイル読込エラー"};
  }
  return {std::to_string(code), kMsgOk, "sample"};
}

}  // namespace moz
