#include "platform/save_set.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "support/temp_dir.h"

namespace moz {
namespace {

using Files = std::map<std::string, std::string>;  // name -> content

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Every file in `folder` with its content.
Files FilesIn(const std::string& folder) {
  Files files;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    const auto bytes = ReadWholeFile(e.path().string());
    files[e.path().filename().string()] = bytes ? std::string(bytes->begin(), bytes->end()) : "<unreadable>";
  }
  return files;
}

void Write(const test::TempDir& dir, const Files& files) {
  for (const auto& [name, content] : files) ASSERT_TRUE(WriteFileAtomically(dir.File(name), Bytes(content)));
}

class HookGuard {
 public:
  explicit HookGuard(CommitStepHook hook) { SetCommitStepHookForTesting(std::move(hook)); }
  ~HookGuard() { SetCommitStepHookForTesting(nullptr); }
};

// One save: what is on disk before, what it writes, what it removes.
struct Scenario {
  const char* name;
  Files before;
  Files written;
  std::vector<std::string> removed;

  Files After() const {
    Files after = before;
    for (const auto& [name, content] : written) after[name] = content;
    for (const std::string& name : removed) after.erase(name);
    return after;
  }
};

const std::vector<Scenario>& Scenarios() {
  static const std::vector<Scenario> scenarios = {
      {"every file replaced",
       {{"hero.Gat", "old gat"}, {"hero.Bmp", "old bmp"}, {"hero.Msk", "old msk"}, {"hero.Dsp", "old dsp"}},
       {{"hero.Bmp", "new bmp"}, {"hero.Msk", "new msk"}, {"hero.Dsp", "new dsp"}, {"hero.Gat", "new gat"}},
       {}},
      {"mask files removed, a stray spelling too",
       {{"hero.Gat", "old gat"}, {"hero.Bmp", "old bmp"}, {"hero.Msk", "old msk"}, {"hero.dsp", "old dsp"}},
       {{"hero.Bmp", "new bmp"}, {"hero.Gat", "new gat"}},
       {"hero.Msk", "hero.dsp"}},
      {"a first save",
       {{"other.Gat", "someone else's"}},
       {{"hero.Bmp", "new bmp"}, {"hero.Msk", "new msk"}, {"hero.Dsp", "new dsp"}, {"hero.Gat", "new gat"}},
       {}},
  };
  return scenarios;
}

// Runs the scenario's save in `dir` with `hook` in force; the commit's result.
IoResult Save(const test::TempDir& dir, const Scenario& s, CommitStepHook hook) {
  HookGuard guard(std::move(hook));
  SaveSet set(dir.File("hero"));
  for (const auto& [name, content] : s.written) EXPECT_TRUE(set.Stage(dir.File(name), Bytes(content)));
  for (const std::string& name : s.removed) set.Remove(dir.File(name));
  return set.Commit();
}

std::vector<CommitStep> StepsOf(const Scenario& s) {
  test::TempDir dir;
  Write(dir, s.before);
  std::vector<CommitStep> steps;
  EXPECT_TRUE(Save(dir, s, [&](CommitStep step, const std::string&) {
    steps.push_back(step);
    return StepOutcome::kProceed;
  }));
  EXPECT_EQ(FilesIn(dir.path()), s.After()) << s.name;
  return steps;
}

TEST(SaveSet, AFailureAtAnyStepLeavesTheOldSetAndNothingElse) {
  for (const Scenario& s : Scenarios()) {
    const std::vector<CommitStep> steps = StepsOf(s);
    for (size_t k = 0; k < steps.size(); ++k) {
      if (steps[k] == CommitStep::kCleanUp) continue;  // nothing to refuse once the set is new
      test::TempDir dir;
      Write(dir, s.before);
      size_t at = 0;
      std::string failed_path;
      const IoResult result = Save(dir, s, [&](CommitStep, const std::string&) {
        return at++ == k ? StepOutcome::kFail : StepOutcome::kProceed;
      });
      EXPECT_FALSE(result) << s.name << ", step " << k;
      EXPECT_EQ(FilesIn(dir.path()), s.before) << s.name << ", step " << k;
    }
  }
}

TEST(SaveSet, AKillAtAnyStepIsFinishedOrUndoneByTheNextOpen) {
  for (const Scenario& s : Scenarios()) {
    const std::vector<CommitStep> steps = StepsOf(s);
    for (size_t k = 0; k < steps.size(); ++k) {
      test::TempDir dir;
      Write(dir, s.before);
      size_t at = 0;
      Save(dir, s, [&](CommitStep, const std::string&) { return at++ == k ? StepOutcome::kStop : StepOutcome::kProceed; });
      ASSERT_TRUE(FinishInterruptedSave(dir.File("hero"))) << s.name << ", step " << k;
      // Killed before its record was in place, the save never happened; after, it did.
      const Files expected = k == 0 ? s.before : s.After();
      EXPECT_EQ(FilesIn(dir.path()), expected) << s.name << ", killed before step " << k;
    }
  }
}

TEST(SaveSet, AKilledSaveIsFinishedByTheNextSaveBeforeItStarts) {
  const Scenario& s = Scenarios()[0];
  test::TempDir dir;
  Write(dir, s.before);
  size_t at = 0;
  Save(dir, s, [&](CommitStep, const std::string&) { return at++ == 3 ? StepOutcome::kStop : StepOutcome::kProceed; });
  SaveSet next(dir.File("hero"));
  EXPECT_EQ(FilesIn(dir.path()), s.After());
}

TEST(SaveSet, StagedFilesOfAKilledSaveAreRemovedButNoOtherFile) {
  test::TempDir dir;
  const Files kept = {{"hero.Gat", "gat"}, {"hero.Bmp.backup", "mine"}, {"hero.Bmp.mz-new-abc", "too short"},
                      {"other.Bmp.mz-new-abcdef", "another sheet's"}};
  Write(dir, kept);
  Write(dir, {{"hero.Bmp.mz-new-abcdef", "partial"}, {"hero.Gat.mz-new-XyZ123", ""}, {"hero.mz-save.mz-new-q1w2e3", ""}});
  ASSERT_TRUE(FinishInterruptedSave(dir.File("hero")));
  EXPECT_EQ(FilesIn(dir.path()), kept);
}

TEST(SaveSet, AStagingThatGivesUpKeepsNothing) {
  test::TempDir dir;
  SaveSet set(dir.File("hero"));
  const IoResult staged = set.Stage(dir.File("hero.Bmp"), [](StagedWriter& w) { return w.Write("abc", 3) && false; });
  EXPECT_FALSE(staged);
  EXPECT_TRUE(FilesIn(dir.path()).empty());
}

TEST(SaveSet, ManySmallWritesMakeOneFile) {
  test::TempDir dir;
  std::string expected;
  {
    SaveSet set(dir.File("hero"));
    ASSERT_TRUE(set.Stage(dir.File("hero.Bmp"), [&](StagedWriter& w) {
      for (int i = 0; i < 300000; ++i) {
        const std::string row = std::to_string(i) + ",";
        expected += row;
        if (!w.Write(row.data(), row.size())) return false;
      }
      return true;
    }));
    ASSERT_TRUE(set.Commit());
  }
  EXPECT_EQ(FilesIn(dir.path()), (Files{{"hero.Bmp", expected}}));
}

TEST(SaveSet, AFolderWhereAFileGoesIsRefusedBeforeAnythingChanges) {
  test::TempDir dir;
  Write(dir, {{"hero.Bmp", "old bmp"}});
  std::filesystem::create_directory(dir.File("hero.Gat"));
  SaveSet set(dir.File("hero"));
  ASSERT_TRUE(set.Stage(dir.File("hero.Bmp"), Bytes("new bmp")));
  ASSERT_TRUE(set.Stage(dir.File("hero.Gat"), Bytes("new gat")));
  std::string failed;
  EXPECT_FALSE(set.Commit(&failed));
  EXPECT_EQ(failed, dir.File("hero.Gat"));
  EXPECT_EQ(FilesIn(dir.path()), (Files{{"hero.Bmp", "old bmp"}, {"hero.Gat", "<unreadable>"}}));
  EXPECT_TRUE(std::filesystem::is_directory(dir.File("hero.Gat")));
}

TEST(SaveSet, AFileInAnotherFolderChangesWithTheSet) {
  test::TempDir dir;
  std::filesystem::create_directory(dir.File("json"));
  Write(dir, {{"hero.Bmp", "old bmp"}, {"json/hero.json", "old json"}});
  size_t at = 0;
  {
    HookGuard guard([&](CommitStep, const std::string&) { return at++ == 3 ? StepOutcome::kStop : StepOutcome::kProceed; });
    SaveSet set(dir.File("hero"));
    ASSERT_TRUE(set.Stage(dir.File("hero.Bmp"), Bytes("new bmp")));
    ASSERT_TRUE(set.Stage(dir.File("json/hero.json"), Bytes("new json")));
    EXPECT_FALSE(set.Commit());
  }
  ASSERT_TRUE(FinishInterruptedSave(dir.File("hero")));
  EXPECT_EQ(FilesIn(dir.path()), (Files{{"hero.Bmp", "new bmp"}, {"json", "<unreadable>"}}));
  EXPECT_EQ(FilesIn(dir.File("json")), (Files{{"hero.json", "new json"}}));
}

}  // namespace
}  // namespace moz
