#pragma once
// The sample player without its window: the picture sets, the surfaces the scene is composed on
// and the scene itself. The window shows picDisp, runs the ticks and forwards the buttons; every
// operation returns a result code of sample_files.h, and any code but kDone ends the program.

#include <string>

#include "platform/services.h"
#include "platform/surface.h"
#include "sample/sample_files.h"
#include "sample/scene.h"

namespace moz {

// The data files' base names in the data folder.
inline const std::string kBackSetName = "TestBack";
inline const std::string kCharaSetName = "TestChara";

// How a failure is told to the user.
struct FailureReport {
  std::string text;
  int style = kMsgOk;
  std::string title;
};

class SamplePlayer {
 public:
  explicit SamplePlayer(Services& services);

  // Start-up, with picDisp at its size: the scene's first values, the buffers at the display's
  // size, the background set and then the character set from `data_folder`, and the first scene.
  int Start(const std::string& data_folder);

  // Timer1's tick: erases the character at its old place, walks one step and shows the scene.
  int Tick();
  // cmdDisp(index) pressed. The direction buttons only turn the character; the next tick moves it.
  int Click(int index);

  // Draws the background the background button now names and makes it the composition's start.
  int Back_Change();
  int Tree_Draw();
  int Chara_Draw();
  // The tree and the character in depth order: the one whose feet are lower stands in front.
  int Scene_Draw();
  // The composed scene reaches the display whole, in one step.
  void Scene_Show();

  // What to tell the user about `code`: the bare number, or for a bitmap the file's name.
  FailureReport ReportFor(int code) const;

  SceneState scene;
  PictureSet back_set;
  PictureSet chara_set;

  Surface picDisp;     // the display
  Surface picWDisp;    // the scene being composed
  Surface picBack;     // the current background
  Surface picBackBMP;  // the background sheet
  Surface picChara;    // the character sheet's display image: transparent pixels white
  Surface picMask;     // its mask: transparent pixels black, all others white
  Surface picWork1;    // scratch

 private:
  // The mask technique: OR the mask, then AND the display image.
  int DrawTransparent(const std::string& name, int32_t x, int32_t y, int32_t& width, int32_t& height);
  int DrawAndShowScene();

  Services& services_;
};

}  // namespace moz
