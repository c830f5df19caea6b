/*
 * Drives the picture editing commands through Edit_Click on a composed sheet, with scripted
 * services standing in for the user. Files queued with QueueOpenFiles answer the next open dialog;
 * a dialog with nothing queued counts as cancelled. Answers queued with QueueAnswer reply to
 * confirmations. The messages shown and the dialogs requested are recorded for checking. Each test
 * checks the catalogue's names and positions, the selection, the Dirty flag, the sheet and, where
 * it matters, the undo history. Picture numbers count from 1, and selection 0 stands for none
 * after everything is deleted.
 */
#include "catalogue/editing.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "catalogue/composition.h"
#include "platform/staged_file.h"
#include "support/sprite_fixture.h"

namespace moz {
namespace {

using test::SheetFixture;

// A composed sheet of pictures p1 to p5, 10 by 10 each, on a sheet 100 wide.
class Editing : public ::testing::Test {
 protected:
  // Five 10 by 10 pictures fill the first half of one row of the 100-wide sheet, at X 0 to 40.
  // Dirty is reset after composing, so a test can tell whether its own edit marked the sheet.
  void SetUp() override {
    for (int i = 0; i < 5; ++i) fx.AddPicture(10, 10);
    Sheet_Make(fx.program);
    fx.program.state.Dirty = kNo;
  }
  // Lists the catalogue's names in picture order, the form most expectations compare against.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const ImageRecord& r : fx.program.state.catalogue.records()) names.push_back(r.Name);
    return names;
  }
  std::vector<int32_t> Selected() const { return fx.program.state.selection.numbers(); }
  void Select(std::vector<int32_t> numbers) {
    fx.program.state.selection.Clear();
    for (int32_t n : numbers) fx.program.state.selection.Append(n);
  }
  // Writes a w by 10 picture in one colour. Its file gets .bmp appended, so NewFile("walk 2")
  // makes walk 2.bmp, and the catalogue names the picture after the file without that extension.
  std::string NewFile(const std::string& name, int32_t w = 10) { return fx.WritePicture(name, w, 10, Rgb(9, 9, 9)); }

  SheetFixture fx{100};
};

// With 2 and 4 selected, the new picture becomes number 6. It replaces only the first selected
// number, giving 6 and 4, and it sits at X 50, just right of p5, which ends at 40 + 10.
TEST_F(Editing, AddAppendsAfterTheLastPicture) {
  Select({2, 4});
  fx.services.QueueOpenFiles({NewFile("a")});
  Edit_Click(fx.program, kEditAdd);
  EXPECT_EQ(Names(), (std::vector<std::string>{"p1", "p2", "p3", "p4", "p5", "a"}));
  EXPECT_EQ(Selected(), (std::vector<int32_t>{6, 4})) << "further elements stay as they are";
  EXPECT_EQ(fx.program.state.catalogue[6].X, 50);
  EXPECT_EQ(fx.program.state.Dirty, kYes);
  ASSERT_EQ(fx.services.OpenRequests().size(), 1u);
  EXPECT_EQ(fx.services.OpenRequests()[0].title, "追加画像ファイル設定");
  EXPECT_TRUE(fx.services.OpenRequests()[0].multiple);
}

// Each picture dialog opens in the folder of the last picture chosen in this run. The first has no
// folder yet. The change dialog opens where a.bmp was added from, and the insert dialog opens in
// the subfolder the change picked b.bmp from, even though that dialog is then cancelled.
TEST_F(Editing, PictureDialogsStartWherePicturesWereLastChosenFrom) {
  const std::string other = fx.dir.path() + "/other";
  // Creates a second folder under the test directory through the shell, so the change picks a file
  // outside the first folder.
  ASSERT_EQ(std::system(("mkdir " + other).c_str()), 0);
  const std::string moved = other + "/b.bmp";
  ASSERT_EQ(std::rename(NewFile("b").c_str(), moved.c_str()), 0);
  Select({1});
  fx.services.QueueOpenFiles({NewFile("a")});
  Edit_Click(fx.program, kEditAdd);
  fx.services.QueueOpenFiles({moved});
  Edit_Click(fx.program, kEditChange);
  Edit_Click(fx.program, kEditInsert);  // cancelled
  const std::vector<FileDialogRequest>& asked = fx.services.OpenRequests();
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[0].folder, "");  // nothing chosen yet in this run
  EXPECT_EQ(asked[1].folder, fx.dir.path());
  EXPECT_EQ(asked[2].folder, other);
}

