/*
 * Tests how a sheet is written and read back as a set of files: the composed bitmap (.Bmp), the
 * catalogue (.Gat), a mask (.Msk) and a display (.Dsp) while the mask setting is on, and a .timing
 * file while display times are recorded. Sheets are composed with SheetFixture, saved with
 * Cat_Save and opened with Cat_Load. The tests compare bytes, pixels read through Qt, settings and
 * records. FailedOpen checks that a damaged set leaves the program's current sheet as it was, with
 * one message. FailedSave checks that a refused, full or interrupted save leaves either the
 * earlier files or the whole new set, with no temporary file.
 */
#include "catalogue/sheet_files.h"

#include <QImage>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "catalogue/catalogue_file.h"
#include "catalogue/composition.h"
#include "catalogue/editing.h"
#include "catalogue/timing.h"
#include "platform/staged_file.h"
#include "support/address_space_limit.h"
#include "support/file_size_limit.h"
#include "platform/save_set.h"
#include "support/disk_faults.h"
#include "support/sprite_fixture.h"

namespace moz {
namespace {

using test::PictureColour;
using test::SheetFixture;

constexpr Colour kWhite = 0xFFFFFF;
constexpr Colour kBlack = 0;

// Decodes the BMP with Qt rather than with the program's own reader, keeping only red, green and
// blue. This checks the files as another reader sees them.
Image ReadWithQt(const std::string& path) {
  QImage q(QString::fromStdString(path), "BMP");
  Image img(q.width(), q.height());
  for (int y = 0; y < q.height(); ++y)
    for (int x = 0; x < q.width(); ++x) {
      const QRgb p = q.pixel(x, y);
      img.Row(y)[x] = static_cast<uint32_t>(Rgb(qRed(p), qGreen(p), qBlue(p)));
    }
  return img;
}

// A file that cannot be read gives no bytes, so comparisons fail instead of throwing.
std::vector<uint8_t> Read(const std::string& path) { return ReadWholeFile(path).value_or(std::vector<uint8_t>{}); }

// Opens the sheet `base` as saved, through its ".Gat".
bool OpenSheet(Program& program, const std::string& base) { return Cat_Load(program, SheetFilesOf(base + ".Gat")); }

// Sorted, so the lists compared do not depend on the directory's order.
std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A composed sheet of three pictures over 100 pixels, the third in a second row: used width 70.
class SavedSheet : public ::testing::Test {
 protected:
  // Pictures 30 and 40 wide fill 70 pixels of the first row. The third, 40 more, would pass 100,
  // so it starts a second row under the 20-pixel-high one. The sheet is then 25 pixels high and 70
  // pixels of its width are used.
  void SetUp() override {
    fx.program.state.StartFolder = fx.dir.path() + "/";
    fx.program.state.CurrentFile = fx.dir.File("hero");
    fx.AddPicture(30, 10);
    fx.AddPicture(40, 20);
    fx.AddPicture(40, 5);
    Sheet_Make(fx.program);
  }
  std::string Path(const char* ext) const { return fx.program.state.CurrentFile + ext; }

  // Mask_Make over the clean sheet, on the work surfaces as the viewers call it.
  Image MaskOfSheet() {
    SheetSurfaces& sheet = fx.program.sheet;
    // The work surface takes the composed sheet's size and picture, and the second surface is
    // sized to match, before Mask_Make writes the mask into the first.
    sheet.picMain_Work.TakeSizeAndPicture(sheet.picMain_Dump);
    sheet.picMain_Work2.Resize(sheet.picMain_Dump.Width(), sheet.picMain_Dump.Height());
    Mask_Make(fx.program, sheet.picMain_Work2, sheet.picMain_Work);
    return sheet.picMain_Work.picture();
  }

