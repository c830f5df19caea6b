// mozaret-pack in build pipelines: nothing rewritten when nothing changed, dependency files
// that Make and Ninja read, a saved sheet packed again from its catalogue, and watching.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "catalogue/catalogue_file.h"
#include "catalogue/editing.h"
#include "catalogue/program.h"
#include "catalogue/sheet_files.h"
#include "pack/build_stamp.h"
#include "pack/depfile.h"
#include "pack/pack_runner.h"
#include "platform/bmp.h"
#include "platform/file_io.h"
#include "platform/headless_services.h"
#include "platform/staged_file.h"
#include "support/temp_dir.h"

namespace moz::pack {
namespace {

namespace fs = std::filesystem;
using test::Finished;
using test::ReadText;

// The fatal assertion returns only from this helper, so a caller goes on after a failed write
// unless it checks for a fatal failure itself.
void WriteText(const std::string& path, const std::string& text) {
  ASSERT_TRUE(WriteFileAtomically(path, std::vector<uint8_t>(text.begin(), text.end())));
}

// Writes a w x h picture of one colour as a 24-bit BMP, replacing any file at `path` in one step.
void WritePicture(const std::string& path, int32_t w, int32_t h, Colour colour) {
  ASSERT_TRUE(WriteFileAtomically(path, EncodeBmp24(Image(w, h, colour))));
}

// Sets a file's modification time `seconds_ago` back from now, as `touch` does with none.
void Touch(const std::string& path, int seconds_ago = 0) {
  timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  // The first time is the access time, left at now; the second is the modification time, moved
  // back by whole seconds with the nanoseconds kept. For example, `seconds_ago` 60 dates the file
  // a minute before the call.
  const timespec times[2] = {now, {now.tv_sec - seconds_ago, now.tv_nsec}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Waits for `done`, a while at most: what a process in the background has to get to.
bool Eventually(const std::function<bool()>& done) {
  // 500 tries 20 ms apart: about ten seconds before giving up.
  for (int i = 0; i < 500; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // One more check after the last sleep, so a condition met during it still counts.
  return done();
}

class Pipeline : public ::testing::Test {
 protected:
  void SetUp() override {
    // The space in the folder name, and the `#` and `$` in the picture name below, are characters
    // a dependency file has to escape.
    fs::create_directories(dir.File("art/sp ace"));
    fs::create_directory(dir.File("out"));
    WritePicture(dir.File("art/a.bmp"), 30, 10, Rgb(200, 0, 0));
    WritePicture(dir.File("art/b.bmp"), 20, 20, Rgb(0, 200, 0));
    WritePicture(dir.File("art/sp ace/c#1$.bmp"), 12, 8, Rgb(0, 0, 200));
    // The list names b and c but not a; kPack gives a on the command line, so a run packs pictures
    // from both sources.
    WriteText(dir.File("list.txt"), "art/b.bmp\nart/sp ace/c#1$.bmp\n");
    // Made a while ago, so that what the tests touch now is newer than what a build wrote.
    for (const char* input : {"art/a.bmp", "art/b.bmp", "art/sp ace/c#1$.bmp", "list.txt"}) Touch(dir.File(input), 60);
  }

  // Every file a kPack run writes: the sheet's Bmp and Gat, the PNG page, its JSON, the dependency
  // file and the stamp.
  std::vector<std::string> Outputs() const {
    return {dir.File("out/s.Bmp"), dir.File("out/s.Gat"), dir.File("out/s.png"), dir.File("out/s.json"),
            dir.File("out/s.d"), dir.File("out/s.mz-stamp")};
  }
  // Each output as it stands: a save replaces every one with a new file.
  std::vector<std::string> OutputStates() const {
    // Each state is "inode@nanoseconds", or "missing". A file replaced whole gets a new inode, so
    // a rewrite shows even when its bytes and time look unchanged.
    std::vector<std::string> states;
    for (const std::string& output : Outputs()) {
      const std::optional<WrittenFile> f = WrittenFileAt(output);
      states.push_back(f ? std::to_string(f->inode) + "@" + std::to_string(f->modified_ns) : "missing");
    }
    return states;
  }

  ::moz::test::TempDir dir;
  // Runs start in the test's folder, so the relative paths in kPack and in the cases resolve
  // there.
  test::PackRunner runner{dir.path()};
};

// Pictures: art/a.bmp plus the two in list.txt. All outputs are written under out/.
const std::vector<std::string> kPack = {"--png",  "out/s.png", "--json",      "out/s.json", "--depfile",
                                        "out/s.d", "--list",   "list.txt", "out/s",      "art/a.bmp"};

// Puts `more` before `args`. For example, With(kPack, {"--width", "40"}) starts "--width 40 --png
// out/s.png ...".
std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.begin(), more.begin(), more.end());
  return args;
}

TEST_F(Pipeline, NothingIsWrittenWhenNothingChanged) {
  struct Case {
    const char* what;
    // Makes its change on disk first, then gives the arguments, so the change happens before the
    // states below are taken.
    std::function<std::vector<std::string>()> change;  // the arguments of the next run
    bool packs;
  };
  // The cases run in order, each from what the one before left. The three cases that alter an
  // output keep `--width 40`, as the case before them does, so only the altered output can make
  // the run pack. The last case repeats the forced run with `-q` in place of `--force`, and it
  // must not pack.
  const Case cases[] = {
      {"nothing", [] { return kPack; }, false},
      {"a picture touched", [this] { Touch(dir.File("art/a.bmp")); return kPack; }, true},
      {"a picture named only in the list touched", [this] { Touch(dir.File("art/sp ace/c#1$.bmp")); return kPack; }, true},
      {"a line added to the list",
       [this] {
         WriteText(dir.File("list.txt"), "art/b.bmp\nart/sp ace/c#1$.bmp\nart/a.bmp\n");
         return kPack;
       },
       true},
      {"nothing again", [] { return kPack; }, false},
      {"an option changed", [] { return With(kPack, {"--width", "40"}); }, true},
      {"an output removed", [this] { fs::remove(dir.File("out/s.json")); return With(kPack, {"--width", "40"}); }, true},
      {"an output written over",
       [this] {
         Touch(dir.File("out/s.Bmp"));
         return With(kPack, {"--width", "40"});
       },
       true},
      {"the stamp cut short",
       [this] {
         // A stamp cut to 30 bytes must count as no record of the last run.
         fs::resize_file(dir.File("out/s.mz-stamp"), 30);
         return With(kPack, {"--width", "40"});
       },
       true},
      {"a page option given", [] { return With(kPack, {"--width", "40", "--padding", "1"}); }, true},
      {"nothing with it", [] { return With(kPack, {"--width", "40", "--padding", "1"}); }, false},
      {"forced", [] { return With(kPack, {"--width", "40", "--force"}); }, true},
      {"nothing, quietly", [] { return With(kPack, {"--width", "40", "-q"}); }, false},
  };
  // The first pack gives the first case, "nothing", outputs to compare against.
  ASSERT_EQ(runner.Run(kPack).exit_code, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> args = c.change();
    // Taken after `change()`, so a case's own writes, such as touching out/s.Bmp, are already in
    // `before`.
    const std::vector<std::string> before = OutputStates();
    const Finished run = runner.Run(args);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    const std::vector<std::string> after = OutputStates();
    if (c.packs) {
      // On a pack every output, the stamp and the dependency file included, must be a new file.
      for (size_t i = 0; i < after.size(); ++i) EXPECT_NE(after[i], before[i]) << Outputs()[i];
      // With no terminal, a pack prints nothing to standard error.
      EXPECT_EQ(run.err, "");
    } else {
      EXPECT_EQ(after, before);
      // `-q` drops even the up-to-date notice.
      const bool quiet = std::find(args.begin(), args.end(), "-q") != args.end();
      EXPECT_EQ(run.err, quiet ? "" : "mozaret-pack: the outputs of 'out/s' are up to date\n");
    }
  }
}

// The pages after the first are outputs too: the stamp holds them, and the dependency file.
TEST_F(Pipeline, EveryPageIsAnOutputOfTheRun) {
  // A 64-pixel page limit with 16 pixels of padding leaves too little room for the pictures to
  // share one page, so a second page appears.
  const std::vector<std::string> pack = With(kPack, {"--max-size", "64", "--padding", "16"});
  ASSERT_EQ(runner.Run(pack).exit_code, 0);
  ASSERT_TRUE(fs::exists(dir.File("out/s-2.png")) && fs::exists(dir.File("out/s-2.json")));
  EXPECT_NE(ReadText(dir.File("out/s.d")).find("out/s-2.png"), std::string::npos) << ReadText(dir.File("out/s.d"));
  // The same arguments again find every page, the second included, up to date.
  EXPECT_EQ(runner.Run(pack).err, "mozaret-pack: the outputs of 'out/s' are up to date\n");
  fs::remove(dir.File("out/s-2.png"));
  // Only the second page is missing, and that alone must make the run pack, shown by the notice
  // being absent.
  const Finished again = runner.Run(pack);
  EXPECT_EQ(again.err, "");
  EXPECT_TRUE(fs::exists(dir.File("out/s-2.png")));
}

// The engine files are outputs as the pages are: the stamp holds them (a run asked for one more
// packs again), the dependency file names them, and each page has its tags JSON; an animation
// across pages, which none can hold, is named.
TEST_F(Pipeline, EngineFilesAreOutputsOfTheRun) {
  // Each frame is 30 x 30: 62 x 62 with padding 16 on both sides. Two cannot fit on a 64-pixel
  // page, so the two frames of 'run' land on different pages.
  WritePicture(dir.File("art/run_1.bmp"), 30, 30, Rgb(9, 9, 9));
  WritePicture(dir.File("art/run_2.bmp"), 30, 30, Rgb(9, 9, 90));
  const std::vector<std::string> pack = {"--png", "out/s.png", "--tags-json", "out/s-tags.json", "--godot",
                                         "out/s.tres", "--depfile", "out/s.d", "--max-size", "64", "--padding",
                                         "16", "out/s", "art/run_1.bmp", "art/run_2.bmp"};
  Finished run = runner.Run(pack);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // The warning leaves the exit code at 0.
  EXPECT_EQ(run.err, "mozaret-pack: warning: the animation 'run' lies on more than one page, and no page's tags "
                     "JSON ('out/s-tags.json', ...) holds it\n");
  const std::string depfile = ReadText(dir.File("out/s.d"));
  // The second page's tags JSON takes "-2" before its extension, as the PNG pages do.
  for (const char* output : {"out/s-tags.json", "out/s-tags-2.json", "out/s.tres"}) {
    EXPECT_NE(depfile.find(output), std::string::npos) << output << " in " << depfile;
  }
  const std::string up_to_date = "mozaret-pack: the outputs of 'out/s' are up to date\n";
  EXPECT_EQ(runner.Run(pack).err, up_to_date);
  // An output the stamp has not recorded makes the run pack, even though no input changed.
  const std::vector<std::string> with_atlas = With(pack, {"--atlas", "out/s.atlas"});
  EXPECT_EQ(runner.Run(with_atlas).exit_code, 0);
  EXPECT_TRUE(fs::exists(dir.File("out/s.atlas")));
  EXPECT_EQ(runner.Run(with_atlas).err, up_to_date);
  // Removing one page's tags JSON must bring it back.
  fs::remove(dir.File("out/s-tags-2.json"));
  EXPECT_NE(runner.Run(with_atlas).err, up_to_date);
  EXPECT_TRUE(fs::exists(dir.File("out/s-tags-2.json")));
}

TEST(Depfile, PathsAreEscapedAsMakeAndNinjaReadThem) {
  struct Case {
    std::string path;
    std::string written;
  };
  const Case cases[] = {
      {"plain/a.bmp", "plain/a.bmp"},
      {"with space.bmp", "with\\ space.bmp"},
      {"hash#1.bmp", "hash\\#1.bmp"},
      {"dollar$.bmp", "dollar$$.bmp"},
      {"back\\slash.bmp", "back\\slash.bmp"},
      {"back\\ space.bmp", "back\\\\\\ space.bmp"},
  };
  for (const Case& c : cases) {
    // Targets come first, then a colon and a continuation, then each dependency on its own
    // indented line.
    EXPECT_EQ(DepfileText({"out.Gat"}, {c.path}), "out.Gat: \\\n  " + c.written + "\n") << c.path;
  }
  // A newline has no escape in these files, so a path holding one gives no text at all.
  EXPECT_EQ(DepfileText({"out.Gat"}, {"line\nbreak.bmp"}), std::nullopt);
}

// The README's example for `tool` (make or ninja), as written, run in the test's folder with
// the built mozaret-pack first on the PATH.
class RealBuildTool : public Pipeline {
 protected:
  // Takes the fenced block whose fence is indented two spaces and drops the first two characters
  // of each line inside it.
  static std::string ReadmeExample(const std::string& language) {
    const std::string readme = ReadText(MOZARET_SOURCE_DIR "/README.md");
    const std::string fence = "  ```" + language + "\n";
    const size_t start = readme.find(fence);
    const size_t end = readme.find("  ```\n", start + fence.size());
    EXPECT_NE(start, std::string::npos) << language;
    std::string example;
    std::istringstream lines(readme.substr(start + fence.size(), end - start - fence.size()));
    // Capping the cut at the line's length makes short or empty lines empty instead of making
    // substr throw.
    for (std::string line; std::getline(lines, line);) example += line.substr(std::min<size_t>(2, line.size())) + "\n";
    return example;
  }

  // Builds; whether the sheet was written again.
  bool Build(const std::string& tool, const char* nothing_to_do) {
    const std::string before = WrittenState(dir.File("out/s.Gat"));
    // Starts the tool itself, with no arguments, in the test's folder; posix_spawnp looks it up on
    // PATH.
    const Finished run = runner.Run({}, "", tool);
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    const bool rebuilt = WrittenState(dir.File("out/s.Gat")) != before;
    // The tool's own "nothing to do" message must appear exactly when the catalogue was not
    // written again.
    EXPECT_EQ(run.out.find(nothing_to_do) != std::string::npos, !rebuilt) << run.out;
    return rebuilt;
  }

  void ExpectRebuildsOnlyOnChange(const std::string& tool, const char* nothing_to_do) {
    // Puts the built mozaret-pack's folder first on PATH, so the README's bare command runs it.
    // The change stays in this test process, and each spawn passes it on through `environ`.
    const std::string path = std::string(fs::path(MOZARET_PACK).parent_path()) + ":" + std::getenv("PATH");
    ::setenv("PATH", path.c_str(), 1);
    EXPECT_TRUE(Build(tool, nothing_to_do)) << "the first build";
    EXPECT_FALSE(Build(tool, nothing_to_do)) << "a second build with nothing changed";
    // Touching a picture that only the list names packs again only if the dependency file lists
    // it.
    Touch(dir.File("art/sp ace/c#1$.bmp"));
    EXPECT_TRUE(Build(tool, nothing_to_do)) << "a picture named only in the list touched";
    EXPECT_FALSE(Build(tool, nothing_to_do));
    WriteText(dir.File("list.txt"), "art/b.bmp\nart/sp ace/c#1$.bmp\nart/a.bmp\n");
    EXPECT_TRUE(Build(tool, nothing_to_do)) << "a line added to the list";
    EXPECT_FALSE(Build(tool, nothing_to_do));
  }

  // Uses the same "inode@nanoseconds" form as OutputStates.
  static std::string WrittenState(const std::string& path) {
    const std::optional<WrittenFile> f = WrittenFileAt(path);
    return f ? std::to_string(f->inode) + "@" + std::to_string(f->modified_ns) : "missing";
  }
};

TEST_F(RealBuildTool, TheReadmesMakefileRebuildsOnlyWhatChanged) {
  WriteText(dir.File("Makefile"), ReadmeExample("make"));
  ExpectRebuildsOnlyOnChange("make", "is up to date");
}

TEST_F(RealBuildTool, TheReadmesNinjaFileRebuildsOnlyWhatChanged) {
  WriteText(dir.File("build.ninja"), ReadmeExample("ninja"));
  ExpectRebuildsOnlyOnChange("ninja", "no work to do");
}

// A sheet as the window makes it: pictures added in two steps, a cell, the mask, and saved.
void SaveSheetAsTheWindowDoes(const std::string& base, const std::vector<std::string>& first,
                              const std::vector<std::string>& then) {
  // Stands in for the file dialog: each call hands over the queued names once and leaves the queue
  // empty.
  class Chosen : public HeadlessServices {
   public:
    std::vector<std::string> next;
    std::vector<std::string> OpenFiles(const FileDialogRequest&) override { return std::exchange(next, {}); }
  } services;
  Program program(services);
  SheetSettings& s = program.state.settings;
  s.SheetWidth = 50;
  s.Read_Syu = 1;
  s.Size_W = 16;
  s.Size_H = 12;
  s.Stretch = 2;
  s.Mask = 1;
  s.Pic_Back_Color = Rgb(10, 20, 30);
  program.sheet.picMain.SetBackColor(s.Pic_Back_Color);
  program.sheet.picMain.Resize(s.SheetWidth, 0);
  program.sheet.picMain.SetVisible(true);
  // Two add steps, the second naming a again, so the saved sheet holds it twice.
  for (const auto* pictures : {&first, &then}) {
    services.next = *pictures;
    Edit_Click(program, kEditAdd);
  }
  // Cat_Save writes the set under the name held in CurrentFile.
  program.state.CurrentFile = base;
  ASSERT_TRUE(Cat_Save(program));
  // The save must have shown no message.
  ASSERT_TRUE(services.messages().empty());
}

std::vector<std::vector<uint8_t>> SetFiles(const std::string& base) {
  std::vector<std::vector<uint8_t>> files;
  // A missing file reads as empty, so it compares equal only with another missing or empty one.
  for (const char* extension : {".Gat", ".Bmp", ".Msk", ".Dsp"}) files.push_back(ReadWholeFile(base + extension).value_or(std::vector<uint8_t>{}));
  return files;
}

TEST_F(Pipeline, ARebuildOfAnUnchangedSheetGivesItsBytesAgain) {
  const std::string a = dir.File("art/a.bmp"), b = dir.File("art/b.bmp"), c = dir.File("art/sp ace/c#1$.bmp");
  SaveSheetAsTheWindowDoes(dir.File("out/window"), {a, b}, {c, a});
  ASSERT_EQ(runner.Run({"--cell", "16x12", "--fit", "keep", "--mask", "--width", "45", "--background", "#FF00FF",
                        "out/packed", a, b, c})
                .exit_code,
            0);
  for (const std::string base : {"out/window", "out/packed"}) {
    SCOPED_TRACE(base);
    const auto before = SetFiles(dir.File(base));
    // `--force` keeps the up-to-date check from skipping the rebuild; the set must then come out
    // byte for byte as before.
    const Finished rebuilt = runner.Run({"--rebuild", base + ".Gat", "--force"});
    EXPECT_EQ(rebuilt.exit_code, 0) << rebuilt.err;
    EXPECT_EQ(SetFiles(dir.File(base)), before);
  }
}

TEST_F(Pipeline, ARebuildThatCannotReadAPictureNamesItAndWritesNothing) {
  ASSERT_EQ(runner.Run({"out/s", "art/a.bmp", "art/b.bmp"}).exit_code, 0);
  const auto before = SetFiles(dir.File("out/s"));
  // The catalogue still names art/b.bmp, which now does not exist.
  fs::rename(dir.File("art/b.bmp"), dir.File("art/gone.bmp"));
  const Finished run = runner.Run({"--rebuild", "out/s.Gat", "--png", "out/s.png"});
  EXPECT_EQ(run.exit_code, 1);
  // The message gives the picture's number and the full path held in the catalogue.
  EXPECT_NE(run.err.find("cannot read the picture 2 '" + dir.File("art/b.bmp") + "'"), std::string::npos) << run.err;
  EXPECT_EQ(SetFiles(dir.File("out/s")), before);
  EXPECT_FALSE(fs::exists(dir.File("out/s.png")));
}

TEST_F(Pipeline, TimingGoesIntoTheSetAndTheFramesAndAWrongLineWritesNothing) {
  WriteText(dir.File("t.timing"), "# by hand\nframe 120 b\nanimation pingpong once nothing\n");
  const std::vector<std::string> args = {"--timing", "t.timing", "--frame-ms", "90", "--json", "out/s.json",
                                         "out/s",    "art/a.bmp", "art/b.bmp"};
  Finished run = runner.Run(args);
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_NE(run.err.find("'t.timing', line 3: no animation is named 'nothing'"), std::string::npos) << run.err;
  // The failing timing line must keep anything from being written under out/.
  EXPECT_TRUE(fs::is_empty(dir.File("out")));

  WriteText(dir.File("t.timing"), "# by hand\nframe 120 b\n");
  run = runner.Run(args);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // The sheet's timing file lists every frame: a gets the `--frame-ms` 90, and b keeps its 120.
  EXPECT_EQ(ReadText(dir.File("out/s.timing")), "# Mozaret timing: frame MS NAME, animation forward|reverse|pingpong "
                                                 "loop|once NAME\nframe 90 a\nframe 120 b\n");
  const std::string json = ReadText(dir.File("out/s.json"));
  EXPECT_NE(json.find("\"sourceSize\": {\"w\": 30, \"h\": 10}, \"duration\": 90}"), std::string::npos) << json;
  EXPECT_NE(json.find("\"sourceSize\": {\"w\": 20, \"h\": 20}, \"duration\": 120}"), std::string::npos) << json;
  // The sheet's own timing file goes with it.
  ASSERT_EQ(runner.Run({"--from", "out/s.Gat", "--png", "out/again.png", "--json", "out/again.json"}).exit_code, 0);
  // Packing from the catalogue takes b's 120 ms from the sheet's timing file.
  EXPECT_NE(ReadText(dir.File("out/again.json")).find("\"duration\": 120}"), std::string::npos);
  // The timing file read is not one the run writes.
  run = runner.Run({"--timing", "out/s.timing", "out/s", "art/a.bmp", "art/b.bmp"});
  // out/s.timing is both read and written by this run, and that is refused with exit 1.
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find("it is also read by this run"), std::string::npos) << run.err;
}

TEST_F(Pipeline, WatchingPacksOnceABurstOfChangesAndEndsCleanly) {
  // Started and not waited for; the watcher keeps running in the background until the SIGTERM
  // below.
  const pid_t watcher = runner.Start({"--watch", "--list", "list.txt", "out/w", "art/a.bmp"});
  const auto packs = [this] {
    const std::string err = runner.Err();
    size_t n = 0;
    // Counts "packed " in the error file so far, moving one character past each match so the next
    // search starts beyond it.
    for (size_t at = 0; (at = err.find("packed ", at)) != std::string::npos; ++at) ++n;
    return n;
  };
  ASSERT_TRUE(Eventually([&] { return packs() == 1; })) << runner.Err();
  // An editor's save in three steps: one pack.
  for (Colour colour : {Rgb(1, 1, 1), Rgb(2, 2, 2), Rgb(3, 3, 3)}) WritePicture(dir.File("art/b.bmp"), 20, 20, colour);
  // Three quick saves of the same picture must bring exactly one more pack.
  ASSERT_TRUE(Eventually([&] { return packs() == 2; })) << runner.Err();
  // A second more with no further pack shows that no late pack followed the burst.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  EXPECT_EQ(packs(), 2u) << runner.Err();
  // A picture added to the list is packed, and watched from then on.
  WritePicture(dir.File("art/d.bmp"), 5, 5, Rgb(9, 9, 9));
  WriteText(dir.File("list.txt"), "art/b.bmp\nart/sp ace/c#1$.bmp\nart/d.bmp\n");
  // Rewriting the list packs, and adds d to the watched pictures.
  ASSERT_TRUE(Eventually([&] { return packs() == 3; })) << runner.Err();
  WritePicture(dir.File("art/d.bmp"), 6, 6, Rgb(9, 9, 9));
  ASSERT_TRUE(Eventually([&] { return packs() == 4; })) << runner.Err();
  const CatalogueParse saved = DecodeCatalogue(ReadWholeFile(dir.File("out/w.Gat")).value());
  ASSERT_EQ(saved.contents.records.size(), 4u);
  // Record 3 is d, so a width of 6 shows the second write to d was packed.
  EXPECT_EQ(saved.contents.records[3].Width, 6);
  ASSERT_EQ(::kill(watcher, SIGTERM), 0);
  // After SIGTERM the watcher must exit with 0.
  EXPECT_EQ(runner.Wait(watcher).exit_code, 0);
}

}  // namespace
}  // namespace moz::pack
