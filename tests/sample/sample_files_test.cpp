/*
 * Tests the player's file layer: building the data folder string, reading a ".Gat" catalogue with
 * Gat_Read, loading a whole set with Gat_Set_Load, and finding and drawing pictures by name with
 * Pic_Find and Pic_Draw. Input files are written with Mozaret's own encoders, directly or through
 * SampleFolder::Save. What a load leaves on its sheet and mask surfaces is compared with the
 * images decoded from the saved files. Failure cases check the returned code and that the set is
 * left empty or as it was. The last test chains two Pic_Draw passes, mask then display image, into
 * a transparent draw.
 */
#include "sample/sample_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "catalogue/catalogue_file.h"
#include "platform/bmp.h"
#include "platform/file_io.h"
#include "platform/headless_services.h"
#include "sample_fixture.h"
#include "support/address_space_limit.h"

namespace moz {
namespace {

using test::FramedPicture;
using test::kMagenta;
using test::kWhite;
using test::SampleFolder;

namespace fs = std::filesystem;

// Neither colour is magenta or white, so pictures drawn in them never pass for transparent.
constexpr Colour kRed = Rgb(200, 0, 0);
constexpr Colour kBlue = Rgb(0, 0, 200);

// A missing or undecodable file gives an empty Image, so comparisons with it fail instead of
// throwing.
Image Decoded(const std::string& path) {
  BmpResult decoded = DecodeBmp(ReadWholeFile(path).value_or(std::vector<uint8_t>{}));
  return std::holds_alternative<Image>(decoded) ? std::get<Image>(decoded) : Image();
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  // ASSERT here leaves only this helper; the failure, naming the path, still fails the test.
  ASSERT_TRUE(WriteFileAtomically(path, bytes).ok) << path;
}

// A character set of two pictures over a sheet of its transparent colour: a red one framed by
// the transparent colour and a blue one holding a white pixel, which must stay opaque unless
// white is the transparent colour.
DemoSheet TwoPictures(Colour transparent) {
  // With a one-pixel frame the 5 by 4 picture is blue at x 1 to 3, rows 1 and 2; (1, 1) is then
  // made white.
  Image blue = FramedPicture(5, 4, kBlue, transparent, 1);
  blue.Row(1)[1] = static_cast<uint32_t>(kWhite);
  return DemoSheet{{{"red", FramedPicture(6, 5, kRed, transparent, 1)}, {"blue", blue}}, 16, transparent, true, transparent};
}

// Surfaces of a character set and what a load left on them.
struct LoadedSet {
  Surface sheet, mask, scratch;
  PictureSet set;
  int code = kDone;