  SheetFixture fx{100, Rgb(1, 2, 3)};
};

// There are 62 bytes of headers and palette, then two rows. Ten one-bit pixels fill two bytes, and
// each row is padded to four, so the total is 62 + 8 = 70.
TEST(MonoBmpWrite, TenByTwoIsSeventyBytesExactly) {
  Surface s;
  s.SetBackColor(kWhite);
  s.Resize(10, 2);
  s.FillAll(kWhite);
  s.Box(0, 0, 0, 0, kBlack, true);  // top row: x 0 and 9 black
  s.Box(9, 0, 9, 0, kBlack, true);
  s.Box(1, 1, 8, 1, kBlack, true);  // bottom row: x 1 to 8 black
  const std::vector<uint8_t> expected = {
      'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 62, 0, 0, 0,                    // file header
      40, 0, 0, 0, 10, 0, 0, 0, 2, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0,     // info header
      8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
      0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0,                                   // white, black
      0x7F, 0x80, 0, 0,                                                  // bottom row first
      0x80, 0x40, 0, 0};
  EXPECT_EQ(MonoBmpBytes(s), expected);
}

TEST(MonoBmpWrite, RowLengthsFollowTheWidth) {
  struct Case {
    int32_t w, h;
    size_t size;
  };
  // Each row is padded to four bytes and takes four even at width 0. Three rows of width 0 add 12,
  // widths 1 and 32 add 4, and two rows of 33 pixels need 5 bytes each, padded to 8, adding 16.
  for (Case c : {Case{0, 3, 62 + 12}, Case{1, 1, 66}, Case{32, 1, 66}, Case{33, 2, 62 + 16}}) {
    Surface s;
    s.Resize(c.w, c.h);
    EXPECT_EQ(MonoBmpBytes(s).size(), c.size) << c.w << "x" << c.h;
  }
}

TEST(MaskMake, MaskAndDisplayPerPixel) {
  struct Case {
    const char* name;
    Colour pixel, transparent, mask, display;
  };
  // Only a pixel equal to the transparent colour in every channel turns black in the mask and
  // white in the display. Every other pixel is white in the mask and keeps its colour in the
  // display.
  const std::vector<Case> cases = {
      {"the transparent colour is black in the mask", kWhite, kWhite, kBlack, kWhite},
      {"one channel off is kept", 0xFEFFFF, kWhite, kWhite, 0xFEFFFF},
      {"black stays black in the display", kBlack, kWhite, kWhite, kBlack},
      {"a non-white transparent colour", 0x00FF00, 0x00FF00, kBlack, kWhite},
      {"other colours are kept", 0x123456, 0x00FF00, kWhite, 0x123456},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A sheet 4 pixels wide whose background is the pixel's colour, holding one picture of that
    // colour.
    SheetFixture fx(4, c.pixel);
    fx.program.state.StartFolder = fx.dir.path() + "/";
    fx.program.state.CurrentFile = fx.dir.File("m");
    fx.program.state.settings.Mask = 1;
    fx.program.state.settings.Mask_Back_Color = c.transparent;
    fx.program.state.catalogue.records().push_back({"p", fx.WritePicture("p", 4, 2, c.pixel), 0, 0, 0, 0, 0});
    Sheet_Make(fx.program);
    ASSERT_TRUE(Cat_Save(fx.program));
    EXPECT_EQ(ReadWithQt(fx.dir.File("m.Msk")), Image(4, 2, c.mask));
    EXPECT_EQ(ReadWithQt(fx.dir.File("m.Dsp")), Image(4, 2, c.display));
  }
}

// The saved mask and display, and the mask the viewer draws over its black picture, against
// Mask_Make on the work surfaces and the display made from its mask by an inverted copy and an
// OR, as the sample makes them.
TEST(CatSave, MaskAndDisplayAreWhatMaskMakeGives) {
  // The last colour differs from the sheet background Rgb(1, 2, 3) only in its top byte.
  for (Colour transparent : {kWhite, PictureColour(2), Rgb(1, 2, 3), Colour{0x7F000000} | Rgb(1, 2, 3)}) {
    SCOPED_TRACE(transparent);
    SheetFixture fx(100, Rgb(1, 2, 3));
    fx.program.state.StartFolder = fx.dir.path() + "/";
    fx.program.state.CurrentFile = fx.dir.File("saved");
    fx.program.state.settings.Mask = 1;
    fx.program.state.settings.Mask_Back_Color = transparent;
    fx.AddPicture(30, 10);
    fx.AddPicture(40, 20);
    // A white picture gives the display step white pixels to handle when the transparent colour is
    // not white.
    fx.program.state.catalogue.records().push_back({"w", fx.WritePicture("w", 50, 7, kWhite), 0, 0, 0, 0, 0});
    Sheet_Make(fx.program);
    ASSERT_TRUE(Cat_Save(fx.program));

    SheetSurfaces& sheet = fx.program.sheet;
    Surface viewer;
    viewer.Resize(sheet.picMain_Dump.Width(), sheet.picMain_Dump.Height());
    // Draws the mask as the viewer does, for comparison below with what Mask_Make gives.
    DrawSheetMask(fx.program, viewer);
    Surface& work = sheet.picMain_Work;
    Surface& work2 = sheet.picMain_Work2;
    work.TakeSizeAndPicture(sheet.picMain_Dump);
    work2.Resize(work.Width(), work.Height());
    Mask_Make(fx.program, work2, work);
    EXPECT_EQ(viewer.picture(), work.picture()) << "the viewer's mask";
    EXPECT_EQ(viewer.image(), work.picture());
    EXPECT_EQ(Read(fx.dir.File("saved.Msk")), EncodeBmp24(work.picture()));
    const Rect whole{0, 0, work.Width(), work.Height()};
    // The display is rebuilt from the mask. Copied inverted, the mask is white where the sheet is
    // transparent and black elsewhere. ORing the sheet onto that keeps white in the first places
    // and the sheet's own pixels in the others.
    work2.PaintPicture(work, whole, std::nullopt, NOTSRCCOPY);
    work2.PaintPicture(sheet.picMain_Dump, whole, std::nullopt, SRCPAINT);
    work2.Snapshot();
    EXPECT_EQ(Read(fx.dir.File("saved.Dsp")), EncodeBmp24(work2.picture()));
    // Mask_Make's temporary file must be gone after the save.
    EXPECT_FALSE(FileExists(fx.dir.File("temp.bmp")));
  }
}

TEST_F(SavedSheet, WritesTheSheetCutToItsUsedWidth) {
  fx.program.state.settings.Mask = 1;
  ASSERT_TRUE(Cat_Save(fx.program));
  EXPECT_EQ(fx.program.state.Dirty, kNo);
  // The save cuts the sheet to its used width, and that width is what is stored and written.
  EXPECT_EQ(fx.program.state.settings.SheetWidth, 70);
  EXPECT_EQ(fx.program.sheet.picMain.Width(), 70);
  EXPECT_EQ(fx.program.sheet.picMain_Dump.Width(), 70);
  const Image sheet = ReadWithQt(Path(".Bmp"));
  EXPECT_EQ(sheet, fx.program.sheet.picMain_Dump.picture());
  // (35, 15) lies in the second picture, which spans x 30 to 69 and y 0 to 19.
  EXPECT_EQ(sheet.At(35, 15), PictureColour(2));
  const Image mask = ReadWithQt(Path(".Msk"));
  EXPECT_EQ((std::array{mask.width, mask.height}), (std::array{70, 25}));
  EXPECT_EQ(ReadWithQt(Path(".Dsp")), sheet) << "nothing is white, so the display is the sheet";
  const CatalogueParse gat = DecodeCatalogue(Read(Path(".Gat")));
  ASSERT_TRUE(gat.ok);
  EXPECT_EQ(gat.contents.settings.SheetWidth, 70);
  EXPECT_EQ(gat.contents.records.size(), 3u);
  EXPECT_EQ(FilesIn(fx.dir.path()), (std::vector<std::string>{"hero.Bmp", "hero.Dsp", "hero.Gat", "hero.Msk", "p1.bmp",
                                                              "p2.bmp", "p3.bmp"}))
      << "temp.bmp is gone and nothing was left beside the files";
}

TEST_F(SavedSheet, WithoutTheMaskOptionOldMaskFilesAreRemoved) {
  fx.program.state.settings.Mask = 1;
  ASSERT_TRUE(Cat_Save(fx.program));
  // Saving again without the mask removes the mask and display files left by the first save.
  fx.program.state.settings.Mask = 0;
  ASSERT_TRUE(Cat_Save(fx.program));
  EXPECT_FALSE(FileExists(Path(".Msk")));
  EXPECT_FALSE(FileExists(Path(".Dsp")));
  EXPECT_TRUE(FileExists(Path(".Bmp")));
}

TEST_F(SavedSheet, MaskMakeGoesThroughATempFileThatItRemoves) {
  fx.program.state.settings.Mask_Back_Color = PictureColour(2);
  const Image mask = MaskOfSheet();
  // With the second picture's colour as the transparent one, its pixel turns black while the first
  // picture's stays white.
  EXPECT_EQ(mask.At(35, 15), kBlack);
  EXPECT_EQ(mask.At(5, 5), kWhite);
  // The fill surface keeps the full 100-pixel width, since no save has cut the sheet yet.
  EXPECT_EQ(fx.program.sheet.picMain_Work2.picture(), Image(100, 25, PictureColour(2))) << "the fill surface";
  EXPECT_FALSE(FileExists(fx.dir.File("temp.bmp")));
}

TEST_F(SavedSheet, MaskMakeNeitherOverwritesNorDeletesAUsersOwnTempFile) {
  const std::vector<uint8_t> mine = {'m', 'i', 'n', 'e'};
  // A file of the user's own sits where Mask_Make could put its temporary file.
  ASSERT_TRUE(WriteFileAtomically(fx.dir.File("temp.bmp"), mine));
  fx.program.state.settings.Mask_Back_Color = PictureColour(2);
  const Image mask = MaskOfSheet();
  EXPECT_EQ(Read(fx.dir.File("temp.bmp")), mine);
  EXPECT_EQ(mask.At(35, 15), kBlack);
  EXPECT_EQ(mask.At(5, 5), kWhite);
}

TEST_F(SavedSheet, MaskMakeWithAStartFolderThatCannotHoldTheTempFileStillGivesTheMask) {
  // A folder that does not exist, so no temporary file can be made in it.
  fx.program.state.StartFolder = fx.dir.File("no/such/folder/");
  fx.program.state.settings.Mask_Back_Color = PictureColour(1);
  // (0, 0) lies in the first picture, whose colour is the transparent one.
  EXPECT_EQ(MaskOfSheet().At(0, 0), kBlack);
}

TEST_F(SavedSheet, OpeningReadsWhatWasSaved) {
  fx.program.state.settings.Mask = 1;
  ASSERT_TRUE(Cat_Save(fx.program));
  const std::vector<uint8_t> gat = Read(Path(".Gat"));
  const Image sheet = fx.program.sheet.picMain_Dump.picture();
  // A copy of the records, taken before the other program opens the files.
  const auto records = fx.program.state.catalogue.records();

  // A second program with a 500-pixel width and Stretch set to 1. Opening must replace its
  // settings with the saved ones.
  SheetFixture other(500, 0);
  other.program.state.settings.Stretch = 1;
  ASSERT_TRUE(OpenSheet(other.program, fx.program.state.CurrentFile));
  const ProgramState& st = other.program.state;
  EXPECT_EQ(st.CurrentFile, fx.program.state.CurrentFile);
  EXPECT_EQ(st.settings, fx.program.state.settings);
  EXPECT_EQ(st.catalogue.records(), records);
  // Opening selects picture 1.
  EXPECT_EQ(st.selection.numbers(), std::vector<int32_t>{1});
  EXPECT_EQ(st.Dirty, kNo);
  EXPECT_EQ(other.program.sheet.picMain.picture(), sheet);
  EXPECT_EQ(other.program.sheet.picMain_Dump.picture(), sheet);
  EXPECT_EQ(other.program.sheet.picMain.BackColor(), Rgb(1, 2, 3));

  other.program.state.CurrentFile = other.dir.File("again");
  ASSERT_TRUE(Cat_Save(other.program));
  // Saving what was opened, under another name, must give the same catalogue bytes.
  EXPECT_EQ(Read(other.dir.File("again.Gat")), gat) << "reading and writing again gives the same bytes";
}

// The timing file is one of the set only while something is recorded: saved, opened and
// removed with the rest, and a recording undone takes it away again.
TEST_F(SavedSheet, TimingGoesWithTheSetOnlyWhileRecorded) {
  ASSERT_TRUE(Cat_Save(fx.program));
  EXPECT_FALSE(FileExists(Path(".timing")));

  // Records 150 ms for pictures 1 and 3; the change marks the sheet dirty.
  ASSERT_TRUE(RecordPlaying(fx.program, {1, 3}, 150, false));
  EXPECT_EQ(fx.program.state.Dirty, kYes);
  ASSERT_TRUE(Cat_Save(fx.program));
  EXPECT_TRUE(FileExists(Path(".timing")));
  SheetFixture other(500, 0);
  ASSERT_TRUE(OpenSheet(other.program, fx.program.state.CurrentFile));
  EXPECT_EQ(other.program.state.catalogue.records(), fx.program.state.catalogue.records());
  // The reopened sheet gives the same time for picture 3.
  EXPECT_EQ(RecordedDisplayMs(other.program.state, 3), 150);
  EXPECT_EQ(other.program.state.plays, (AnimationPlays{{"p", {PlayDirection::kForward, false}}}));

  // Undoing the recording clears the times and the plays, so the next save removes the timing
  // file.
  ASSERT_TRUE(fx.program.history.Undo(fx.program));
  EXPECT_EQ(RecordedDisplayMs(fx.program.state, 1), 0);
  EXPECT_TRUE(fx.program.state.plays.empty());
  ASSERT_TRUE(Cat_Save(fx.program));
  EXPECT_FALSE(FileExists(Path(".timing")));
  ASSERT_TRUE(fx.program.history.Redo(fx.program));
  EXPECT_EQ(RecordedDisplayMs(fx.program.state, 3), 150);
  // Redo has already restored the recording, so recording it again reports no change.
  EXPECT_FALSE(RecordPlaying(fx.program, {1, 3}, 150, false)) << "the same again changes nothing";
}

TEST_F(SavedSheet, ATimingFileWithAWrongLineIsNamedAndNothingOpens) {
  ASSERT_TRUE(Cat_Save(fx.program));
  // The second line names a picture the catalogue does not have.
  const std::string text = "frame 100 p1\nframe 100 nobody\n";
  ASSERT_TRUE(WriteFileAtomically(Path(".timing"), std::vector<uint8_t>(text.begin(), text.end())));
  SheetFixture other(500, 0);
  EXPECT_FALSE(OpenSheet(other.program, fx.program.state.CurrentFile));
  ASSERT_EQ(other.services.Messages().size(), 1u);
  EXPECT_EQ(other.services.Messages().back().text,
            "再生速度のファイル「" + Path(".timing") + "」の2行目を読み込めません（「nobody」という名前の画像がありません）！");
  // Nothing of the sheet is loaded when its timing file fails.
  EXPECT_EQ(other.program.state.catalogue.Count(), 0);
}

// Bytes after what a sheet's files hold are ignored without being read: its catalogue and
// bitmap padded to 2 GiB (sparse) open in a few MiB, also those of a sheet saved empty, whose
// bitmap only its headers tell from a damaged one.
TEST_F(SavedSheet, FilesPaddedTo2GiBOpenInLittleMemory) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "the address sanitizer's own mappings need the address space the limit takes away";
#endif
  for (const bool empty : {false, true}) {
    SCOPED_TRACE(empty ? "saved empty" : "with pictures");
    if (empty) {
      // The second pass saves a sheet with no pictures.
      fx.program.state.catalogue.Clear();
      Sheet_Make(fx.program);
    }
    ASSERT_TRUE(Cat_Save(fx.program));
    // Extends both files to 2 GiB; the added bytes take no disk space.
    for (const char* ext : {".Gat", ".Bmp"}) ASSERT_EQ(truncate(Path(ext).c_str(), off_t{2} << 30), 0);
    SheetFixture other;
    {
      // The limit lasts only through the open, so the comparisons after it run without it.
      const test::AddressSpaceLimit limit(size_t{64} << 20);
      ASSERT_TRUE(OpenSheet(other.program, fx.program.state.CurrentFile));
    }
    EXPECT_EQ(other.program.state.catalogue.records(), fx.program.state.catalogue.records());
    EXPECT_EQ(other.program.sheet.picMain_Dump.picture(), fx.program.sheet.picMain_Dump.picture());
  }
}

// Read sizes no cell can have, from a catalogue written elsewhere: the file opens with the
// default cell, and the next picture read goes into that cell.
TEST_F(SavedSheet, ReadSizesNoCellCanHaveOpenAsTheDefaultCell) {
  for (const auto& [w, h] : {std::pair{60000, 60000}, std::pair{0, 0}, std::pair{-3, 10}}) {
    // The settings hold a read size no cell can have. Dirty is set so that each pass saves them.
    fx.program.state.settings.Read_Syu = 1;
    fx.program.state.settings.Size_W = w;
    fx.program.state.settings.Size_H = h;
    fx.program.state.Dirty = kYes;
    ASSERT_TRUE(Cat_Save(fx.program));
    SheetFixture other;
    ASSERT_TRUE(OpenSheet(other.program, fx.program.state.CurrentFile));
    EXPECT_EQ(other.program.state.settings.Size_W, 80) << w << " x " << h;
    EXPECT_EQ(other.program.state.settings.Size_H, 80) << w << " x " << h;
    // A new picture, marked to be read, is added as picture 4 after the three saved ones.
    other.program.state.catalogue.records().push_back(
        {"new", other.WritePicture("new", 5, 5, kWhite), 0, 0, 0, 0, kStateToRead});
    ASSERT_TRUE(Sheet_Make(other.program));
    // It takes the default cell's width, not its own 5.
    EXPECT_EQ(other.program.state.catalogue[4].Width, 80);
  }
}

// Sheets copied from other systems: the sheet saved here beside an older one-picture sheet,
// each pair in its own spellings. The chosen catalogue is read with the bitmap that goes with
// it, and the next save replaces exactly those two files.
TEST_F(SavedSheet, TheChosenCatalogueOpensWithItsOwnBitmapAndIsWhatTheNextSaveWrites) {
  struct Case {
    std::string chosen;              // the catalogue's extension as the user chose it
    std::vector<std::string> newer;  // where the sheet saved here lies (catalogue, bitmap)
    std::vector<std::string> older;  // where the older sheet lies
    std::string bitmap;              // the bitmap expected with the chosen catalogue
    int32_t pictures;                // what the chosen catalogue holds
  };
  // Each case writes the newer sheet's two files under one pair of spellings and the older
  // one-picture sheet under another, then opens the spelling chosen.
  const std::vector<Case> cases = {
      {".Gat", {".Gat", ".Bmp"}, {".gat", ".bmp"}, ".Bmp", 3},
      {".gat", {".Gat", ".Bmp"}, {".gat", ".bmp"}, ".bmp", 1},
      {".GAT", {".GAT", ".Bmp"}, {".gat", ".bmp"}, ".Bmp", 3},  // the spelling saved here first
      {".GAT", {".GAT", ".BMP"}, {".Gat", ".Bmp"}, ".BMP", 3},
      {".gAt", {".gAt", ".bmP"}, {}, ".bmP", 3},                // then any spelling
  };
  ASSERT_TRUE(Cat_Save(fx.program));
  const std::vector<uint8_t> newer_gat = Read(Path(".Gat"));
  // The sheet saved here holds three pictures.
  const std::vector<uint8_t> newer_bmp = Read(Path(".Bmp"));
  SheetFixture old_sheet;
  old_sheet.program.state.CurrentFile = old_sheet.dir.File("old");
  old_sheet.AddPicture(20, 20);
  Sheet_Make(old_sheet.program);
  ASSERT_TRUE(Cat_Save(old_sheet.program));
  const std::vector<uint8_t> older_gat = Read(old_sheet.dir.File("old.Gat"));
  // The older sheet holds one 20 by 20 picture.
  const std::vector<uint8_t> older_bmp = Read(old_sheet.dir.File("old.Bmp"));

  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen + " with " + c.newer[0] + c.newer[1]);
    test::TempDir dir;
    const std::string base = dir.File("hero");
    ASSERT_TRUE(WriteFileAtomically(base + c.newer[0], newer_gat));
    ASSERT_TRUE(WriteFileAtomically(base + c.newer[1], newer_bmp));
    if (!c.older.empty()) {
      ASSERT_TRUE(WriteFileAtomically(base + c.older[0], older_gat));
      ASSERT_TRUE(WriteFileAtomically(base + c.older[1], older_bmp));
    }
    SheetFixture other;
    ASSERT_TRUE(Cat_Load(other.program, SheetFilesOf(base + c.chosen)));
    EXPECT_EQ(other.program.state.catalogue.Count(), c.pictures);
    EXPECT_EQ(other.program.state.CurrentFile, base);
    EXPECT_EQ(other.program.state.FileSpellings.bitmap, base + c.bitmap);

