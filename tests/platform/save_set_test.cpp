#include "platform/save_set.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <thread>

#include "platform/disk_steps.h"
#include "support/disk_faults.h"
#include "support/temp_dir.h"

namespace moz {
namespace {

using Files = std::map<std::string, std::string>;  // path in the folder -> content
using disk::Fault;
using disk::Step;
using test::FaultAt;
using test::kEio;
using test::kKill;

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Every file under `folder` with its content.
Files FilesIn(const std::string& folder) {
  Files files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
    if (e.is_directory()) continue;
    const auto bytes = ReadWholeFile(e.path().string());
    files[e.path().lexically_relative(folder).string()] =
        bytes ? std::string(bytes->begin(), bytes->end()) : "<unreadable>";
  }
  return files;
}

void Write(const test::TempDir& dir, const Files& files) {
  for (const auto& [name, content] : files) {
    std::filesystem::create_directories(std::filesystem::path(dir.File(name)).parent_path());
    ASSERT_TRUE(WriteFileAtomically(dir.File(name), Bytes(content)));
  }
}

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
      {"files in other folders, one new",
       {{"hero.Gat", "old gat"}, {"hero.Bmp", "old bmp"}, {"json/hero.json", "old json"}},
       {{"hero.Bmp", "new bmp"}, {"hero.Gat", "new gat"}, {"png/hero.png", "new png"}, {"json/hero.json", "new json"}},
       {}},
  };
  return scenarios;
}

// The files the scenario's save writes, by their paths.
std::vector<std::string> OutputsOf(const test::TempDir& dir, const Scenario& s) {
  std::vector<std::string> outputs;
  for (const auto& [name, content] : s.written) outputs.push_back(dir.File(name));
  return outputs;
}

// Runs the scenario's save in `dir` with `hook` in force; the commit's result.
IoResult Save(const test::TempDir& dir, const Scenario& s, disk::FaultHook hook) {
  for (const auto& [name, content] : s.written) {
    std::filesystem::create_directories(std::filesystem::path(dir.File(name)).parent_path());
  }
  test::DiskFaults faults(std::move(hook));
  SaveSet set(dir.File("hero"), OutputsOf(dir, s));
  for (const auto& [name, content] : s.written) {
    if (IoResult staged = set.Stage(dir.File(name), Bytes(content)); !staged) return staged;
  }
  for (const std::string& name : s.removed) set.Remove(dir.File(name));
  return set.Commit();
}

// What the next run of the scenario's save finds and puts right first.
IoResult Recover(const test::TempDir& dir, const Scenario& s, disk::FaultHook hook = nullptr) {
  test::DiskFaults faults(std::move(hook));
  return FinishInterruptedSave(dir.File("hero"), OutputsOf(dir, s));
}

// How many calls to the disk the scenario's save makes, from the lock to the clean-up.
size_t StepsOf(const Scenario& s) {
  test::TempDir dir(test::TempDir::kMemory);
  Write(dir, s.before);
  size_t steps = 0;
  EXPECT_TRUE(Save(dir, s, [&](Step, const std::string&) {
    ++steps;
    return Fault{};
  }));
  EXPECT_EQ(FilesIn(dir.path()), s.After()) << s.name;
  return steps;
}

TEST(SaveSet, AFailedStepLeavesTheOldSetAndAnyOtherTheNewOneAndTheNextSaveWorks) {
  for (const Scenario& s : Scenarios()) {
    const size_t steps = StepsOf(s);
    for (size_t k = 0; k < steps; ++k) {
      test::TempDir dir(test::TempDir::kMemory);
      Write(dir, s.before);
      const IoResult result = Save(dir, s, FaultAt{k, kEio});
      if (!result) {
        EXPECT_EQ(FilesIn(dir.path()), s.before) << s.name << ", step " << k << " failed";
      } else {
        // Only a clean-up failed: the next open finishes it.
        ASSERT_TRUE(Recover(dir, s));
        EXPECT_EQ(FilesIn(dir.path()), s.After()) << s.name << ", step " << k << " failed";
      }
      Scenario again = s;
      again.before = FilesIn(dir.path());
      for (auto& [name, content] : again.written) content += " again";
      EXPECT_TRUE(Save(dir, again, nullptr)) << s.name << ", step " << k;
      EXPECT_EQ(FilesIn(dir.path()), again.After()) << s.name << ", saved again after step " << k;
    }
  }
}

