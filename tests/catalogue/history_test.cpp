/*
 * Tests undo and redo of catalogue edits by comparing whole visible states. ShownBy captures
 * records, settings, selection, anchor, background and sheet pixels, and Differences names what
 * differs, so each expectation is an empty string. A seeded random test opens a sheet written as
 * files and makes forty changes with occasional undos. It then undoes and redoes everything and
 * checks that the saved files match byte for byte. Further tests cover changes at the end of a
 * sheet, the unchanged flag around saves, how little a step keeps, spilling steps to a cache
 * folder past a byte budget, and refusing damaged spilled steps.
 */
#include "catalogue/history.h"

#include <gtest/gtest.h>
#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include "catalogue/catalogue_file.h"
#include "catalogue/composition.h"
#include "catalogue/editing.h"
#include "catalogue/equal_split.h"
#include "catalogue/file_names.h"
#include "catalogue/sheet_files.h"
#include "platform/staged_file.h"
#include "support/file_size_limit.h"
#include "support/sprite_fixture.h"

namespace moz {
namespace {

using test::SheetFixture;

constexpr Colour kBack = Rgb(1, 2, 3);

// Everything undo must put back: compared whole.
struct Shown {
  std::vector<ImageRecord> records;
  SheetSettings settings;
  std::vector<int32_t> selection;
  int32_t anchor = 0;
  Colour back = 0;
  Image sheet;
  // True when the visible surface equals the stored sheet picture, so undo must also restore
  // whether those two agree.
  bool shows_clean_sheet = false;

  friend bool operator==(const Shown&, const Shown&) = default;
};

Shown ShownBy(const Program& program) {
  const SheetSurfaces& s = program.sheet;
  return Shown{program.state.catalogue.records(), program.state.settings, program.state.selection.numbers(),
               program.state.AnchorNo, s.picMain.BackColor(), s.picMain_Dump.picture(),
               s.picMain.image() == s.picMain_Dump.picture()};
}

// What differs between two states, for the failure message.
std::string Differences(const Shown& a, const Shown& b) {
  std::string d;
  if (a.records != b.records) d += "records ";
  if (a.settings != b.settings) d += "settings ";
  if (a.selection != b.selection) d += "selection ";
  if (a.anchor != b.anchor) d += "anchor ";
  if (a.back != b.back) d += "background ";
  // Sizes are compared first, and pixels only when the sizes agree, since a size mismatch already
  // explains the difference.
  if (a.sheet.width != b.sheet.width || a.sheet.height != b.sheet.height) {
    d += "size " + std::to_string(a.sheet.width) + "x" + std::to_string(a.sheet.height) + " against " +
         std::to_string(b.sheet.width) + "x" + std::to_string(b.sheet.height) + " ";
  } else if (!(a.sheet == b.sheet)) {
    d += "pixels ";
  }
  if (a.shows_clean_sheet != b.shows_clean_sheet) d += "shown ";
  return d;
}

// An unreadable or missing file reads as an empty vector, so two missing files compare equal in
// ExpectSameFiles.
std::vector<uint8_t> Read(const std::string& path) { return ReadWholeFile(path).value_or(std::vector<uint8_t>{}); }

class History_ : public ::testing::Test {
 protected:
  // A sheet as another program may have left it: pictures placed anywhere, not packed, and
  // marks between them that are no picture; opened from its files.
  void OpenForeignSheet() {
    SheetSettings settings;
    settings.SheetWidth = 70;
    settings.Pic_Back_Color = kBack;
    Image sheet(70, 50, kBack);
    const Rect places[] = {{0, 0, 12, 9}, {20, 3, 7, 15}, {40, 0, 30, 6}, {5, 20, 16, 16}, {33, 30, 9, 4}};
    std::vector<ImageRecord> records;
    for (const Rect& r : places) {
      const int n = static_cast<int>(records.size()) + 1;
      // The source files are never written, so these pictures' pixels exist only in the sheet file
      // that gets loaded.
      records.push_back({"f" + std::to_string(n), "/nowhere/f" + std::to_string(n) + ".bmp", r.w, r.h, r.x, r.y, kStateInSheet});
      Paint(sheet, r);
    }
    // Points (60, 45) and (15, 2) lie outside all five rectangles.
    sheet.Row(45)[60] = static_cast<uint32_t>(Rgb(200, 0, 0));  // a mark outside every picture
    sheet.Row(2)[15] = static_cast<uint32_t>(Rgb(0, 200, 0));
    const std::string base = fx.dir.File("opened");
    EXPECT_TRUE(WriteFileAtomically(base + ".Gat", EncodeCatalogue(settings, records)));
    EXPECT_TRUE(WriteFileAtomically(base + ".Bmp", EncodeBmp24(sheet)));
    ASSERT_TRUE(Cat_Load(fx.program, SheetFilesOf(base + ".Gat")));
  }