    // Maps each file to its inode. A file put in place anew gets a new inode, so comparing before
    // and after shows which files the save replaced.
    const auto inodes = [&dir] {
      std::map<std::string, ino_t> found;
      for (const std::string& name : FilesIn(dir.path())) {
        struct stat st {};
        ::stat(dir.File(name).c_str(), &st);
        found[name] = st.st_ino;
      }
      return found;
    };
    const std::map<std::string, ino_t> before = inodes();
    other.program.state.settings.Win_Back_Color = Rgb(9, 9, 9);
    // A changed setting gives the save something new to write.
    ASSERT_TRUE(Cat_Save(other.program));
    const std::map<std::string, ino_t> after = inodes();
    std::vector<std::string> replaced;
    for (const auto& [name, inode] : after) {
      if (!before.contains(name) || before.at(name) != inode) replaced.push_back(name);
    }
    // Exactly the opened catalogue and its bitmap are replaced, whatever other spellings lie
    // beside them.
    EXPECT_EQ(replaced, (std::vector<std::string>{"hero" + c.bitmap, "hero" + c.chosen})) << "replaced by the save";
    // No file is added or removed.
    EXPECT_EQ(after.size(), before.size());
    SheetFixture reopened;
    ASSERT_TRUE(Cat_Load(reopened.program, SheetFilesOf(base + c.chosen)));
    // The save went into the chosen spelling, which now opens with the new colour.
    EXPECT_EQ(reopened.program.state.settings.Win_Back_Color, Rgb(9, 9, 9));
  }
}