TEST(SaveSet, AKillAtAnyStepIsFinishedOrUndoneByTheNextOpen) {
  for (const Scenario& s : Scenarios()) {
    const size_t steps = StepsOf(s);
    bool saw_old = false;
    bool saw_new = false;
    for (size_t k = 0; k < steps; ++k) {
      test::TempDir dir(test::TempDir::kMemory);
      Write(dir, s.before);
      // A killed process never sees what its save answers: the next open decides.
      (void)Save(dir, s, FaultAt{k, kKill});
      ASSERT_TRUE(Recover(dir, s)) << s.name << ", step " << k;
      const Files found = FilesIn(dir.path());
      saw_old = saw_old || found == s.before;
      saw_new = saw_new || found == s.After();
      EXPECT_TRUE(found == s.before || found == s.After()) << s.name << ", killed before step " << k;
    }
    EXPECT_TRUE(saw_old && saw_new) << s.name;
  }
}

// The disk refuses every change to a folder from step k on, as a folder made read-only would,
// with or without its files (then nothing opens for writing, but a file open already still
// takes writes): a save reported failed must come back as the old set, whatever the next open
// does once the folder can be written again.
TEST(SaveSet, AFailedSaveNeverComesBackWhenTheFolderStopsTakingChanges) {
  struct Refusal {
    const char* what;
    std::function<bool(Step)> refused;
  };
  const std::vector<Refusal> refusals = {
      {"the folder read-only", [](Step step) { return step != Step::kOpen && step != Step::kWrite && step != Step::kSync; }},
      {"the folder and its files read-only", [](Step step) { return step != Step::kWrite && step != Step::kSync; }},
  };
  for (const Refusal& r : refusals) {
    for (const Scenario& s : Scenarios()) {
      const size_t steps = StepsOf(s);
      for (size_t k = 0; k < steps; ++k) {
        test::TempDir dir(test::TempDir::kMemory);
        Write(dir, s.before);
        const IoResult result = Save(dir, s, FaultAt{k, Fault{Fault::kFail, EACCES}, r.refused});
        ASSERT_TRUE(Recover(dir, s)) << r.what << ", " << s.name << ", step " << k;
        EXPECT_EQ(FilesIn(dir.path()), result ? s.After() : s.before) << r.what << ", " << s.name << ", from step " << k;
      }
    }
  }
}

// A kill during the save, then a kill or a failure at any step of the next open's recovery:
// the open after that still finds one whole set and nothing else.
TEST(SaveSet, AFaultDuringTheRecoveryLeavesItToTheNextOpen) {
  const Scenario& s = Scenarios()[3];
  const size_t steps = StepsOf(s);
  for (size_t k = 0; k < steps; ++k) {
    for (const Fault& fault : {kKill, kEio}) {
      for (size_t j = 0;; ++j) {
        test::TempDir dir(test::TempDir::kMemory);
        Write(dir, s.before);
        // The killed save and the faulted recovery may answer either way: the open after them decides.
        (void)Save(dir, s, FaultAt{k, kKill});
        FaultAt recovery_fault{j, fault};
        (void)Recover(dir, s, std::ref(recovery_fault));
        ASSERT_TRUE(Recover(dir, s)) << "killed before step " << k << ", recovery step " << j;
        const Files found = FilesIn(dir.path());
        EXPECT_TRUE(found == s.before || found == s.After()) << "killed before step " << k << ", recovery step " << j;
        if (!recovery_fault.fired) break;
      }
    }
  }
}

// Once the files are switched, a folder that cannot be synced may lose the switch in a crash:
// the save stands, and its record and backups stay until an open syncs the folder.
TEST(SaveSet, ASwitchWhoseFolderCannotBeSyncedIsFinishedByTheNextOpen) {
  const Scenario& s = Scenarios()[0];
  test::TempDir dir(test::TempDir::kMemory);
  Write(dir, s.before);
  bool switched = false;
  const IoResult result = Save(dir, s, [&](Step step, const std::string& path) {
    switched = switched || (step == Step::kRename && path == dir.File("hero.Gat"));
    return switched && step == Step::kSync && std::filesystem::is_directory(path) ? kEio : Fault{};
  });
  ASSERT_TRUE(switched);
  EXPECT_TRUE(result);
  const Files found = FilesIn(dir.path());
  EXPECT_TRUE(found.contains("hero.mz-save"));
  EXPECT_GT(found.size(), s.After().size() + 1) << "the backups are kept";
  ASSERT_TRUE(Recover(dir, s));
  EXPECT_EQ(FilesIn(dir.path()), s.After());
}