  // Noise, with background pixels inside so that a picture is not one solid run.
  void Paint(Image& image, const Rect& r) {
    // About one pixel in five is background. rng is drawn a second time only for the others, so
    // the fixed seed fixes the whole sequence.
    for (int32_t y = r.y; y < r.y + r.h; ++y)
      for (int32_t x = r.x; x < r.x + r.w; ++x) image.Row(y)[x] = rng() % 5 == 0 ? kBack : static_cast<uint32_t>(rng() & 0xFFFFFF);
  }

  std::string NewPicture() {
    // Each side runs from 3 to 22, and files_ keeps every written name distinct.
    Image picture(static_cast<int32_t>(3 + rng() % 20), static_cast<int32_t>(3 + rng() % 20));
    Paint(picture, Rect{0, 0, picture.width, picture.height});
    const std::string path = fx.dir.File("new" + std::to_string(++files_));
    EXPECT_TRUE(WriteFileAtomically(path + ".bmp", EncodeBmp24(picture)));
    return path + ".bmp";
  }
  std::string Unreadable() {
    const std::string path = fx.dir.File("broken" + std::to_string(++files_) + ".bmp");
    // Two bytes make no bitmap, so adding this file must fail for it.
    EXPECT_TRUE(WriteFileAtomically(path, std::vector<uint8_t>{'n', 'o'}));
    return path;
  }

  // Needs at least one picture, because the modulus is the picture count.
  int32_t AnyPicture() { return 1 + static_cast<int32_t>(rng() % static_cast<uint32_t>(Count())); }
  int32_t Count() const { return fx.program.state.catalogue.Count(); }
  void Select(std::vector<int32_t> numbers) {
    fx.program.state.selection.Clear();
    for (int32_t n : numbers) fx.program.state.selection.Append(n);
  }