TEST(SavedEmptySheet, WritesFortyByteCatalogueAndAnEmptyBitmapThatOpens) {
  SheetFixture fx;
  fx.program.state.StartFolder = fx.dir.path() + "/";
  fx.program.state.CurrentFile = fx.dir.File("empty");
  fx.program.state.settings.Mask = 1;
  Sheet_Make(fx.program);
  ASSERT_TRUE(Cat_Save(fx.program));
  // A catalogue with no records is 40 bytes, and a bitmap of no pixels is 54, its headers only.
  EXPECT_EQ(Read(fx.dir.File("empty.Gat")).size(), 40u);
  EXPECT_EQ(Read(fx.dir.File("empty.Bmp")).size(), 54u);
  EXPECT_EQ(Read(fx.dir.File("empty.Msk")).size(), 54u);

  SheetFixture other;
  // A selection and a view width are set before the open. The selection must be cleared, and the
  // view width becomes the sheet width below.
  other.program.state.selection.SelectOnly(4);
  other.program.state.ViewWidth = 100;
  ASSERT_TRUE(OpenSheet(other.program, fx.dir.File("empty")));
  EXPECT_TRUE(other.program.state.selection.Empty());
  EXPECT_EQ(other.program.sheet.picMain.Height(), 0);
  EXPECT_EQ(other.program.state.catalogue.Count(), 0);

  // The stored width 0 is read as a new sheet's width: pictures added share a row again.
  EXPECT_EQ(other.program.state.settings.SheetWidth, 100);
  other.AddPicture(10, 10);
  other.AddPicture(10, 10);
  ASSERT_TRUE(Sheet_Make(other.program));
  // The second 10-pixel picture sits beside the first, at X 10 on row 0.
  EXPECT_EQ(other.program.state.catalogue[2].X, 10);
  EXPECT_EQ(other.program.state.catalogue[2].Y, 0);
}

