/*
 * Tests the demo data that MakeDemoData generates, played by SamplePlayer on HeadlessServices. The
 * fixture writes the data into a sample folder, sets the size of the display surface and starts
 * the player, so each test begins from a started player. The tests check the files written and the
 * catalogue entries for each direction and frame, play through a sequence of clicks and ticks, and
 * compare the shown pixels against the decoded sheets to check transparency.
 */
#include "sample/demo/demo_sheets.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/bmp.h"
#include "platform/file_io.h"
#include "platform/headless_services.h"
#include "sample/sample_player.h"
#include "sample_fixture.h"

namespace moz {
namespace {

using test::SampleFolder;

// A missing file decodes an empty buffer. Any decode error gives an empty Image, and the
// holds_alternative check keeps std::get from throwing.
Image Decoded(const std::string& path) {
  BmpResult decoded = DecodeBmp(ReadWholeFile(path).value_or(std::vector<uint8_t>{}));
  return std::holds_alternative<Image>(decoded) ? std::get<Image>(decoded) : Image();
}

// The demo data as the build makes it, played by the player's core.
class DemoData : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(MakeDemoData(folder.dir.path(), folder.Pictures(), &error)) << error;
    // The display is sized before Start, and the tests later read what the player has drawn from
    // picDisp.
    player.picDisp.Resize(602, 399);
    ASSERT_EQ(player.Start(folder.Folder()), kDone);
  }

  SampleFolder folder;
  // services is declared before player, so it is constructed first and exists when player receives
  // it.
  HeadlessServices services;
  SamplePlayer player{services};
};

TEST_F(DemoData, HoldsEveryPictureThePlayerDrawsWithAllFramesOfOneSize) {
  for (const char* file : {"TestChara.Gat", "TestChara.Bmp", "TestChara.Msk", "TestChara.Dsp", "TestBack.Gat",
                           "TestBack.Bmp"}) {
    EXPECT_TRUE(FileExists(folder.Base(file))) << file;
  }
  const Catalogue& chara = player.chara_set.catalogue;
  for (const std::string& direction : {kRight, kLeft, kFow, kBack})
    for (int frame = 1; frame <= 4; ++frame) {
      // Frames are named by direction and a number from 1 to 4. A result above zero is taken as
      // found.
      const int32_t n = Pic_Find(direction + std::to_string(frame), chara);
      ASSERT_GT(n, 0) << direction << frame;
      EXPECT_EQ(chara[n].Width, kDemoCharaWidth);
      EXPECT_EQ(chara[n].Height, kDemoCharaHeight);
    }
  EXPECT_GT(Pic_Find("Ki", chara), 0);
  EXPECT_GT(Pic_Find("Haikei1", player.back_set.catalogue), 0);
  EXPECT_GT(Pic_Find("Haikei2", player.back_set.catalogue), 0);
}

TEST_F(DemoData, PlaysInEveryDirectionOverBothBackgrounds) {
  // Each click is followed by 70 ticks, and every call must return kDone.
  const int clicks[] = {0, 1, 0, 2, 1, 0};
  for (const int click : clicks) {
    ASSERT_EQ(player.Click(click), kDone);
    for (int tick = 0; tick < 70; ++tick) ASSERT_EQ(player.Tick(), kDone);
  }
}

// Where the first frame is transparent the day shows through; elsewhere its own colours.
TEST_F(DemoData, TheTransparentColourNeverShows) {
  const Image sheet = Decoded(folder.Base("TestChara.Bmp"));
  const Image backgrounds = Decoded(folder.Base("TestBack.Bmp"));
  const ImageRecord& fow1 = player.chara_set.catalogue[Pic_Find("Fow1", player.chara_set.catalogue)];
  const ImageRecord& day = player.back_set.catalogue[Pic_Find("Haikei1", player.back_set.catalogue)];
  const SceneState& s = player.scene;
  int transparent = 0;
  for (int32_t y = 0; y < fow1.Height; ++y)
    for (int32_t x = 0; x < fow1.Width; ++x) {
      // The frame's own colour is read from the sheet at the record's offset.
      const Colour own = sheet.At(fow1.X + x, fow1.Y + y);
      const Colour shown = player.picDisp.Point(s.CharaX + x, s.CharaY + y);
      if (own == kDemoTransparent) {
        ++transparent;
        // The expected background pixel assumes the day picture is drawn from the display's top
        // left corner.
        ASSERT_EQ(shown, backgrounds.At(day.X + s.CharaX + x, day.Y + s.CharaY + y)) << x << ", " << y;
      } else {
        ASSERT_EQ(shown, own) << x << ", " << y;
      }
    }
  // At least one transparent pixel ensures that the background branch was actually checked.
  EXPECT_GT(transparent, 0);
  const Image& display = player.picDisp.image();
  // Nowhere on the whole display may the transparent colour itself appear.
  EXPECT_EQ(std::count(display.pixels.begin(), display.pixels.end(), static_cast<uint32_t>(kDemoTransparent)), 0);
}

}  // namespace
}  // namespace moz