  // One change of every kind there is, chosen at random.
  void RandomChange() {
    Program& program = fx.program;
    ProgramState& state = program.state;
    // An empty catalogue forces case 0 (adding), so no other case picks from zero pictures.
    switch (Count() == 0 ? 0 : rng() % 8) {
      case 0: {
        std::vector<std::string> files;
        // About one file in six is unreadable, so an add may make fewer pictures or none, and then
        // no step.
        for (uint32_t i = 0, n = 1 + rng() % 3; i < n; ++i) files.push_back(rng() % 6 == 0 ? Unreadable() : NewPicture());
        fx.services.QueueOpenFiles(files);
        // before_ is taken after selecting and queuing answers but before the change, so it holds
        // the selection that undo must restore.
        before_ = ShownBy(program);
        Edit_Click(program, kEditAdd);
        break;
      }
      case 1:
        Select({AnyPicture()});
        fx.services.QueueOpenFiles({NewPicture(), NewPicture()});
        before_ = ShownBy(program);
        Edit_Click(program, kEditInsert);
        break;
      case 2:
        Select({AnyPicture()});
        fx.services.QueueOpenFiles({NewPicture()});
        before_ = ShownBy(program);
        Edit_Click(program, kEditChange);
        break;
      case 3: {
        std::vector<int32_t> doomed;
        const bool all = rng() % 5 == 0;
        for (int32_t n = 1; n <= Count(); ++n) {
          if (all || rng() % 4 == 0) doomed.push_back(n);
        }
        if (doomed.empty()) doomed.push_back(AnyPicture());
        Select(doomed);
        state.AnchorNo = doomed.front();
        // Answers the delete confirmation so the delete goes ahead.
        fx.services.QueueAnswer(kAnswerYes);
        before_ = ShownBy(program);
        Edit_Click(program, kEditDelete);
        break;
      }
      case 4: {
        const int32_t c = AnyPicture();
        Select({c});
        before_ = ShownBy(program);
        std::vector<ImageRecord> before = state.catalogue.records();
        const ImageRecord& r = state.catalogue[c];
        // Cuts 2 across only when the picture is at least 4 wide, and 3 down only when at least 6
        // high. Even a 1 by 1 split renames the picture, so every accepted split is a change.
        if (SplitPicture(state.catalogue, c, SplitCounts{r.Width >= 4 ? 2 : 1, r.Height >= 6 ? 3 : 1})) {
          // Only an accepted split is composed, and it is given the records as they were before
          // the split.
          ComposeOrUndo(program, std::move(before), state.selection);
        }
        break;
      }
      case 5: {
        SheetState before = SheetStateOf(program);
        before_ = ShownBy(program);
        state.settings.SheetWidth = static_cast<int32_t>(20 + rng() % 80);
        // A width from 20 to 99 may repeat the current one, and an unchanged setting makes no
        // step.
        ApplySettingsChange(program, std::move(before), true);
        break;
      }
      case 6: {
        SheetState before = SheetStateOf(program);
        before_ = ShownBy(program);
        const Colour back = static_cast<Colour>(rng() & 0xFFFFFF);
        state.settings.Pic_Back_Color = back;
        // The background is set in both the settings and the visible surface that ShownBy reads.
        program.sheet.picMain.SetBackColor(back);
        ApplySettingsChange(program, std::move(before), true);
        break;
      }
      default: {
        SheetState before = SheetStateOf(program);
        before_ = ShownBy(program);
        state.settings.Pic_Sel_Color = static_cast<Colour>(rng() & 0xFFFFFF);
        state.settings.Size_W = static_cast<int32_t>(1 + rng() % 50);
        // Unlike the other two settings changes, this one passes false as the last argument.
        ApplySettingsChange(program, std::move(before), false);
        break;
      }
    }
  }

  void SaveAs(const std::string& name) {
    fx.program.state.CurrentFile = fx.dir.File(name);
    ASSERT_TRUE(Cat_Save(fx.program));
  }
  void ExpectSameFiles(const std::string& a, const std::string& b) {
    for (const char* ext : {".Gat", ".Bmp"}) {
      EXPECT_EQ(Read(fx.dir.File(a) + ext), Read(fx.dir.File(b) + ext)) << a << " and " << b << ext;
    }
  }