// A program holding a sheet of its own, to check that a failed open leaves it in use.
class FailedOpen : public SavedSheet {
 protected:
  void SetUp() override {
    // The saved sheet is what each test damages. `before` is a separate program holding a
    // one-picture sheet at /previous/sheet, which must survive every failed open.
    SavedSheet::SetUp();
    ASSERT_TRUE(Cat_Save(fx.program));
    before.program.state.CurrentFile = "/previous/sheet";
    before.AddPicture(12, 12);
    Sheet_Make(before.program);
    before.program.state.Dirty = kNo;
    previous_records = before.program.state.catalogue.records();
    previous_sheet = before.program.sheet.picMain.picture();
  }
  // Checks the state and that exactly one message came after the first `seen`.
  void ExpectNothingChangedAndOneMessage(size_t seen = 0) {
    const ProgramState& st = before.program.state;
    EXPECT_EQ(st.CurrentFile, "/previous/sheet");
    EXPECT_EQ(st.catalogue.records(), previous_records);
    EXPECT_EQ(before.program.sheet.picMain.picture(), previous_sheet);
    EXPECT_EQ(before.program.sheet.picMain_Dump.picture(), previous_sheet);
    // `seen` counts the messages left by earlier failed opens in the same test.
    ASSERT_EQ(before.services.Messages().size(), seen + 1);
    EXPECT_EQ(before.services.Messages().back().style, kMsgExclamation);
    EXPECT_TRUE(before.services.Messages().back().text.ends_with("！"));
  }