  // Pass full = false to load a sheet without its mask and display images, as for the background
  // set.
  void Load(const std::string& base, bool full = true) {
    HeadlessServices services;
    code = Gat_Set_Load(services, base, full, set, {sheet, &mask, &scratch});
  }
};

TEST(DataFolder, IsTheCurrentFolderWithExactlyOneSlash) {
  const std::pair<std::string, std::string> cases[] = {
      {"/home/user/work", "/home/user/work/"},
      {"/", "/"},  // the root: no second slash
      {"/a b", "/a b/"},
  };
  for (const auto& [current, expected] : cases) EXPECT_EQ(DataFolderFor(current), expected) << current;
}

TEST(GatRead, TakesNamesRectanglesAndTheTransparentColour) {
  SampleFolder folder;
  SheetSettings settings;
  settings.Mask_Back_Color = Rgb(1, 2, 3);
  // Record fields go name, file name, width, height, x, y, as the check of the second record
  // shows.
  const std::vector<ImageRecord> records = {{"歩く", "C:\\a.bmp", 7, 8, 1, 2, 0}, {"Ki", "", 3, 4, 5, 6, 0}};
  WriteBytes(folder.Base("set.Gat"), EncodeCatalogue(settings, records));
  HeadlessServices services;
  PictureSet set;
  ASSERT_EQ(Gat_Read(services, folder.Base("set"), set), kDone);
  // Catalogue indices start at 1.
  ASSERT_EQ(set.catalogue.Count(), 2);
  EXPECT_EQ(set.catalogue[1].Name, "歩く");
  EXPECT_EQ(set.catalogue[1].FileName, "C:\\a.bmp");
  const ImageRecord& ki = set.catalogue[2];
  EXPECT_EQ((std::vector<int32_t>{ki.X, ki.Y, ki.Width, ki.Height}), (std::vector<int32_t>{5, 6, 3, 4}));
  EXPECT_EQ(set.transparent, Rgb(1, 2, 3));
  // The busy depth is back to zero, so Gat_Read cleared every busy mark it set.
  EXPECT_EQ(services.busy_depth(), 0);
}

// Whatever is wrong with the catalogue file, the set keeps what it held.
TEST(GatRead, MissingOrCutShortLeavesTheSetAsItWas) {
  SheetSettings settings;
  const std::vector<uint8_t> whole = EncodeCatalogue(settings, {{"abc", "f", 1, 1, 0, 0, 0}, {"d", "", 1, 1, 1, 0, 0}});
  std::vector<uint8_t> negative_count = EncodeCatalogue(settings, {});
  // Bytes 26 to 29 hold the record count, least significant byte first; four 0xFF bytes read as
  // -1.
  std::fill(negative_count.begin() + 26, negative_count.begin() + 30, 0xFF);  // -1
  struct Case {
    const char* what;
    std::optional<std::vector<uint8_t>> bytes;  // none: no file
    int code;
  };
  const Case cases[] = {
      {"no file", std::nullopt, kNoCatalogue},
      {"empty file", std::vector<uint8_t>{}, kCatalogueDamaged},
      {"ends inside the settings", std::vector<uint8_t>(whole.begin(), whole.begin() + 20), kCatalogueDamaged},
      {"ends inside a name", std::vector<uint8_t>(whole.begin(), whole.begin() + 40), kCatalogueDamaged},
      {"ends inside the second record", std::vector<uint8_t>(whole.begin(), whole.begin() + 76), kCatalogueDamaged},
      {"ends before the transparent colour", std::vector<uint8_t>(whole.begin(), whole.end() - 6), kCatalogueDamaged},
      {"negative count", negative_count, kCatalogueDamaged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SampleFolder folder;
    // The lower-case extension is still found, so every case but the first reaches the decoding.
    if (c.bytes) WriteBytes(folder.Base("set.gat"), *c.bytes);
    HeadlessServices services;
    PictureSet set;
    // Filled in beforehand so the checks below can see whether a failed read touched them.
    set.catalogue.records().push_back({"kept", "", 1, 1, 0, 0, 0});
    set.transparent = kBlue;
    EXPECT_EQ(Gat_Read(services, folder.Base("set"), set), c.code);
    ASSERT_EQ(set.catalogue.Count(), 1);
    EXPECT_EQ(set.catalogue[1].Name, "kept");
    EXPECT_EQ(set.transparent, kBlue);
  }
}

// A catalogue is read only as far as its records go: padded to 2 GiB (sparse) it reads in a few
// MiB, and one that declares more records than memory holds is a catalogue it cannot use.
TEST(GatRead, ReadsOnlyAsFarAsTheRecordsGoInLittleMemory) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "the address sanitizer's own mappings need the address space the limit takes away";
#endif
  std::vector<uint8_t> many = EncodeCatalogue(SheetSettings{}, {});
  const uint32_t count = 100'000'000;  // of empty records, 20 bytes each
  // 100,000,000 records of 20 bytes need 2,000,000,000 bytes, which the 2 GiB padding supplies, so
  // the file is long enough and only memory can stop the read.
  for (int i = 0; i < 4; ++i) many[26 + i] = static_cast<uint8_t>(count >> (8 * i));
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    int code;
  } cases[] = {
      {"two records", EncodeCatalogue(SheetSettings{}, {{"abc", "f", 1, 1, 0, 0, 0}, {"d", "", 1, 1, 1, 0, 0}}), kDone},
      {"a hundred million records", many, kCatalogueDamaged},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SampleFolder folder;
    WriteBytes(folder.Base("set.Gat"), c.bytes);
    // Extends the file with a hole to 2 GiB (2 << 30 bytes) without writing the data.
    ASSERT_EQ(truncate(folder.Base("set.Gat").c_str(), off_t{2} << 30), 0);
    HeadlessServices services;
    PictureSet set;
    // Until the end of this iteration the process may map only 64 MiB, far less than the padded
    // file or the declared records.
    const test::AddressSpaceLimit limit(size_t{64} << 20);
    EXPECT_EQ(Gat_Read(services, folder.Base("set"), set), c.code);
    // A refused catalogue leaves the fresh set empty.
    EXPECT_EQ(set.catalogue.Count(), c.code == kDone ? 2 : 0);
  }
}

// Mozaret saves ".Msk" and ".Dsp"; without them the player computes the same images itself.
TEST(GatSetLoad, ComputesTheMaskAndDisplayImagesMozaretSaves) {
  struct Case {
    const char* what;
    Colour transparent;
    bool keep_mask;
    bool keep_display;
  };
  const Case cases[] = {
      {"neither file", kMagenta, false, false},
      {"mask file only: display from the loaded mask", kMagenta, true, false},
      {"display file only", kMagenta, false, true},
      {"white, neither file", kWhite, false, false},
      {"white, mask file only: the sheet as read", kWhite, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SampleFolder folder;
    folder.Save(TwoPictures(c.transparent), "TestChara");
    // Decoded before the removals below, so they hold what Mozaret saved.
    const Image saved_mask = Decoded(folder.Base("TestChara.Msk"));
    const Image saved_display = Decoded(folder.Base("TestChara.Dsp"));
    if (!c.keep_mask) fs::remove(folder.Base("TestChara.Msk"));
    if (!c.keep_display) fs::remove(folder.Base("TestChara.Dsp"));

    LoadedSet loaded;
    loaded.Load(folder.Base("TestChara"));
    ASSERT_EQ(loaded.code, kDone);
    EXPECT_TRUE(loaded.mask.picture() == saved_mask);
    // The sheet surface ends up holding the display image, whether read from ".Dsp" or computed.
    EXPECT_TRUE(loaded.sheet.picture() == saved_display);
    if (c.transparent == kWhite) {
      EXPECT_TRUE(loaded.sheet.picture() == Decoded(folder.Base("TestChara.Bmp")));
    }
    EXPECT_EQ(loaded.set.transparent, c.transparent);
    // Any temporary file the load used is gone again.
    EXPECT_FALSE(fs::exists(folder.Base("temp.bmp")));
  }
}

TEST(GatSetLoad, FindsTheFilesWhateverTheLetterCaseOfTheirExtensions) {
  SampleFolder folder;
  folder.Save(TwoPictures(kMagenta), "TestChara");
  const Image saved_mask = Decoded(folder.Base("TestChara.Msk"));
  const Image saved_display = Decoded(folder.Base("TestChara.Dsp"));
  // Marked, so that the test sees whether these files or computed images were used.
  const Image marked_mask(saved_mask.width, saved_mask.height, kWhite);
  const Image marked_display(saved_display.width, saved_display.height, kBlue);
  fs::remove(folder.Base("TestChara.Msk"));
  fs::remove(folder.Base("TestChara.Dsp"));
  WriteBytes(folder.Base("TestChara.MSK"), EncodeBmp24(marked_mask));
  WriteBytes(folder.Base("TestChara.dsp"), EncodeBmp24(marked_display));
  // Every extension now differs in case from the spellings Save wrote.
  fs::rename(folder.Base("TestChara.Gat"), folder.Base("TestChara.GAT"));
  fs::rename(folder.Base("TestChara.Bmp"), folder.Base("TestChara.bMp"));

  LoadedSet loaded;
  loaded.Load(folder.Base("TestChara"));
  ASSERT_EQ(loaded.code, kDone);
  EXPECT_EQ(loaded.set.catalogue.Count(), 2);
  EXPECT_TRUE(loaded.mask.picture() == marked_mask);
  EXPECT_TRUE(loaded.sheet.picture() == marked_display);
}

// Files copied from elsewhere beside a saved set: the spellings Mozaret writes are the ones read.
TEST(GatSetLoad, PrefersTheSpellingsMozaretWritesToOthers) {
  SampleFolder folder;
  folder.Save(TwoPictures(kMagenta), "TestChara");
  const Image saved_mask = Decoded(folder.Base("TestChara.Msk"));
  // Each rival would change the result: this empty catalogue would be damaged, the 1 by 1 bitmap
  // too small, and the white mask different from the saved one.
  WriteBytes(folder.Base("TestChara.gat"), {});
  WriteBytes(folder.Base("TestChara.BMP"), EncodeBmp24(Image(1, 1, kBlue)));
  WriteBytes(folder.Base("TestChara.msk"), EncodeBmp24(Image(saved_mask.width, saved_mask.height, kWhite)));

  LoadedSet loaded;
  loaded.Load(folder.Base("TestChara"));
  ASSERT_EQ(loaded.code, kDone);
  EXPECT_EQ(loaded.set.catalogue.Count(), 2);
  EXPECT_TRUE(loaded.mask.picture() == saved_mask);
}

TEST(GatSetLoad, TheBackgroundSetsMaskAndDisplayFilesAreNeverLookedAt) {
  SampleFolder folder;
  folder.Save(TwoPictures(kMagenta), "TestBack");
  const Image sheet = Decoded(folder.Base("TestBack.Bmp"));
  // Bytes that would not decode as a bitmap, so a load that read them could not succeed.
  WriteBytes(folder.Base("TestBack.Msk"), {'n', 'o', 't'});
  WriteBytes(folder.Base("TestBack.Dsp"), {'n', 'o', 't'});

  LoadedSet loaded;
  // full = false: the background set is loaded without mask or display image.
  loaded.Load(folder.Base("TestBack"), false);
  ASSERT_EQ(loaded.code, kDone);
  EXPECT_TRUE(loaded.sheet.picture() == sheet);
  // The mask surface is left untouched at zero width.
  EXPECT_EQ(loaded.mask.Width(), 0);
}

TEST(GatSetLoad, TheMaskPassesThroughTempBmpButAUsersOwnFileIsLeftAlone) {
  SampleFolder folder;
  folder.Save(TwoPictures(kMagenta), "TestChara");
  const Image saved_mask = Decoded(folder.Base("TestChara.Msk"));
  // With the ".Msk" gone, the load computes the mask itself.
  fs::remove(folder.Base("TestChara.Msk"));
  const std::vector<uint8_t> users_own = {'m', 'i', 'n', 'e'};
  WriteBytes(folder.Base("temp.bmp"), users_own);

  LoadedSet loaded;
  loaded.Load(folder.Base("TestChara"));
  ASSERT_EQ(loaded.code, kDone);
  EXPECT_TRUE(loaded.mask.picture() == saved_mask);
  // The user's four bytes are the same after the load as before it.
  EXPECT_EQ(ReadWholeFile(folder.Base("temp.bmp")), users_own);
}

TEST(GatSetLoad, ABitmapThatCannotBeLoadedIsNamedAndNothingIsTaken) {
  struct Case {
    const char* what;
    const char* file;  // removed, or made unreadable
    bool remove;
    int code;
  };
  const Case cases[] = {
      {"no sheet bitmap", "TestChara.Bmp", true, kBitmapUnreadable},
      {"damaged sheet bitmap", "TestChara.Bmp", false, kBitmapUnreadable},
      {"damaged mask", "TestChara.Msk", false, kBitmapUnreadable},
      {"damaged display image", "TestChara.Dsp", false, kBitmapUnreadable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SampleFolder folder;
    folder.Save(TwoPictures(kMagenta), "TestChara");
    const std::string path = folder.Base(c.file);
    if (c.remove) {
      fs::remove(path);
    } else {
      // A BMP signature followed by two zero bytes: too short for any header.
      WriteBytes(path, {'B', 'M', 0, 0});
    }
    LoadedSet loaded;
    loaded.Load(folder.Base("TestChara"));
    EXPECT_EQ(loaded.code, c.code);
    // Nothing is taken: the catalogue stays empty even though the ".Gat" itself was readable.
    EXPECT_EQ(loaded.set.catalogue.Count(), 0);
    // The name as asked for, in the case the catalogue's own extension suggests.
    EXPECT_EQ(fs::path(loaded.set.failed_file).stem(), "TestChara");
    if (!c.remove) {
      // For a damaged file the exact path is named; a removed one is checked by stem only.
      EXPECT_EQ(loaded.set.failed_file, path);
    }
  }
}

TEST(GatSetLoad, APictureOutsideTheSheetIsADamagedCatalogue) {
  SampleFolder folder;
  folder.Save(TwoPictures(kMagenta), "TestChara");
  SheetSettings settings;
  const int32_t huge = 0x7FFFFFF0;  // would make every copy work on sizes the file invented
  // A width of 0x7FFFFFF0 at x 0 reaches far beyond the sheet bitmap.
  WriteBytes(folder.Base("TestChara.Gat"), EncodeCatalogue(settings, {{"red", "", huge, 5, 0, 0, 0}}));
  LoadedSet loaded;
  loaded.Load(folder.Base("TestChara"));
  EXPECT_EQ(loaded.code, kCatalogueDamaged);
  EXPECT_EQ(loaded.set.catalogue.Count(), 0);
}

Catalogue Named(std::initializer_list<ImageRecord> records) {
  Catalogue catalogue;
  catalogue.records() = records;
  return catalogue;
}

TEST(PicFind, FirstExactNameWins) {
  const Catalogue catalogue = Named({{"Fow1", "", 1, 1, 0, 0, 0}, {"Ki", "", 1, 1, 1, 0, 0}, {"Ki", "", 1, 1, 2, 0, 0}});
  // The match is exact and case-sensitive: the second "Ki" is never reached, and neither a prefix,
  // another case nor the empty name matches.
  const std::pair<std::string, int32_t> cases[] = {{"Fow1", 1}, {"Ki", 2}, {"ki", -1}, {"FOW1", -1}, {"Fow", -1}, {"", -1}};
  for (const auto& [name, number] : cases) EXPECT_EQ(Pic_Find(name, catalogue), number) << name;
  EXPECT_EQ(Pic_Find("Ki", Catalogue{}), -1);
}

class PicDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    // Picture "a" is 2 by 2 at (0, 0), "b" 4 by 1 at (2, 0).
    source.Resize(6, 2);
    source.FillAll(kRed);
    // Box paints x 2 to 5 of row 0, corners included, which is picture "b".
    source.Box(2, 0, 5, 0, kBlue, true);
    source.Snapshot();
    target.Resize(10, 10);
    target.FillAll(kWhite);
    target.Snapshot();
  }

  Surface source;
  Surface target;
  const Catalogue catalogue = Named({{"a", "", 2, 2, 0, 0, 0}, {"b", "", 4, 1, 2, 0, 0}});
};

TEST_F(PicDraw, ZeroSizeBecomesThePicturesOwnAndIsKeptForLaterPictures) {
  int32_t w = 0;
  int32_t h = 0;
  ASSERT_EQ(Pic_Draw(source, catalogue, "a", 1, 1, w, h, SRCCOPY, target), kDone);
  EXPECT_EQ(w, 2);
  EXPECT_EQ(h, 2);
  // Drawn at (1, 1), the 2 by 2 covers (1, 1) to (2, 2), so (3, 3) stays white.
  EXPECT_EQ(target.picture().At(2, 2), kRed);  // the drawn result is the picture
  EXPECT_EQ(target.picture().At(3, 3), kWhite);
  // "b" (4 by 1) is stretched to the kept 2 by 2.
  ASSERT_EQ(Pic_Draw(source, catalogue, "b", 5, 5, w, h, SRCCOPY, target), kDone);
  // At (5, 5) with the kept 2 by 2, b covers (5, 5) to (6, 6): its one blue row is stretched over
  // both rows, and (7, 5) and (5, 7) lie outside.
  EXPECT_EQ((std::vector<Colour>{target.Point(5, 5), target.Point(6, 6), target.Point(7, 5), target.Point(5, 7)}),
            (std::vector<Colour>{kBlue, kBlue, kWhite, kWhite}));
}

TEST_F(PicDraw, AMissingNameDrawsNothingAndKeepsTheSize) {
  int32_t w = 0;
  int32_t h = 0;
  // Names are case-sensitive, so "A" is not "a".
  EXPECT_EQ(Pic_Draw(source, catalogue, "A", 0, 0, w, h, SRCCOPY, target), kNoSuchPicture);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  EXPECT_TRUE(target.image() == Image(10, 10, kWhite));
}

// The mask technique with the images a load leaves: the transparent colour never shows, every
// other pixel does, white included.
TEST(TransparentDrawing, OrWithTheMaskThenAndWithTheDisplayImage) {
  SampleFolder folder;
  folder.Save(TwoPictures(kMagenta), "TestChara");
  // Both removed so the mask and display image used below are the ones the load computes.
  fs::remove(folder.Base("TestChara.Msk"));
  fs::remove(folder.Base("TestChara.Dsp"));
  LoadedSet loaded;
  loaded.Load(folder.Base("TestChara"));
  ASSERT_EQ(loaded.code, kDone);
  const Colour ground = Rgb(90, 160, 70);
  Surface scene;
  scene.Resize(12, 12);
  scene.FillAll(ground);
  for (const char* name : {"red", "blue"}) {
    int32_t w = 0;
    int32_t h = 0;
    const Catalogue& catalogue = loaded.set.catalogue;
    // Drawing the mask with OR and then the display image with AND, at the same place and size, is
    // the two-pass transparent draw.
    ASSERT_EQ(Pic_Draw(loaded.mask, catalogue, name, 3, 3, w, h, SRCPAINT, scene), kDone);
    ASSERT_EQ(Pic_Draw(loaded.sheet, catalogue, name, 3, 3, w, h, SRCAND, scene), kDone);
  }
  EXPECT_EQ(scene.Point(3, 3), ground);  // the frame of "blue" (and of "red" beneath it)
  EXPECT_EQ(scene.Point(4, 4), kWhite);  // blue's white pixel
  // Blue's frame is one pixel, so (5, 5) is its pixel (2, 2), inside the blue.
  EXPECT_EQ(scene.Point(5, 5), kBlue);
  // (7, 4) is blue's right frame column (x 4), so red's pixel (4, 1) shows through.
  EXPECT_EQ(scene.Point(7, 4), kRed);    // red shows beside the smaller blue
  EXPECT_EQ(scene.Point(8, 4), ground);  // red's frame
}

}  // namespace
}  // namespace moz