  SheetFixture fx{70, kBack};
  // A fixed seed makes a failure repeat with the same changes.
  std::mt19937 rng{20261213};
  Shown before_;  // the state just before the last change, selection included
  int files_ = 0;
};

TEST_F(History_, RandomChangesUndoneAndRedoneGiveEveryStateBack) {
  for (int run = 0; run < 4; ++run) {
    OpenForeignSheet();
    SaveAs("start");
    History& history = fx.program.history;
    // Every other run keeps its steps in the cache folder, all but those next to the sheet shown.
    const bool spill = run % 2 == 1;
    history.SetSpillFolder(spill ? fx.dir.File("cache") : "");
    history.SetBudget(spill ? std::optional<size_t>(1) : std::nullopt);
    std::vector<Shown> before_steps;
    std::vector<Shown> after_steps;
    for (int change = 0; change < 40; ++change) {
      RandomChange();
      // A change that made no step, such as adding only unreadable files, stays out of both lists,
      // so entry k always pairs one step's before and after.
      if (history.StepsDone() == after_steps.size() + 1) {
        before_steps.push_back(before_);
        after_steps.push_back(ShownBy(fx.program));
      }
      ASSERT_EQ(history.StepsDone(), after_steps.size()) << "change " << change;
      // Undone steps leave the lists, because the next change discards them from the redo side.
      if (rng() % 7 == 0) {  // some undone, and then left behind by the next change
        for (uint32_t back = rng() % 3; back > 0 && history.CanUndo(); --back) {
          ASSERT_TRUE(history.Undo(fx.program));
          ASSERT_EQ(Differences(ShownBy(fx.program), before_steps.back()), "") << "change " << change;
          before_steps.pop_back();
          after_steps.pop_back();
        }
      }
    }

    SaveAs("end");
    // The last after state is taken again once saved, so redo is compared with the sheet as it
    // stands after saving.
    after_steps.back() = ShownBy(fx.program);
    for (size_t k = after_steps.size(); k > 0; --k) {
      ASSERT_TRUE(history.Undo(fx.program));
      ASSERT_EQ(Differences(ShownBy(fx.program), before_steps[k - 1]), "") << "undoing step " << k << " in run " << run;
    }
    EXPECT_FALSE(history.CanUndo());
    SaveAs("start again");
    // Undoing every step must restore the opened sheet so exactly that saving it again writes the
    // same bytes.
    ExpectSameFiles("start", "start again");
    for (size_t k = 1; k <= after_steps.size(); ++k) {
      ASSERT_TRUE(history.Redo(fx.program));
      ASSERT_EQ(Differences(ShownBy(fx.program), after_steps[k - 1]), "") << "redoing step " << k << " in run " << run;
    }
    EXPECT_FALSE(history.CanRedo());
    SaveAs("end again");
    ExpectSameFiles("end", "end again");
  }
}

// Changes at the end of a sheet of pictures of many sizes, whose rows leave gaps beside and below
// them: as composed, as saved (cut to its used width), and as opened from files that hold marks
// in those gaps, which a composition clears and undoing puts back. Each change is undone and
// redone with a second step after it, in memory and through the cache folder, then undone and
// made again from the state it was undone to.
TEST(HistoryAtTheEnd, ChangesAreUndoneAndRedoneExactlyWhateverLiesBetweenThePictures) {
  // kSaved saves the composed sheet before changing it. kOpenedWithMarks also writes marks into
  // the saved bitmap and reloads it.
  enum class Sheet { kComposed, kSaved, kOpenedWithMarks };
  struct Change {
    const char* what;
    std::function<void(Selection&, int32_t count)> select;  // before the state the change starts from
    std::function<void(SheetFixture&)> make;
  };
  auto last = [](Selection& selection, int32_t count) { selection.SelectOnly(count); };
  auto every = [](Selection& selection, int32_t count) {
    selection.Clear();
    for (int32_t n = 1; n <= count; ++n) selection.Append(n);
  };
  auto remove = [](SheetFixture& fx) {
    fx.services.QueueAnswer(kAnswerYes);
    Edit_Click(fx.program, kEditDelete);
  };
  const Change changes[] = {
      {"adding a picture", last,
       [](SheetFixture& fx) {
         fx.services.QueueOpenFiles({fx.WritePicture("added", 17, 9, Rgb(9, 9, 9))});
         Edit_Click(fx.program, kEditAdd);
       }},
      {"deleting the last picture", last, remove},
      {"replacing the last picture", last,
       [](SheetFixture& fx) {
         fx.services.QueueOpenFiles({fx.WritePicture("replacing", 11, 23, Rgb(8, 8, 8))});
         Edit_Click(fx.program, kEditChange);
       }},
      {"deleting every picture", every, remove},
  };
  for (const Sheet sheet : {Sheet::kComposed, Sheet::kSaved, Sheet::kOpenedWithMarks}) {
    for (const Change& change : changes) {
      for (const bool spill : {false, true}) {
        SCOPED_TRACE(std::string(change.what) + " on the sheet " +
                     (sheet == Sheet::kComposed ? "composed" : sheet == Sheet::kSaved ? "saved" : "opened with marks") +
                     (spill ? ", through the cache folder" : ", in memory"));
        SheetFixture fx{100, kBack};
        // (i*7)%17 binds before the addition, so widths run 9 to 25 and heights 5 to 17, and rows
        // leave gaps beside and below shorter pictures.
        for (int i = 0; i < 24; ++i) fx.AddPicture(9 + i * 7 % 17, 5 + i * 5 % 13);
        ASSERT_TRUE(Sheet_Make(fx.program));
        if (sheet != Sheet::kComposed) {
          fx.program.state.CurrentFile = fx.dir.File("sheet");
          ASSERT_TRUE(Cat_Save(fx.program));
        }
        if (sheet == Sheet::kOpenedWithMarks) {
          Image marked = fx.program.sheet.picMain_Dump.picture();
          const std::vector<ImageRecord>& records = fx.program.state.catalogue.records();
          for (int32_t y = 0; y < marked.height; ++y) {
            // Every seventh pixel, shifted by (y*3)%7 on each row, turns red where it lies in no
            // record's rectangle.
            for (int32_t x = (y * 3) % 7; x < marked.width; x += 7) {
              const bool in_picture = std::any_of(records.begin(), records.end(), [&](const ImageRecord& r) {
                return x >= r.X && x < r.X + r.Width && y >= r.Y && y < r.Y + r.Height;
              });
              if (!in_picture) marked.Row(y)[x] = static_cast<uint32_t>(Rgb(200, 0, 0));
            }
          }
          ASSERT_TRUE(WriteFileAtomically(fx.dir.File("sheet.Bmp"), EncodeBmp24(marked)));
          ASSERT_TRUE(Cat_Load(fx.program, SheetFilesOf(fx.dir.File("sheet.Gat"))));
          // The reload must keep the marks, so the gaps hold content that undo has to restore.
          ASSERT_EQ(fx.program.sheet.picMain_Dump.picture(), marked);
        }
        History& history = fx.program.history;
        if (spill) {
          history.SetSpillFolder(fx.dir.File("cache"));
          history.SetBudget(1);
        }
        change.select(fx.program.state.selection, fx.program.state.catalogue.Count());
        const Shown before = ShownBy(fx.program);
        change.make(fx);
        const Shown after = ShownBy(fx.program);
        // A second step after the change means each undo and redo of the change has a step beside
        // it.
        fx.services.QueueOpenFiles({fx.WritePicture("next", 13, 6, Rgb(7, 7, 7))});
        Edit_Click(fx.program, kEditAdd);
        const Shown next = ShownBy(fx.program);
        ASSERT_EQ(history.StepsDone(), 2u);

        // Undo the next step, then the change; redo both; undo both again. Each result is compared
        // with the state expected at that point.
        const Shown* expected[] = {&after, &before, &after, &next, &after, &before};
        const bool undo[] = {true, true, false, false, true, true};
        for (size_t i = 0; i < std::size(undo); ++i) {
          ASSERT_TRUE(undo[i] ? history.Undo(fx.program) : history.Redo(fx.program)) << i;
          ASSERT_EQ(Differences(ShownBy(fx.program), *expected[i]), "") << (undo[i] ? "undoing, " : "redoing, ") << i;
        }
        // Making the change again from the state undone to drops the redo side.
        change.make(fx);
        EXPECT_EQ(Differences(ShownBy(fx.program), after), "") << "made again";
        ASSERT_TRUE(history.Undo(fx.program));
        EXPECT_EQ(Differences(ShownBy(fx.program), before), "") << "undone again";
      }
    }
  }
}

// A composed sheet of 30 pictures, 20 by 20, three rows on a sheet 200 wide, unchanged.
class HistorySteps : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 30; ++i) fx.AddPicture(20, 20);
    Sheet_Make(fx.program);
    // Marks the composed sheet unchanged, so it counts as the state last opened or saved.
    fx.program.state.Dirty = kNo;
  }
  void Delete(int32_t n) {
    fx.program.state.selection.SelectOnly(n);
    fx.services.QueueAnswer(kAnswerYes);
    Edit_Click(fx.program, kEditDelete);
  }
  void Add(const std::string& path) {
    fx.services.QueueOpenFiles({path});
    Edit_Click(fx.program, kEditAdd);
  }
  bool Unchanged() const { return fx.program.state.Dirty == kNo; }
  const Image& Sheet() const { return fx.program.sheet.picMain_Dump.picture(); }

  SheetFixture fx{200};
  History& history = fx.program.history;
};