// Files join in the order the dialog returns them, not sorted. Names keep their blanks and any
// dots before the extension. With nothing selected, the last added, number 8, becomes the
// selection.
TEST_F(Editing, AddSeveralFilesKeepsTheDialogsOrderAndNamesWithBlanks) {
  fx.program.state.selection.Clear();
  fx.services.QueueOpenFiles({NewFile("walk 2"), NewFile("walk 1"), NewFile("abc.d")});
  Edit_Click(fx.program, kEditAdd);
  EXPECT_EQ(Names(), (std::vector<std::string>{"p1", "p2", "p3", "p4", "p5", "walk 2", "walk 1", "abc.d"}));
  EXPECT_EQ(fx.program.state.catalogue[6].FileName, fx.dir.File("walk 2.bmp"));
  EXPECT_EQ(Selected(), std::vector<int32_t>{8});
}

// Three pictures inserted before p3 take numbers 3 to 5. The selection moves to 5, the last one
// inserted, so p3 is now number 6.
TEST_F(Editing, InsertPutsTheNewPicturesBeforeTheSelectedOne) {
  Select({3});
  fx.services.QueueOpenFiles({NewFile("a"), NewFile("b"), NewFile("c")});
  Edit_Click(fx.program, kEditInsert);
  EXPECT_EQ(Names(), (std::vector<std::string>{"p1", "p2", "a", "b", "c", "p3", "p4", "p5"}));
  EXPECT_EQ(Selected(), std::vector<int32_t>{5});
  EXPECT_EQ(fx.services.OpenRequests()[0].title, "挿入画像ファイル設定");
}

// The 30-wide replacement for p2 pushes p3 from X 20 to 40, because p1 ends at 10 and the new
// picture spans 10 to 40. The change dialog lets the user pick only one file.
TEST_F(Editing, ChangeReplacesTheSelectedPictureAndMovesTheOthers) {
  Select({2});
  fx.services.QueueOpenFiles({NewFile("wide", 30)});
  Edit_Click(fx.program, kEditChange);
  EXPECT_EQ(Names(), (std::vector<std::string>{"p1", "wide", "p3", "p4", "p5"}));
  EXPECT_EQ(fx.program.state.catalogue[2].Width, 30);
  EXPECT_EQ(fx.program.state.catalogue[3].X, 40);
  EXPECT_EQ(fx.services.OpenRequests()[0].title, "変更画像ファイル設定");
  EXPECT_FALSE(fx.services.OpenRequests()[0].multiple);
}

// The file holds only the two bytes BM, so it cannot be read as a picture. The old p2 stays, Dirty
// stays kNo, and the one message shown names the refused file's path.
TEST_F(Editing, ChangeToAFileThatIsNoPictureKeepsTheOldPicture) {
  Select({2});
  const std::string junk = fx.dir.File("junk.bmp");
  ASSERT_TRUE(WriteFileAtomically(junk, std::vector<uint8_t>{'B', 'M'}));
  fx.services.QueueOpenFiles({junk});
  Edit_Click(fx.program, kEditChange);
  EXPECT_EQ(Names(), (std::vector<std::string>{"p1", "p2", "p3", "p4", "p5"}));
  EXPECT_EQ(fx.program.state.Dirty, kNo);
  ASSERT_EQ(fx.services.Messages().size(), 1u);
  EXPECT_NE(fx.services.Messages()[0].text.find(junk), std::string::npos);
}

// Each case builds a fresh fixture and confirms the deletion with Yes. Deleting 2 and 4 leaves the
// selection on 3, now p5. Deleting 3 leaves it on 3, now p4. Deleting all five leaves selection 0
// and a sheet 0 pixels high.
TEST(EditingDelete, RemovesTheSelectedPicturesAfterConfirmation) {
  struct Case {
    std::vector<int32_t> selected;
    std::vector<std::string> left;
    std::vector<int32_t> selection_after;
  };
  const std::vector<Case> cases = {
      {{2, 4}, {"p1", "p3", "p5"}, {3}},
      {{3}, {"p1", "p2", "p4", "p5"}, {3}},
      {{1, 2, 3, 4, 5}, {}, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.selected));
    SheetFixture fx{100};
    for (int i = 0; i < 5; ++i) fx.AddPicture(10, 10);
    Sheet_Make(fx.program);
    for (int32_t n : c.selected) fx.program.state.selection.Append(n);
    fx.services.QueueAnswer(kAnswerYes);
    Edit_Click(fx.program, kEditDelete);
    std::vector<std::string> names;
    for (const ImageRecord& r : fx.program.state.catalogue.records()) names.push_back(r.Name);
    EXPECT_EQ(names, c.left);
    EXPECT_EQ(fx.program.state.selection.numbers(), c.selection_after);
    EXPECT_EQ(fx.services.Messages().back().title, "画像削除確認");
    EXPECT_EQ(fx.services.Messages().back().style, kMsgYesNoQuestion);
    if (c.left.empty()) {
      EXPECT_EQ(fx.program.sheet.picMain.Height(), 0) << "deleting everything leaves a sheet of height 0";
    }
  }
}