  SheetFixture before{40, 0};
  std::vector<ImageRecord> previous_records;
  Image previous_sheet;
};

TEST_F(FailedOpen, ACatalogueCutAtAnyByte) {
  const std::vector<uint8_t> gat = Read(Path(".Gat"));
  // Every length from 0 up to one byte short of the whole file must fail, each with its own
  // message.
  for (size_t n = 0; n < gat.size(); ++n) {
    ASSERT_TRUE(WriteFileAtomically(Path(".Gat"), gat.data(), n));
    EXPECT_FALSE(OpenSheet(before.program, fx.program.state.CurrentFile)) << "cut at " << n;
  }
  // gat.size() failed opens gave gat.size() messages, which is one more than gat.size() - 1.
  ExpectNothingChangedAndOneMessage(gat.size() - 1);
}

TEST_F(FailedOpen, BadInputIsReportedAndChangesNothing) {
  struct Case {
    const char* name;
    std::function<void(const std::string& base)> damage;
    const char* named;  // the file the message names
  };
  const std::vector<Case> cases = {
      {"rectangles beyond the bitmap",
       [](const std::string& base) {
         CatalogueParse p = DecodeCatalogue(Read(base + ".Gat"));
         // The second record, made 500 wide, goes past the 70-pixel sheet bitmap.
         p.contents.records[1].Width = 500;
         EXPECT_TRUE(WriteFileAtomically(base + ".Gat", EncodeCatalogue(p.contents.settings, p.contents.records)));
       },
       ".Gat"},
      {"a negative position",
       [](const std::string& base) {
         CatalogueParse p = DecodeCatalogue(Read(base + ".Gat"));
         p.contents.records[0].Y = -1;
         EXPECT_TRUE(WriteFileAtomically(base + ".Gat", EncodeCatalogue(p.contents.settings, p.contents.records)));
       },
       ".Gat"},
      {"a sheet bitmap that is not a picture",
       [](const std::string& base) {
         EXPECT_TRUE(WriteFileAtomically(base + ".Bmp", std::vector<uint8_t>{'B', 'M', 0}));
       },
       ".Bmp"},
      {"a sheet bitmap that is gone", [](const std::string& base) { RemoveFile(base + ".Bmp"); }, ".Bmp"},
      {"a catalogue that is gone", [](const std::string& base) { RemoveFile(base + ".Gat"); }, ".Gat"},
      // Last: the record stays, and so no later save of the sheet goes on.
      {"a save record that would remove a file outside the set",
       [](const std::string& base) {
         const std::string notes = base + "-notes.txt";
         EXPECT_TRUE(WriteFileAtomically(notes, std::vector<uint8_t>{'n'}));
         // A hand-written save record for this sheet that names a file outside its set, so acting
         // on it could remove the notes file.
         const std::string record = "mozaret-save 2 F\n1\n1\n" + std::to_string(notes.size()) + ":" + notes +
                                    "\n0:\n" + std::to_string(notes.size() + 14) + ":" + notes + ".mz-old-AAAAAA\nend\n";
         EXPECT_TRUE(WriteFileAtomically(SaveRecordPath(base), std::vector<uint8_t>(record.begin(), record.end())));
       },
       ".mz-save"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t seen = before.services.Messages().size();
    // Saving afresh before each damage gives every case a whole set to start from.
    ASSERT_TRUE(Cat_Save(fx.program));
    c.damage(fx.program.state.CurrentFile);
    EXPECT_FALSE(OpenSheet(before.program, fx.program.state.CurrentFile));
    ExpectNothingChangedAndOneMessage(seen);
    EXPECT_NE(before.services.Messages().back().text.find(fx.program.state.CurrentFile + c.named), std::string::npos)
        << before.services.Messages().back().text;
  }
  // The notes file is untouched, and the save record is still there.
  EXPECT_TRUE(FileExists(fx.program.state.CurrentFile + "-notes.txt"));
  EXPECT_TRUE(FileExists(SaveRecordPath(fx.program.state.CurrentFile)));
}

// A sheet bitmap past the size limit is refused from its headers, before its pixels are read.
TEST_F(FailedOpen, ASheetBitmapTooLargeIsRefusedFromItsHeaders) {
  // Headers alone for an 8192 by 8193 bitmap, with no pixels after them.
  ASSERT_TRUE(WriteFileAtomically(Path(".Bmp"), test::HeadersOnlyBmp(8192, 8193)));
  EXPECT_FALSE(OpenSheet(before.program, fx.program.state.CurrentFile));
  ExpectNothingChangedAndOneMessage();
  EXPECT_EQ(before.services.Messages().back().title, "シートサイズエラー");
  EXPECT_NE(before.services.Messages().back().text.find("8192 x 8193"), std::string::npos);
}

// Runs `body` with the effective user of nobody when running as root, so that file
// permissions apply as they do to an ordinary user.
template <typename Body>
void AsOrdinaryUser(Body body) {
  // Root passes permission checks, so the refusals tested would not happen under root. The
  // effective user is set back to root afterwards.
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::seteuid(65534), 0);
  }
  body();
  if (root) {
    ASSERT_EQ(::seteuid(0), 0);
  }
}