TEST_F(HistorySteps, BackAtTheStateLastOpenedOrSavedTheSheetIsUnchanged) {
  Delete(1);
  Delete(1);
  // Two deletes are undone one at a time, and only the state as composed matches the unchanged
  // one.
  history.Undo(fx.program);
  EXPECT_FALSE(Unchanged());
  history.Undo(fx.program);
  EXPECT_TRUE(Unchanged());
  history.Redo(fx.program);
  EXPECT_FALSE(Unchanged());

  fx.program.state.CurrentFile = fx.dir.File("saved");
  // Saving after one step moves the unchanged point to that state and away from the composed one.
  ASSERT_TRUE(Cat_Save(fx.program));
  history.Redo(fx.program);
  EXPECT_FALSE(Unchanged());
  history.Undo(fx.program);
  EXPECT_TRUE(Unchanged()) << "saved after one step";
  history.Undo(fx.program);
  EXPECT_FALSE(Unchanged()) << "the state opened is no longer what is saved";

  // A change made back there leaves the saved state behind for good.
  Delete(5);
  history.Undo(fx.program);
  EXPECT_FALSE(Unchanged());
  // Either no redo is left, or redoing does not reach the saved state.
  EXPECT_FALSE(history.CanRedo() && (history.Redo(fx.program), Unchanged()));
}

