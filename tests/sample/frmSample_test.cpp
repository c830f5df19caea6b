/*
 * Drives the sample window through Qt. Each test saves the playable sets into a temporary folder
 * and makes it the current folder. It then builds frmSample over ScriptedServices, which records
 * every message box and whether the program was ended, and calls Form_Load before touching
 * anything else. The timer runs only while the test waits in QTest::qWait, and buttons are pressed
 * with click().
 */
#include "sample/frmSample.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>

#include "sample_fixture.h"
#include "support/scripted_services.h"

namespace moz {
namespace {

using test::CurrentFolder;
using test::SampleFolder;
using test::ScriptedServices;
using Message = ScriptedServices::Message;

namespace fs = std::filesystem;

// Lets the window's timer run until `done` holds, for at most two seconds.
bool RunUntil(const std::function<bool()>& done) {
  // Checks done before each 10 ms wait, so there are at most 200 waits; done is asked once more
  // after the loop so a condition met during the last wait still counts.
  for (int waited = 0; waited < 2000 && !done(); waited += 10) QTest::qWait(10);
  return done();
}

TEST(SampleWindow, StartsWithItsDesignedControlsAndWalks) {
  SampleFolder folder;
  test::SavePlayableSets(folder);
  CurrentFolder here(folder.dir.path());
  ScriptedServices services;  // 15 twips a pixel
  frmSample w(services);
  ASSERT_TRUE(w.Form_Load());
  EXPECT_TRUE(services.Messages().empty());
  EXPECT_EQ(w.windowTitle(), "Mozaretで作成したファイルによるアニメーションサンプル");
  EXPECT_EQ(w.size(), QSize(602, 442));
  EXPECT_EQ(w.picDisp->geometry(), QRect(0, 0, 602, 399));
  const QRect buttons[] = {{32, 411, 73, 25}, {272, 411, 73, 25}, {480, 408, 73, 25}};
  const QString captions[] = {"右", "後ろ", "昼"};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(w.cmdDisp[i]->objectName(), QString("cmdDisp(%1)").arg(i));
    EXPECT_EQ(w.cmdDisp[i]->geometry(), buttons[i]);
    EXPECT_EQ(w.cmdDisp[i]->text(), captions[i]);
  }
  EXPECT_EQ(w.picDisp->surface().Point(0, 0), test::kDay);
  EXPECT_EQ(w.Timer1->interval(), 10);
  EXPECT_TRUE(w.Timer1->isActive());
  // The character starts at CharaY 300, so any change means the timer has ticked at least once.
  EXPECT_TRUE(RunUntil([&] { return w.player().scene.CharaY != 300; }));
}

TEST(SampleWindow, ButtonsShowWhatTheyWillDoNext) {
  SampleFolder folder;
  test::SavePlayableSets(folder);
  CurrentFolder here(folder.dir.path());
  ScriptedServices services;
  frmSample w(services);
  ASSERT_TRUE(w.Form_Load());
  // Each click turns its button's caption to the opposite action: 右 to 左, 後ろ to 前, 昼 to 夜.
  w.cmdDisp[0]->click();
  w.cmdDisp[1]->click();
  w.cmdDisp[2]->click();
  EXPECT_EQ(w.cmdDisp[0]->text(), "左");
  EXPECT_EQ(w.cmdDisp[1]->text(), "前");
  EXPECT_EQ(w.cmdDisp[2]->text(), "夜");
  EXPECT_EQ(w.player().scene.Direction, kBack);
  // The night background shows right after the click, without waiting for a tick.
  EXPECT_EQ(w.picDisp->surface().Point(0, 0), test::kNight);
}

TEST(SampleWindow, AStartUpFailureIsReportedAndTheProgramEndsWithoutATick) {
  const auto both = [](const SampleFolder& f) { test::SavePlayableSets(f); };
  struct Case {
    const char* what;
    std::function<void(const SampleFolder&)> prepare;
    std::function<Message(const std::string& folder)> message;
  };
  // Error codes are shown bare: the code as text, an OK button and the title "sample".
  const auto bare = [](const char* code) {
    return [=](const std::string&) { return Message{code, kMsgOk, "sample"}; };
  };
  const Case cases[] = {
      {"no data at all", [](const SampleFolder&) {}, bare("1")},
      {"no character catalogue", [&](const SampleFolder& f) { both(f); fs::remove(f.Base("TestChara.Gat")); }, bare("1")},
      {"background catalogue cut short",
       [&](const SampleFolder& f) { both(f); fs::resize_file(f.Base("TestBack.Gat"), 50); }, bare("2")},
      {"no day background",
       [](const SampleFolder& f) {
         test::SavePlayableSets(f);
         // Overwrites TestBack with a sheet holding only Haikei2, so the day background the window
         // starts with cannot be found.
         f.Save(DemoSheet{{{"Haikei2", Image(602, 399, test::kNight)}}, 602, 0, false, 0}, "TestBack");
       },
       bare("-1")},
      {"character sheet missing", [&](const SampleFolder& f) { both(f); fs::remove(f.Base("TestChara.Bmp")); },
       [](const std::string& folder) {
         return Message{"ＢＭＰ画像ファイル「" + folder + "TestChara.Bmp」を読み込めません！", kMsgExclamation,
                        "ファイル読込エラー"};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SampleFolder folder;
    c.prepare(folder);
    CurrentFolder here(folder.dir.path());
    ScriptedServices services;
    frmSample w(services);
    EXPECT_FALSE(w.Form_Load());
    // DataFolder() is evaluated here, after CurrentFolder switched, so the expected path is the
    // temporary folder with its trailing slash.
    EXPECT_EQ(services.Messages(), std::vector<Message>{c.message(DataFolder())});
    EXPECT_TRUE(services.ProgramEnded());
    // A failed start-up never starts the timer, so no tick can run after the program ended.
    EXPECT_FALSE(w.Timer1->isActive());
  }
}

// The first tick after turning right needs a "Right" frame the set lacks.
TEST(SampleWindow, AFailureInATickIsReportedOnceAndNothingIsDrawnAfterIt) {
  SampleFolder folder;
  test::SavePlayableSets(folder, kRight);
  CurrentFolder here(folder.dir.path());
  ScriptedServices services;
  frmSample w(services);
  ASSERT_TRUE(w.Form_Load());
  w.cmdDisp[0]->click();
  ASSERT_TRUE(RunUntil([&] { return !services.Messages().empty(); }));
  EXPECT_TRUE(services.ProgramEnded());
  EXPECT_FALSE(w.Timer1->isActive());
  const Image shown = w.picDisp->surface().image();
  // At a 10 ms interval a timer still running would have ticked several times in these 50 ms.
  QTest::qWait(50);
  w.cmdDisp[2]->click();
  // Still one message: the click after the failure neither reports again nor redraws, and its
  // caption did not flip.
  EXPECT_EQ(services.Messages(), (std::vector<Message>{{"-1", kMsgOk, "sample"}}));
  EXPECT_TRUE(w.picDisp->surface().image() == shown);
  EXPECT_EQ(w.cmdDisp[2]->text(), "昼");
}

}  // namespace
}  // namespace moz
