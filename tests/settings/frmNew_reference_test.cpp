// The two reference commands of the settings dialog: sizes taken from picture files.

#include "platform/bmp.h"
#include "platform/picture_file.h"
#include "platform/staged_file.h"
#include "settings_dialog_fixture.h"
#include "support/temp_dir.h"

namespace moz::test {
namespace {

// Every test in this fixture starts with the read-size box ticked, so cmdSize3 is shown. It also
// has a file named like a bitmap whose three bytes cannot be read as a picture.
class ReferenceCommandTest : public SettingsDialogTest {
 protected:
  ReferenceCommandTest() {
    program.state.settings.Read_Syu = 1;
    EXPECT_TRUE(WriteFileAtomically(dir.File("not a picture.bmp"), std::vector<uint8_t>{'B', 'M', 'x'}));
  }

  // Blanks in the names: the open dialog returns each file as a path of its own.
  std::string Picture(const std::string& name, int32_t w, int32_t h) {
    const std::string path = dir.File(name + " pic.bmp");
    // Every picture is a 24-bit BMP of one colour, so only its width and height matter here.
    EXPECT_TRUE(WriteFileAtomically(path, EncodeBmp24(Image(w, h, Rgb(1, 2, 3)))));
    return path;
  }

  // dir is declared before the picture members, so it exists when their initialisers call Picture.
  // Declaring it after them would write into a directory not yet made.
  TempDir dir;
  const std::string tall = Picture("tall", 40, 90);
  const std::string wide = Picture("wide", 120, 30);
  const std::string square = Picture("square", 60, 60);
  const std::string broken = dir.File("not a picture.bmp");
};

// cmdSize1 writes the largest width among the readable chosen pictures. cmdSize3 writes the
// largest width and the largest height, which may come from different pictures: 120 and 90 from
// tall, wide and square. A file that cannot be read is reported once and skipped.
TEST_F(ReferenceCommandTest, SizesComeFromTheLargestSidesOfTheChosenPictures) {
  struct Case {
    const char* what;
    const char* button;
    std::vector<std::string> files;  // empty: the dialog cancelled
    const char* sheet_width;
    const char* read_width;
    const char* read_height;
    bool unreadable_reported;
  };
  const Case cases[] = {
      {"sheet width from three pictures", "cmdSize1", {tall, wide, square}, "120", "80", "60", false},
      {"read size from three pictures", "cmdSize3", {tall, wide, square}, "100", "120", "90", false},
      {"read size from one picture", "cmdSize3", {square}, "100", "60", "60", false},
      {"sheet width, cancelled", "cmdSize1", {}, "100", "80", "60", false},
      {"read size, cancelled", "cmdSize3", {}, "100", "80", "60", false},
      {"a file that is no picture is skipped", "cmdSize3", {broken, tall}, "100", "40", "90", true},
      {"nothing readable leaves the fields", "cmdSize1", {broken}, "100", "80", "60", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t before = services.Messages().size();
    // With no files queued, the open dialog acts as cancelled and the fields keep their known
    // values.
    if (!c.files.empty()) services.QueueOpenFiles(c.files);
    Open([&](frmNew& w) {
      Click(w, c.button);
      EXPECT_EQ(TextOf(w, "txtPic_Size_W"), c.sheet_width);
      EXPECT_EQ(TextOf(w, "txtSize_W"), c.read_width);
      EXPECT_EQ(TextOf(w, "txtSize_H"), c.read_height);
    });
    std::vector<ScriptedServices::Message> reported(services.Messages().begin() + static_cast<std::ptrdiff_t>(before),
                                                    services.Messages().end());
    if (c.unreadable_reported) {
      ASSERT_EQ(reported.size(), 1u);
      EXPECT_EQ(reported[0], (ScriptedServices::Message{"「" + broken + "」\nは画像として読み込めないため、大きさの参照から外しました！",
                                                        kMsgExclamation, "読込エラー"}));
    } else {
      EXPECT_TRUE(reported.empty());
    }
    // After each command, including one that reported an unreadable file, the busy state is
    // cleared.
    EXPECT_FALSE(services.Busy());
  }
}

TEST_F(ReferenceCommandTest, EachCommandAsksForSeveralPicturesUnderItsOwnTitle) {
  Open([](frmNew& w) {
    Click(w, "cmdSize1");
    Click(w, "cmdSize3");
  });
  ASSERT_EQ(services.OpenRequests().size(), 2u);
  EXPECT_EQ(services.OpenRequests()[0].title, "絵の横幅参照");
  EXPECT_EQ(services.OpenRequests()[1].title, "読み込む絵の大きさ参照");
  for (const FileDialogRequest& request : services.OpenRequests()) {
    EXPECT_EQ(request.filter, kPictureFilter);
    EXPECT_TRUE(request.multiple);
  }
}

// The two queued selections are taken in order. cmdSize1 gets square alone and writes 60, not the
// 120 a largest side kept over from cmdSize3 would give.
TEST_F(ReferenceCommandTest, EachCommandStartsItsLargestSidesAfresh) {
  services.QueueOpenFiles({tall, wide, square});
  services.QueueOpenFiles({square});
  Open([](frmNew& w) {
    Click(w, "cmdSize3");
    Click(w, "cmdSize1");
    EXPECT_EQ(TextOf(w, "txtPic_Size_W"), "60");
  });
}

// A reference command writes 3000 unchecked. Only OK's check refuses it, keeping the focus on the
// width field and the stored width at 100.
TEST_F(ReferenceCommandTest, AWidthBeyondTheLimitIsWrittenAndRefusedOnlyByOk) {
  services.QueueOpenFiles({Picture("huge", 3000, 1)});
  Open([](frmNew& w) {
    Click(w, "cmdSize1");
    EXPECT_EQ(TextOf(w, "txtPic_Size_W"), "3000");
    Click(w, "cmdNew(0)");
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(FocusOf(w), "txtPic_Size_W");
  });
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"絵の横幅は1～2048までの数値を指定して下さい！"});
  EXPECT_EQ(program.state.settings.SheetWidth, 100);
}

}  // namespace
}  // namespace moz::test