TEST_F(HistorySteps, NothingChangedIsNoStep) {
  // Adding a missing file and applying equal settings must both leave no step, even with the
  // selection moved between them.
  Add(fx.dir.File("missing.bmp"));
  fx.program.state.selection.SelectOnly(3);
  SheetState before = SheetStateOf(fx.program);
  ApplySettingsChange(fx.program, std::move(before), true);  // the same settings again
  EXPECT_FALSE(history.CanUndo());
}

TEST_F(HistorySteps, AStepKeepsWhatItChangedAndNoWholeSheet) {
  // The whole sheet's bytes and one 20 by 20 picture's 1600 bytes bound what a step may keep.
  const size_t sheet_bytes = Sheet().pixels.size() * sizeof(uint32_t);
  const size_t picture_bytes = 20 * 20 * sizeof(uint32_t);
  Add(fx.WritePicture("new", 20, 20, Rgb(9, 9, 9)));
  EXPECT_LT(history.BytesInMemory(), 1024u) << "undoing an add at the end needs no pixels";
  history.Undo(fx.program);
  EXPECT_GE(history.BytesInMemory(), picture_bytes) << "redoing it needs the picture";
  EXPECT_LT(history.BytesInMemory(), picture_bytes + 1024u);
  history.Redo(fx.program);
  Delete(2);  // 29 pictures move up, their records with them
  EXPECT_GE(history.BytesInMemory(), picture_bytes);
  EXPECT_LT(history.BytesInMemory(), sheet_bytes / 3);
}

// Emptying a sheet full of pictures shares no picture between the step's ends, so each end is
// kept whole; the step before the one shown goes to the cache folder when the budget is small.
TEST_F(HistorySteps, EmptyingTheSheetIsUndoneAndRedoneExactlyInMemoryAndFromTheCacheFolder) {
  for (const bool spill : {false, true}) {
    SCOPED_TRACE(spill ? "through the cache folder" : "in memory");
    if (spill) {
      history.SetSpillFolder(fx.dir.File("cache"));
      history.SetBudget(1);
    }
    fx.program.state.selection.Clear();
    for (int32_t n = 1; n <= fx.program.state.catalogue.Count(); ++n) fx.program.state.selection.Append(n);
    // states[0] is the full sheet, states[1] the empty one, and states[2] the sheet with one
    // picture.
    std::vector<Shown> states{ShownBy(fx.program)};
    fx.services.QueueAnswer(kAnswerYes);
    Edit_Click(fx.program, kEditDelete);
    states.push_back(ShownBy(fx.program));
    Add(fx.WritePicture("after emptying", 7, 5, Rgb(9, 9, 9)));
    states.push_back(ShownBy(fx.program));
    ASSERT_EQ(history.StepsDone(), 2u);
    for (int round = 0; round < 2; ++round) {
      for (size_t k = 2; k > 0; --k) {
        ASSERT_TRUE(history.Undo(fx.program));
        ASSERT_EQ(Differences(ShownBy(fx.program), states[k - 1]), "") << "undoing step " << k << " in round " << round;
      }
      for (size_t k = 1; k <= 2; ++k) {
        ASSERT_TRUE(history.Redo(fx.program));
        ASSERT_EQ(Differences(ShownBy(fx.program), states[k]), "") << "redoing step " << k << " in round " << round;
      }
    }
    // When spilling, only the delete step sits in the cache folder, because the add step is next
    // to the sheet shown.
    EXPECT_EQ(history.SpilledSteps(), spill ? 1u : 0u);
    // Leaves both steps on the redo side, and the next case's delete discards them.
    ASSERT_TRUE(history.Undo(fx.program) && history.Undo(fx.program));  // the full sheet again for the next case
  }
}