// Everything saved must open again: an addition that would make the sheet pass the size limit
// is refused before the sheet grows, and the catalogue, the selection and the sheet stay.
TEST_F(Editing, AnAdditionPastTheSheetSizeLimitIsRefusedAndChangesNothing) {
  // The cases run one after another on the same fixture, so the settings of one case carry into
  // the next. Read_Syu 1 lays pictures out in cells of Size_W by Size_H; Read_Syu 0 lays them at
  // their own size.
  struct Case {
    const char* name;
    int32_t sheet_width;
    int16_t read_syu;
    int32_t size_w;
    int32_t size_h;
    int copies;  // of one 10 by 10 picture
  };
  // In the last case, each 10-wide picture fills a whole row of the 10-wide sheet, so 6600 of them
  // stack one under another.
  const std::vector<Case> cases = {
      {"a cell of 65535 x 65535", 100, 1, 65535, 65535, 1},
      {"a cell wider than any sheet", 100, 1, 70000, 1, 1},
      {"a narrow sheet 70,000 pixels high", 10, 1, 10, 100, 700},
      {"past the pixel count, each side allowed", 8192, 1, 8192, 1024, 9},
      {"pictures at their own size, row after row", 10, 0, 0, 0, 6600},
  };
  const std::string picture = NewFile("small");
  for (const Case& c : cases) {
    fx.program.state.settings.Read_Syu = c.read_syu;
    fx.program.state.settings.Size_W = c.size_w;
    fx.program.state.settings.Size_H = c.size_h;
    // The fixture's sheet is already 100 wide. Any other width is composed first, so the state
    // captured below as before already has that width.
    if (c.sheet_width != 100) {
      fx.program.sheet.picMain.SetWidth(c.sheet_width);
      ASSERT_TRUE(Sheet_Make(fx.program)) << c.name;
    }
    const std::vector<ImageRecord> before = fx.program.state.catalogue.records();
    const Image sheet_before = fx.program.sheet.picMain_Dump.picture();
    const size_t messages = fx.services.Messages().size();
    Select({2});
    // Queues the same small file once for each copy, so a single Add brings them all at once.
    fx.services.QueueOpenFiles(std::vector<std::string>(static_cast<size_t>(c.copies), picture));
    Edit_Click(fx.program, kEditAdd);
    EXPECT_EQ(fx.program.state.catalogue.records(), before) << c.name;
    EXPECT_EQ(Selected(), (std::vector<int32_t>{2})) << c.name;
    EXPECT_EQ(fx.program.sheet.picMain_Dump.picture(), sheet_before) << c.name;
    // The refusal also leaves the sheet's width and the saved SheetWidth setting at the width the
    // case started with.
    EXPECT_EQ(fx.program.sheet.picMain.Width(), c.sheet_width) << c.name;
    EXPECT_EQ(fx.program.state.settings.SheetWidth, c.sheet_width) << c.name;
    ASSERT_EQ(fx.services.Messages().size(), messages + 1) << c.name;
    EXPECT_EQ(fx.services.Messages().back().title, "シートサイズエラー") << c.name;
    // The size error text ends with a full-width exclamation mark.
    EXPECT_TRUE(fx.services.Messages().back().text.ends_with("！")) << c.name;
  }
}