class FailedSave : public SavedSheet {
 protected:
  // Saves all four files with the mask on and keeps their bytes. It then adds a fourth picture, so
  // the next save differs in every file.
  void SetUp() override {
    SavedSheet::SetUp();
    fx.program.state.settings.Mask = 1;
    ASSERT_TRUE(Cat_Save(fx.program));
    for (const char* ext : {".Bmp", ".Msk", ".Dsp", ".Gat"}) earlier[ext] = Read(Path(ext));
    fx.AddPicture(50, 50);  // changes every file
    Sheet_Make(fx.program);
  }
  void ExpectEarlierSaveIntactAndReported() {
    for (const auto& [ext, bytes] : earlier) EXPECT_EQ(Read(Path(ext.c_str())), bytes) << ext;
    EXPECT_EQ(fx.program.state.Dirty, kYes);
    ASSERT_EQ(fx.services.Messages().size(), 1u);
    const test::ScriptedServices::Message& m = fx.services.Messages()[0];
    EXPECT_EQ(m.title, "保存エラー");
    EXPECT_NE(m.text.find(fx.program.state.CurrentFile), std::string::npos) << m.text;
    // The four sheet files and the bitmaps of the four pictures.
    EXPECT_EQ(FilesIn(fx.dir.path()).size(), 4u + 4u) << "no temporary file is left";
  }
  std::map<std::string, std::vector<uint8_t>> earlier;
};

TEST_F(FailedSave, AFolderThatCannotBeWritten) {
  ::chmod(fx.dir.path().c_str(), 0555);
  AsOrdinaryUser([&] { EXPECT_FALSE(Cat_Save(fx.program)); });
  ::chmod(fx.dir.path().c_str(), 0755);
  // The folder is writable again before its files are read and compared.
  ExpectEarlierSaveIntactAndReported();
  EXPECT_NE(fx.services.Messages()[0].text.find("書き込みが許可されていません"), std::string::npos);
}