TEST(SaveSet, LeftoversOfEarlierSavesAreRemovedButNoOtherFile) {
  test::TempDir dir(test::TempDir::kMemory);
  const Files kept = {{"hero.Gat", "gat"}, {"hero.Bmp.backup", "mine"}, {"hero.Bmp.mz-new-abc", "too short"},
                      {"other.Bmp.mz-new-abcdef", "another sheet's"}, {"hero.Bmp.mz-old", "not ours"}};
  Write(dir, kept);
  Write(dir, {{"hero.Bmp.mz-new-abcdef", "partial"}, {"hero.Gat.mz-new-XyZ123", ""}, {"hero.mz-save.mz-new-q1w2e3", ""},
              {"hero.Gat.mz-old-Q1w2E3", "a backup no record names"}});
  ASSERT_TRUE(FinishInterruptedSave(dir.File("hero")));
  EXPECT_EQ(FilesIn(dir.path()), kept);
}

TEST(SaveSet, AStagingThatGivesUpKeepsNothing) {
  test::TempDir dir(test::TempDir::kMemory);
  {
    SaveSet set(dir.File("hero"));
    EXPECT_FALSE(set.Stage(dir.File("hero.Bmp"), [](StagedWriter& w) { return w.Write("abc", 3) && false; }));
  }
  EXPECT_TRUE(FilesIn(dir.path()).empty());
}

TEST(SaveSet, ManySmallWritesMakeOneFile) {
  test::TempDir dir(test::TempDir::kMemory);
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

// A save puts a regular file where its target was: a folder would be set aside, a device or
// a FIFO replaced.
TEST(SaveSet, WhatIsNotARegularFileIsRefusedBeforeAnythingIsWritten) {
  struct Case {
    const char* what;
    std::function<void(const std::string& path)> make;
    int error;
  };
  const Case cases[] = {
      {"a folder", [](const std::string& path) { std::filesystem::create_directory(path); }, EISDIR},
      {"a FIFO", [](const std::string& path) { ::mkfifo(path.c_str(), 0600); }, EINVAL},
      {"a link to nothing", [](const std::string& path) { std::filesystem::create_symlink("nowhere", path); }, EINVAL},
      {"a link to a folder", [](const std::string& path) { std::filesystem::create_directory_symlink(".", path); },
       EISDIR},
  };
  for (const Case& c : cases) {
    test::TempDir dir(test::TempDir::kMemory);
    Write(dir, {{"hero.Bmp", "old bmp"}});
    c.make(dir.File("hero.Gat"));
    const auto before = std::filesystem::symlink_status(dir.File("hero.Gat")).type();
    {
      SaveSet set(dir.File("hero"));
      ASSERT_TRUE(set.Stage(dir.File("hero.Bmp"), Bytes("new bmp")));
      const IoResult staged = set.Stage(dir.File("hero.Gat"), Bytes("new gat"));
      EXPECT_FALSE(staged) << c.what;
      EXPECT_EQ(staged.error, c.error) << c.what;
    }
    EXPECT_EQ(ReadWholeFile(dir.File("hero.Bmp")), Bytes("old bmp")) << c.what;
    EXPECT_EQ(std::filesystem::symlink_status(dir.File("hero.Gat")).type(), before) << c.what;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2) << c.what << ": nothing left";
  }
}

TEST(SaveSet, ALinkToAFileIsKeptAndTheFileItLeadsToReplaced) {
  test::TempDir dir(test::TempDir::kMemory);
  Write(dir, {{"shared/sheet.Bmp", "old bmp"}});
  std::filesystem::create_symlink("shared/sheet.Bmp", dir.File("hero.Bmp"));
  {
    SaveSet set(dir.File("hero"), {dir.File("hero.Bmp")});
    ASSERT_TRUE(set.Stage(dir.File("hero.Bmp"), Bytes("new bmp")));
    ASSERT_TRUE(set.Commit());
  }
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File("hero.Bmp")));
  EXPECT_EQ(FilesIn(dir.path()), (Files{{"hero.Bmp", "new bmp"}, {"shared/sheet.Bmp", "new bmp"}}));
}

// ----- records read back are outside input -----

// One entry of a record as it is written down: fields as they stand, unresolved.
struct RawEntry {
  bool existed;
  std::string target, staged, backup;
};