// The sheet is laid out from the new pictures' headers before any is decoded: pictures whose
// pixels are missing are refused for the size of the whole sheet they would make, not read.
TEST_F(Editing, ASheetTooLargeIsRefusedFromThePicturesHeadersNamingTheWholeSheet) {
  // The files carry only BMP headers and no pixel data, so the refusal has to come from their
  // sizes alone. The cases share one fixture, which works only because each edit is refused. The
  // expected sizes follow from the layout: 10 for the row of five, plus three 30000-high rows,
  // gives 90010. One 8192 by 8193 picture widens the sheet and sits between p1's row and the row
  // of the other pictures, giving 10 + 8193 + 10 = 8213.
  struct Case {
    const char* name;
    int item;
    std::vector<std::pair<int32_t, int32_t>> pictures;
    const char* size;  // of the whole sheet, as the message names it
  };
  const std::vector<Case> cases = {
      {"three added below the row of five", kEditAdd, {{100, 30000}, {100, 30000}, {100, 30000}}, "100 x 90010"},
      {"one inserted, widening the sheet", kEditInsert, {{8192, 8193}}, "8192 x 8213"},
      {"one replacing picture 2, widening the sheet", kEditChange, {{8192, 8193}}, "8192 x 8213"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> files;
    for (const auto& [w, h] : c.pictures) {
      files.push_back(fx.dir.File("big" + std::to_string(files.size()) + ".bmp"));
      ASSERT_TRUE(WriteFileAtomically(files.back(), test::HeadersOnlyBmp(w, h)));
    }
    const std::vector<ImageRecord> before = fx.program.state.catalogue.records();
    const Image sheet_before = fx.program.sheet.picMain_Dump.picture();
    const size_t messages = fx.services.Messages().size();
    Select({2});
    fx.services.QueueOpenFiles(files);
    Edit_Click(fx.program, c.item);
    EXPECT_EQ(fx.program.state.catalogue.records(), before);
    EXPECT_EQ(Selected(), (std::vector<int32_t>{2}));
    EXPECT_EQ(fx.program.sheet.picMain_Dump.picture(), sheet_before);
    ASSERT_EQ(fx.services.Messages().size(), messages + 1);
    EXPECT_EQ(fx.services.Messages().back().title, "シートサイズエラー");
    EXPECT_NE(fx.services.Messages().back().text.find(c.size), std::string::npos) << fx.services.Messages().back().text;
  }
}

// A file that cannot be read is left out of the sheet: the selection lands on the last picture
// that was added, or stays where it was when none was, and only a real change marks the sheet.
TEST(EditingUnreadableFiles, LeaveTheSelectionOnTheLastPictureAdded) {
  // The file named bad holds a few bytes of text, so it cannot be read. Only one read error
  // message appears, even when two files fail. The first selected number becomes the last picture
  // actually added; if nothing was added, the selection keeps its old value, and Dirty and undo
  // stay as they were.
  struct Case {
    const char* name;
    int item;
    std::vector<std::string> files;  // "bad" cannot be read
    std::vector<int32_t> selected_before;
    std::vector<std::string> names;
    std::vector<int32_t> selected;
    int16_t dirty;
  };
  const std::vector<std::string> three = {"p1", "p2", "p3"};
  const std::vector<Case> cases = {
      {"add, the last file bad", kEditAdd, {"a", "bad"}, {2, 3}, {"p1", "p2", "p3", "a"}, {4, 3}, kYes},
      {"add, the first file bad", kEditAdd, {"bad", "a"}, {2}, {"p1", "p2", "p3", "a"}, {4}, kYes},
      {"add, every file bad", kEditAdd, {"bad", "bad"}, {2, 3}, three, {2, 3}, kNo},
      {"add, nothing selected, every file bad", kEditAdd, {"bad"}, {}, three, {}, kNo},
      {"insert, the last file bad", kEditInsert, {"a", "bad"}, {2}, {"p1", "a", "p2", "p3"}, {2}, kYes},
      {"insert, every file bad", kEditInsert, {"bad"}, {2}, three, {2}, kNo},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SheetFixture fx;
    for (int i = 0; i < 3; ++i) fx.AddPicture(10, 10);
    // Composing three 10 by 10 pictures must succeed before the edit is tried.
    ASSERT_TRUE(Sheet_Make(fx.program));
    fx.program.state.Dirty = kNo;
    for (int32_t n : c.selected_before) fx.program.state.selection.Append(n);
    const std::string bad = fx.dir.File("bad.bmp");
    EXPECT_TRUE(WriteFileAtomically(bad, std::vector<uint8_t>{'n', 'o', ' ', 'p', 'i', 'c'}));
    std::vector<std::string> files;
    for (const std::string& f : c.files) files.push_back(f == "bad" ? bad : fx.WritePicture(f, 10, 10, Rgb(9, 9, 9)));
    fx.services.QueueOpenFiles(files);
    Edit_Click(fx.program, c.item);
    std::vector<std::string> names;
    for (const ImageRecord& r : fx.program.state.catalogue.records()) names.push_back(r.Name);
    EXPECT_EQ(names, c.names);
    EXPECT_EQ(fx.program.state.selection.numbers(), c.selected);
    EXPECT_EQ(fx.program.state.Dirty, c.dirty);
    ASSERT_EQ(fx.services.Messages().size(), 1u);
    EXPECT_EQ(fx.services.Messages()[0].title, "読込エラー");
    // Undo agrees: a step exactly when something was added, and it leads back to the sheet saved.
    ASSERT_EQ(fx.program.history.CanUndo(), c.dirty == kYes);
    // When something was added, a single undo brings back the three pictures, the old selection
    // and an unmarked sheet.
    if (!fx.program.history.CanUndo()) continue;
    ASSERT_TRUE(fx.program.history.Undo(fx.program));
    EXPECT_EQ(fx.program.state.catalogue.Count(), 3);
    EXPECT_EQ(fx.program.state.selection.numbers(), c.selected_before);
    EXPECT_EQ(fx.program.state.Dirty, kNo);
  }
}

// Answering No to the delete confirmation keeps all five pictures and leaves the sheet unmarked.
TEST_F(Editing, DeleteAnsweredNoChangesNothing) {
  Select({2});
  fx.services.QueueAnswer(kAnswerNo);
  Edit_Click(fx.program, kEditDelete);
  EXPECT_EQ(Names().size(), 5u);
  EXPECT_EQ(fx.program.state.Dirty, kNo);
}

// Nothing is queued, so each dialog is cancelled. Add, insert and change then leave the pictures,
// the selection and Dirty untouched.
TEST_F(Editing, CancelledDialogsChangeNothing) {
  Select({2});
  for (int item : {kEditAdd, kEditInsert, kEditChange}) {
    Edit_Click(fx.program, item);
    EXPECT_EQ(Names().size(), 5u);
    EXPECT_EQ(Selected(), std::vector<int32_t>{2});
    EXPECT_EQ(fx.program.state.Dirty, kNo);
  }
}

// The missing-pictures check runs before the selection check. With no pictures, insert reports
// that pictures are missing whatever is selected. With pictures, insert and change need exactly
// one selected, and delete needs at least one. Each refusal shows a single exclamation message,
// opens no dialog and changes nothing.
TEST(EditingRefusals, ChecksRunInOrderWithTheirMessages) {
  struct Case {
    int item;
    int pictures;
    std::vector<int32_t> selected;
    const char* text;
    const char* title;
  };
  const std::vector<Case> cases = {
      {kEditInsert, 0, {}, "画像がないので追加して下さい！", "画像挿入エラー"},
      {kEditInsert, 0, {1, 2}, "画像がないので追加して下さい！", "画像挿入エラー"},
      {kEditInsert, 3, {1, 2}, "挿入位置の画像を１つだけ選択して下さい！", "画像選択エラー"},
      {kEditInsert, 3, {}, "挿入位置の画像を１つだけ選択して下さい！", "画像選択エラー"},
      {kEditChange, 0, {}, "画像がないので変更できません！", "画像変更エラー"},
      {kEditChange, 3, {1, 2}, "修正画像を１つだけ選択して下さい！", "画像選択エラー"},
      {kEditDelete, 0, {}, "画像がないので削除できません！", "画像削除エラー"},
      {kEditDelete, 3, {}, "削除画像を選択して下さい！", "画像選択エラー"},
  };
  for (const Case& c : cases) {
    SheetFixture fx;
    for (int i = 0; i < c.pictures; ++i) fx.AddPicture(10, 10);
    Sheet_Make(fx.program);
    fx.program.state.Dirty = kNo;
    for (int32_t n : c.selected) fx.program.state.selection.Append(n);
    Edit_Click(fx.program, c.item);
    ASSERT_EQ(fx.services.Messages().size(), 1u) << c.text;
    EXPECT_EQ(fx.services.Messages()[0], (test::ScriptedServices::Message{c.text, kMsgExclamation, c.title}));
    EXPECT_TRUE(fx.services.OpenRequests().empty());
    EXPECT_EQ(fx.program.state.catalogue.Count(), c.pictures);
    EXPECT_EQ(fx.program.state.selection.numbers(), c.selected);
    EXPECT_EQ(fx.program.state.Dirty, kNo);
  }
}

// After the only picture is deleted, the selection is 0. The next Add numbers its picture 1 and
// selects it, rather than counting on from the deleted one.
TEST(EditingAfterDeletingEverything, AddStartsAgainFromPictureOne) {
  SheetFixture fx;
  fx.AddPicture(10, 10);
  Sheet_Make(fx.program);
  fx.program.state.selection.SelectOnly(1);
  fx.services.QueueAnswer(kAnswerYes);
  Edit_Click(fx.program, kEditDelete);
  ASSERT_EQ(fx.program.state.selection.numbers(), std::vector<int32_t>{0});
  fx.services.QueueOpenFiles({fx.WritePicture("n", 5, 5, 1)});
  Edit_Click(fx.program, kEditAdd);
  EXPECT_EQ(fx.program.state.selection.numbers(), std::vector<int32_t>{1});
  EXPECT_EQ(fx.program.state.catalogue[1].Name, "n");
}

}  // namespace
}  // namespace moz
