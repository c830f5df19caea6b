#pragma once
// Sample data for the player's tests, saved into a temporary folder by Mozaret's own code, and
// the small playable sets the scene tests run on.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "sample/demo/demo_sheets.h"
#include "sample/scene.h"
#include "support/temp_dir.h"

namespace moz::test {

constexpr Colour kMagenta = Rgb(255, 0, 255);
constexpr Colour kWhite = Rgb(255, 255, 255);

// A picture of `colour` inside a frame of `transparent` `border` pixels wide.
inline Image FramedPicture(int32_t w, int32_t h, Colour colour, Colour transparent, int32_t border = 2) {
  Image image(w, h, transparent);
  for (int32_t y = border; y < h - border; ++y)
    for (int32_t x = border; x < w - border; ++x) image.Row(y)[x] = static_cast<uint32_t>(colour);
  return image;
}

class SampleFolder {
 public:
  SampleFolder() { std::filesystem::create_directory(Pictures()); }

  std::string Folder() const { return dir.path() + "/"; }
  std::string Base(const std::string& name) const { return dir.File(name); }
  std::string Pictures() const { return dir.File("pictures"); }

  // Saves `sheet` as `name` (".Gat", ".Bmp" and, with the mask option, ".Msk" and ".Dsp").
  void Save(const DemoSheet& sheet, const std::string& name) const {
    std::string error;
    ASSERT_TRUE(SaveDemoSheet(sheet, Pictures(), Base(name), &error)) << error;
  }

  TempDir dir;
};

// The playable sets of the scene tests: a 20 by 30 character whose every frame has its own
// colour, a 40 by 50 tree, each framed by the transparent colour, and solid backgrounds.
constexpr int32_t kCharaW = 20;
constexpr int32_t kCharaH = 30;
constexpr int32_t kTreeW = 40;
constexpr int32_t kTreeH = 50;
constexpr Colour kDay = Rgb(100, 150, 250);
constexpr Colour kNight = Rgb(10, 10, 60);
constexpr Colour kTreeColour = Rgb(20, 120, 30);

inline Colour FrameColour(const std::string& direction, int32_t frame) {
  const int d = direction == kRight ? 0 : direction == kLeft ? 1 : direction == kFow ? 2 : 3;
  return Rgb(10 + 40 * d, 50 + 30 * frame, 100);
}

// `without` names a direction whose frames are left out.
inline void SavePlayableSets(const SampleFolder& folder, const std::string& without = "") {
  DemoSheet chara{{}, 100, kMagenta, true, kMagenta};
  for (const std::string& direction : {kRight, kLeft, kFow, kBack})
    for (int32_t frame = 1; frame <= 4 && direction != without; ++frame) {
      chara.pictures.push_back({direction + std::to_string(frame),
                                FramedPicture(kCharaW, kCharaH, FrameColour(direction, frame), kMagenta)});
    }
  chara.pictures.push_back({"Ki", FramedPicture(kTreeW, kTreeH, kTreeColour, kMagenta)});
  folder.Save(chara, "TestChara");
  const DemoSheet back{{{"Haikei1", Image(602, 399, kDay)}, {"Haikei2", Image(602, 399, kNight)}}, 602, 0, false, 0};
  folder.Save(back, "TestBack");
}

// Makes `folder` the current folder for the lifetime of the guard.
class CurrentFolder {
 public:
  explicit CurrentFolder(const std::string& folder) : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~CurrentFolder() { std::filesystem::current_path(previous_); }
  CurrentFolder(const CurrentFolder&) = delete;
  CurrentFolder& operator=(const CurrentFolder&) = delete;

 private:
  std::filesystem::path previous_;
};

}  // namespace moz::test