std::string RawRecord(char direction, const std::vector<RawEntry>& entries) {
  std::string text = std::string("mozaret-save 2 ") + direction + "\n" + std::to_string(entries.size()) + "\n";
  const auto field = [&](const std::string& f) { text += std::to_string(f.size()) + ":" + f + "\n"; };
  for (const RawEntry& e : entries) {
    text += e.existed ? "1\n" : "0\n";
    field(e.target);
    field(e.staged);
    field(e.backup);
  }
  return text + "end\n";
}

// A sheet folder from elsewhere beside the user's own files: what a planted record may not touch.
class PlantedRecord : public testing::Test {
 protected:
  PlantedRecord() {
    Write(dir, {{"home/notes.txt", "notes"}, {"home/config.txt", "config"}, {"sheets/hero.Gat", "gat"},
                {"sheets/hero.Bmp", "bmp"}, {"sheets/notes.txt", "notes beside the sheet"},
                {"sheets/villain.Gat", "another sheet's"}, {"sheets/payload", "payload"},
                {"sheets/hero.Gat.mz-new-AAAAAA", "planted"}, {"sheets/villain.Gat.mz-new-AAAAAA", "planted"}});
    std::filesystem::create_directory_symlink("../home", dir.File("sheets/link"));
  }
  std::string Home(const std::string& name) const { return dir.File("home/" + name); }
  std::string Base() const { return dir.File("sheets/hero"); }

  test::TempDir dir{test::TempDir::kMemory};
};