TEST_F(FailedSave, ADiskThatFillsUpPartWay) {
  bool saved = true;
  {
    const test::FileSizeLimit limit(4000);  // the sheet is larger, the catalogue smaller
    saved = Cat_Save(fx.program);
  }
  EXPECT_FALSE(saved);
  ExpectEarlierSaveIntactAndReported();
}

// A shared folder with the sticky bit, where the earlier files belong to someone else: the
// new files can be written beside them, but not put in their place.
TEST_F(FailedSave, EarlierFilesOfAnotherUserInASharedFolder) {
  ::chmod(fx.dir.path().c_str(), 01777);
  AsOrdinaryUser([&] { EXPECT_FALSE(Cat_Save(fx.program)); });
  ::chmod(fx.dir.path().c_str(), 0755);
  // The earlier files belong to another user only when the test runs as root.
  if (::geteuid() != 0) GTEST_SKIP() << "needs a second user";
  ExpectEarlierSaveIntactAndReported();
}

// Save and Save As put regular files in place: a FIFO (or a device) where a file of the sheet
// goes is refused before anything is written, and stays.
TEST_F(FailedSave, AFifoWhereAFileGoes) {
  ASSERT_TRUE(RemoveFile(Path(".Msk")));
  ASSERT_EQ(::mkfifo(Path(".Msk").c_str(), 0600), 0);
  EXPECT_FALSE(Cat_Save(fx.program));
  struct stat st {};
  ASSERT_EQ(::lstat(Path(".Msk").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  // The other three files keep the earlier save's bytes.
  for (const char* ext : {".Bmp", ".Dsp", ".Gat"}) EXPECT_EQ(Read(Path(ext)), earlier[ext]) << ext;
  ASSERT_EQ(fx.services.Messages().size(), 1u);
  EXPECT_NE(fx.services.Messages()[0].text.find("通常のファイルではありません"), std::string::npos);
  EXPECT_EQ(fx.program.state.Dirty, kYes);
  EXPECT_EQ(FilesIn(fx.dir.path()).size(), 4u + 4u) << "no temporary file is left";
}

// A refusal of any one call that changes the disk: a save reported failed leaves the earlier
// files, one reported done leaves the new ones once the next open has tidied up.
TEST_F(FailedSave, ARefusalAtAnyStepOfTheSave) {
  size_t failures = 0;
  // k counts the calls that change the disk, and each pass refuses the k-th one with an I/O error.
  // The loop ends on the first k past the last call, where the save must succeed.
  for (size_t k = 0;; ++k) {
    test::FaultAt refusal{k, test::kEio};
    bool saved = false;
    {
      test::DiskFaults faults(std::ref(refusal));
      saved = Cat_Save(fx.program);
    }
    if (!refusal.fired) {
      EXPECT_TRUE(saved);
      break;
    }
    // A save reported done must open in a fresh program with its four pictures.
    if (saved) {
      test::ScriptedServices services;
      Program reopened(services);
      ASSERT_TRUE(OpenSheet(reopened, fx.program.state.CurrentFile)) << "step " << k;
      EXPECT_EQ(reopened.state.catalogue.Count(), 4) << "step " << k;
    } else {
      // A failed save must leave every earlier file with its old bytes.
      ++failures;
      for (const auto& [ext, bytes] : earlier) EXPECT_EQ(Read(Path(ext.c_str())), bytes) << ext << ", step " << k;
    }
    EXPECT_EQ(FilesIn(fx.dir.path()).size(), 4u + 4u) << "step " << k;
    // Exactly one message for each failed save so far.
    EXPECT_EQ(fx.services.Messages().size(), failures) << "step " << k;
    // Restores the earlier files for the next pass; fx.program still holds the four-picture sheet.
    for (const auto& [ext, bytes] : earlier) ASSERT_TRUE(WriteFileAtomically(Path(ext.c_str()), bytes));
  }
  EXPECT_GT(failures, 8u) << "the record, four backups and four replacements at least";
}

TEST_F(FailedSave, AKillAtAnyStepOpensAsTheOldOrTheNewSheet) {
  bool committed = false;  // once the record is in place, every later kill gives the new sheet
  for (size_t k = 0;; ++k) {
    // Each pass kills the save before its k-th disk call, and the loop ends once k is past the
    // last one.
    test::FaultAt kill{k, test::kKill};
    {
      test::DiskFaults faults(std::ref(kill));
      // The result is ignored: what counts is which sheet opens afterwards.
      Cat_Save(fx.program);
    }
    if (!kill.fired) break;
    test::ScriptedServices services;
    Program reopened(services);
    ASSERT_TRUE(OpenSheet(reopened, fx.program.state.CurrentFile)) << "killed before step " << k;
    // Once four pictures have been seen, every later pass must give four; no later kill may bring
    // back the old three.
    committed = committed || reopened.state.catalogue.Count() == 4;
    EXPECT_EQ(reopened.state.catalogue.Count(), committed ? 4 : 3) << "killed before step " << k;
    EXPECT_EQ(FilesIn(fx.dir.path()).size(), 4u + 4u) << "killed before step " << k;
    for (const auto& [ext, bytes] : earlier) ASSERT_TRUE(WriteFileAtomically(Path(ext.c_str()), bytes));
  }
}

}  // namespace
}  // namespace moz