TEST_F(HistorySteps, StepsBeyondTheBudgetGoToTheCacheFolderAndComeBackExactly) {
  const std::string cache = fx.dir.File("cache");
  history.SetSpillFolder(cache);
  history.SetBudget(1);
  std::vector<Image> sheets{Sheet()};
  for (int i = 0; i < 5; ++i) {
    // Deletes pictures 1, 4, 7, 10 and 13 of the shrinking catalogue, one step each.
    Delete(1 + 3 * i);
    sheets.push_back(Sheet());
  }
  EXPECT_EQ(history.SpilledSteps(), 4u) << "all but the step next to the sheet shown";
  ASSERT_FALSE(history.SpillPath().empty());
  EXPECT_TRUE(std::filesystem::exists(history.SpillPath()));
  EXPECT_EQ(std::filesystem::path(history.SpillPath()).parent_path(), cache);
  for (size_t k = 5; k > 0; --k) {
    ASSERT_TRUE(history.Undo(fx.program));
    ASSERT_EQ(Sheet(), sheets[k - 1]) << k;
  }
  for (size_t k = 1; k <= 5; ++k) {
    ASSERT_TRUE(history.Redo(fx.program));
    ASSERT_EQ(Sheet(), sheets[k]) << k;
  }
  const std::string spilled = history.SpillPath();
  history.SetSpillFolder("");
  EXPECT_FALSE(std::filesystem::exists(spilled)) << "the scratch file goes with its history";
}

TEST_F(HistorySteps, WithoutACacheFolderToWriteTheOldestStepsAreDropped) {
  const std::string not_a_folder = fx.dir.File("file");
  ASSERT_TRUE(WriteFileAtomically(not_a_folder, std::vector<uint8_t>{1}));
  struct Case {
    const char* what;
    std::string folder;
    rlim_t file_size_limit;
  };
  // A path below a regular file cannot become a folder. The second case uses a real folder but a
  // 64-byte file size limit, below one picture's pixels.
  const Case cases[] = {{"unwritable", not_a_folder + "/cache", RLIM_INFINITY}, {"full", fx.dir.File("cache"), 64}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // An empty history for each case, so steps from the previous case do not count.
    history.Clear();
    history.SetSpillFolder(c.folder);
    history.SetBudget(1);
    test::FileSizeLimit limit(c.file_size_limit);
    std::vector<Image> sheets{Sheet()};
    for (int i = 0; i < 4; ++i) {
      Delete(1);
      sheets.push_back(Sheet());
    }
    // Only the newest step, next to the sheet, stays; the three older ones could not be spilled
    // and were dropped.
    EXPECT_EQ(history.StepCount(), 1u);
    ASSERT_TRUE(history.Undo(fx.program));
    EXPECT_EQ(Sheet(), sheets[3]);
    EXPECT_FALSE(history.CanUndo()) << "undoing stops where steps were dropped";
    ASSERT_TRUE(history.Redo(fx.program));
    EXPECT_EQ(Sheet(), sheets[4]);
  }
}

// What anyone who can write the cache folder may do to the scratch file under the window.
struct Damage {
  const char* what;
  std::function<void(int fd, off_t size)> apply;
};
// Every byte replaced with one value, one bit flipped in the middle byte, or the file cut to half
// its length.
const Damage kDamages[] = {
    {"overwritten with other bytes", [](int fd, off_t size) {
       const std::vector<uint8_t> other(static_cast<size_t>(size), 0xA5);
       ASSERT_EQ(pwrite(fd, other.data(), other.size(), 0), size);
     }},
    {"one bit flipped", [](int fd, off_t size) {
       uint8_t byte = 0;
       ASSERT_EQ(pread(fd, &byte, 1, size / 2), 1);
       byte ^= 0x08;
       ASSERT_EQ(pwrite(fd, &byte, 1, size / 2), 1);
     }},
    {"cut short", [](int fd, off_t size) { ASSERT_EQ(ftruncate(fd, size / 2), 0); }},
};

void DamageFile(const std::string& path, const Damage& damage) {
  const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  // Seeking to the end gives the file size that each kind of damage works from.
  damage.apply(fd, lseek(fd, 0, SEEK_END));
  close(fd);
}