TEST_F(PlantedRecord, NamingAnythingButTheSetsOwnFilesIsRefusedAndLeftAsItIs) {
  struct Case {
    const char* what;
    std::string record;
  };
  const std::string notes = Home("notes.txt");
  const std::string config = Home("config.txt");
  const Case cases[] = {
      {"an absolute path removed", RawRecord('F', {{true, notes, "", notes + ".mz-old-AAAAAA"}})},
      {"an absolute path replaced by a file of the folder",
       RawRecord('F', {{true, config, "payload", config + ".mz-old-AAAAAA"}})},
      {"an absolute path moved back", RawRecord('B', {{false, notes, notes + ".mz-new-AAAAAA", notes + ".mz-old-AAAAAA"}})},
      {"an absolute path staged", RawRecord('S', {{false, notes, "", ""}})},
      {"a path through ..", RawRecord('F', {{true, dir.File("sheets/../home/notes.txt"), "", notes + ".mz-old-AAAAAA"}})},
      {"a path through a linked folder",
       RawRecord('F', {{true, dir.File("sheets/link/notes.txt"), "", dir.File("sheets/link/notes.txt.mz-old-AAAAAA")}})},
      {"a relative path", RawRecord('F', {{true, "../home/notes.txt", "", "../home/notes.txt.mz-old-AAAAAA"}})},
      {"another name in the folder", RawRecord('F', {{true, "notes.txt", "", "notes.txt.mz-old-AAAAAA"}})},
      {"another set's file",
       RawRecord('F', {{true, "villain.Gat", "villain.Gat.mz-new-AAAAAA", "villain.Gat.mz-old-AAAAAA"}})},
      {"the folder itself", RawRecord('F', {{true, "..", "", "...mz-old-AAAAAA"}})},
      {"a staged file not of the save's pattern", RawRecord('F', {{true, "hero.Gat", "notes.txt", "hero.Gat.mz-old-AAAAAA"}})},
      {"a backup not of the save's pattern", RawRecord('B', {{true, "hero.Gat", "hero.Gat.mz-new-AAAAAA", "notes.txt"}})},
      {"a staged file of another target's pattern",
       RawRecord('F', {{true, "hero.Gat", "villain.Gat.mz-new-AAAAAA", "hero.Gat.mz-old-AAAAAA"}})},
      {"an own file after a foreign one",
       RawRecord('F', {{true, "hero.Gat", "hero.Gat.mz-new-AAAAAA", "hero.Gat.mz-old-BBBBBB"},
                       {true, notes, "", notes + ".mz-old-AAAAAA"}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write(dir, {{"sheets/hero.mz-save", c.record}});
    const Files before = FilesIn(dir.path());
    const IoResult recovered = FinishInterruptedSave(Base());
    EXPECT_FALSE(recovered);
    EXPECT_EQ(recovered.error, kForeignSaveRecord);
    EXPECT_EQ(FilesIn(dir.path()), before);
    // A save of the set refuses to go on as well, writing nothing.
    {
      SaveSet set(Base(), {Base() + ".Gat"});
      EXPECT_EQ(set.Stage(Base() + ".Gat", Bytes("new gat")).error, kForeignSaveRecord);
    }
    EXPECT_EQ(FilesIn(dir.path()), before);
  }
}

TEST_F(PlantedRecord, ALinkedRecordIsRefused) {
  Write(dir, {{"home/hero.mz-save", RawRecord('S', {{false, "hero.Gat", "", ""}})}});
  std::filesystem::create_symlink(Home("hero.mz-save"), Base() + ".mz-save");
  const Files before = FilesIn(dir.path());
  EXPECT_EQ(FinishInterruptedSave(Base()).error, kForeignSaveRecord);
  EXPECT_EQ(FilesIn(dir.path()), before);
  EXPECT_TRUE(std::filesystem::is_symlink(Base() + ".mz-save"));
}

// A record no save wrote (saves rename theirs into place whole) is dropped; nothing it might
// name is touched, and nothing of it is read past what a save's record can be.
TEST_F(PlantedRecord, ADamagedRecordIsDroppedAndNothingElseTouched) {
  const std::string overlong(PATH_MAX + 1, 'a');
  struct Case {
    const char* what;
    std::function<void(const std::string& record)> plant;
  };
  const auto text = [](std::string record) {
    return [record](const std::string& path) { ASSERT_TRUE(WriteFileAtomically(path, Bytes(record))); };
  };
  const Case cases[] = {
      {"cut short", text(RawRecord('F', {{true, "hero.Gat", "hero.Gat.mz-new-AAAAAA", "hero.Gat.mz-old-AAAAAA"}})
                             .substr(0, 40))},
      {"an overlong field", text(RawRecord('F', {{true, overlong, "", overlong + ".mz-old-AAAAAA"}}))},
      {"a NUL in a name", text(RawRecord('F', {{true, std::string("hero.Gat\0/../notes.txt", 22), "", ""}}))},
      {"too many entries", text("mozaret-save 2 F\n99999\nend\n")},
      {"a FIFO", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
      {"larger than any record",
       [](const std::string& path) {
         ASSERT_TRUE(WriteNewFile(path, {}));
         std::filesystem::resize_file(path, 1ull << 32);
       }},
  };
  std::filesystem::remove(Base() + ".Gat.mz-new-AAAAAA");  // a leftover by its name, which any recovery removes
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Files before = FilesIn(dir.path());
    c.plant(Base() + ".mz-save");
    EXPECT_TRUE(FinishInterruptedSave(Base()));
    EXPECT_EQ(FilesIn(dir.path()), before);
  }
}

// A save that writes files outside its folder is finished by the next run of that save, which
// names them; an open, which writes nothing, leaves such a record alone.
TEST(SaveSet, OutputsElsewhereAreFinishedOnlyByASaveThatWritesThem) {
  const Scenario& s = Scenarios()[3];
  test::TempDir dir(test::TempDir::kMemory);
  Write(dir, s.before);
  bool switching = false;
  (void)Save(dir, s, [&](Step step, const std::string&) {
    switching = switching || step == Step::kLink;
    return switching ? kKill : Fault{};
  });
  ASSERT_TRUE(switching);
  const Files killed = FilesIn(dir.path());
  EXPECT_EQ(FinishInterruptedSave(dir.File("hero")).error, kForeignSaveRecord);
  EXPECT_EQ(FilesIn(dir.path()), killed);
  ASSERT_TRUE(Recover(dir, s));
  EXPECT_EQ(FilesIn(dir.path()), s.After());
}

// Two saves sharing an output folder take turns: neither removes what the other staged.
TEST(SaveSet, SavesSharingAnOutputTakeTurns) {
  test::TempDir dir(test::TempDir::kMemory);
  for (const char* folder : {"a", "b", "shared"}) std::filesystem::create_directory(dir.File(folder));
  const std::string png = dir.File("shared/sheet.png");
  std::optional<SaveSet> first(std::in_place, dir.File("a/sheet"), std::vector<std::string>{png});
  ASSERT_TRUE(first->Stage(png, Bytes("first png")));
  IoResult second_result;
  std::thread second([&] {
    SaveSet set(dir.File("b/sheet"), {png});
    second_result = set.Stage(png, Bytes("second png"));
    if (second_result) second_result = set.Commit();
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // time for the second to cut in, were it not waiting
  EXPECT_TRUE(first->Commit());
  first.reset();
  second.join();
  EXPECT_TRUE(second_result);
  EXPECT_EQ(FilesIn(dir.path()), (Files{{"shared/sheet.png", "second png"}}));
}

}  // namespace
}  // namespace moz