// Undo takes back exactly the steps read back as they were written, and at the first that is
// not, says so, leaves the sheet as it is and undoes no further.
TEST_F(HistorySteps, ADamagedCacheFileEndsTheHistoryThereAndLeavesTheSheetAsItIs) {
  for (const Damage& damage : kDamages) {
    SCOPED_TRACE(damage.what);
    // Recomposes so each case starts from a sheet of 30 pictures composed afresh.
    Sheet_Make(fx.program);
    history.Clear();
    history.SetSpillFolder(fx.dir.File("cache"));
    history.SetBudget(1);
    std::vector<Image> sheets{Sheet()};
    for (int i = 0; i < 12; ++i) {
      Delete(1);
      sheets.push_back(Sheet());
    }
    // Twelve deletes with a one-byte budget leave every step but the newest in the scratch file.
    ASSERT_EQ(history.SpilledSteps(), 11u);
    DamageFile(history.SpillPath(), damage);

    const size_t messages = fx.services.Messages().size();
    size_t shown = 12;
    // Undo continues while it succeeds; the newest step is in memory, so at least one undo passes
    // before a damaged step is met.
    while (history.CanUndo() && history.Undo(fx.program)) {
      ASSERT_EQ(Sheet(), sheets[--shown]) << "undoing step " << shown + 1;
    }
    EXPECT_GT(shown, 0u) << "a damaged step was met";
    EXPECT_EQ(Sheet(), sheets[shown]) << "the sheet as it was";
    EXPECT_FALSE(history.CanUndo());
    // Exactly one message, for the first damaged step met.
    ASSERT_EQ(fx.services.Messages().size(), messages + 1);
    EXPECT_EQ(fx.services.Messages().back().title, "元に戻すエラー");
    EXPECT_EQ(fx.services.Messages().back().style, kMsgExclamation);
    // Each step undone before the damage must redo to the same sheet.
    for (size_t k = shown + 1; k <= 12; ++k) {
      ASSERT_TRUE(history.Redo(fx.program)) << "the steps undone are written again";
      ASSERT_EQ(Sheet(), sheets[k]) << "redoing step " << k;
    }
    // The 12 pictures deleted come back for the next case.
    for (int i = 0; i < 12; ++i) fx.AddPicture(20, 20);
  }
}

// The step that emptied the sheet keeps the whole sheet it emptied: damaged in the cache folder,
// it is refused as any other step is.
TEST_F(HistorySteps, ADamagedCacheFileHoldingAnEmptiedSheetIsRefused) {
  for (const Damage& damage : kDamages) {
    SCOPED_TRACE(damage.what);
    // Rebuilds 30 pictures each case, because the previous case ends with the sheet emptied.
    fx.program.state.catalogue.Clear();
    for (int i = 0; i < 30; ++i) fx.AddPicture(20, 20);
    ASSERT_TRUE(Sheet_Make(fx.program));
    history.Clear();
    history.SetSpillFolder(fx.dir.File("cache"));
    history.SetBudget(1);
    fx.program.state.selection.Clear();
    for (int32_t n = 1; n <= 30; ++n) fx.program.state.selection.Append(n);
    fx.services.QueueAnswer(kAnswerYes);
    Edit_Click(fx.program, kEditDelete);
    const Image emptied = Sheet();
    Add(fx.WritePicture("after emptying", 7, 5, Rgb(9, 9, 9)));
    ASSERT_EQ(history.SpilledSteps(), 1u);
    DamageFile(history.SpillPath(), damage);

    const size_t messages = fx.services.Messages().size();
    // The add step is in memory and undoes; the delete step is the spilled one and must be
    // refused.
    ASSERT_TRUE(history.Undo(fx.program));
    EXPECT_FALSE(history.Undo(fx.program));
    EXPECT_EQ(Sheet(), emptied) << "the sheet as it was";
    EXPECT_TRUE(fx.program.state.catalogue.records().empty());
    EXPECT_FALSE(history.CanUndo());
    ASSERT_EQ(fx.services.Messages().size(), messages + 1);
    EXPECT_EQ(fx.services.Messages().back().title, "元に戻すエラー");
  }
}

}  // namespace
}  // namespace moz
