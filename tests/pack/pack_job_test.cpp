// A packing run against the same pictures added to a new sheet and saved through the program
// state directly, and runs that fail: nothing written, earlier outputs untouched.

#include "pack/pack_job.h"

#include <QImage>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <thread>

#include "catalogue/catalogue_file.h"
#include "catalogue/composition.h"
#include "catalogue/file_names.h"
#include "catalogue/sheet_files.h"
#include "engine/frames_json.h"
#include "engine/sheet_export.h"
#include "platform/bmp.h"
#include "platform/file_io.h"
#include "platform/headless_services.h"
#include "platform/staged_file.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace moz::pack {
namespace {

namespace fs = std::filesystem;

constexpr Colour kWhite = 0xFFFFFF;
// The four files of a saved sheet, in the spelling the comparisons use.
const char* const kExtensions[] = {".Bmp", ".Msk", ".Dsp", ".Gat"};

// A missing or unreadable file reads as empty, so two absent files compare equal.
std::vector<uint8_t> Read(const std::string& path) { return ReadWholeFile(path).value_or(std::vector<uint8_t>{}); }

std::string ReadText(const std::string& path) {
  const std::vector<uint8_t> bytes = Read(path);
  return std::string(bytes.begin(), bytes.end());
}

// A catalogue that fails to decode fails the test, but its contents are still returned so the
// caller's checks go on.
CatalogueContents ReadCatalogue(const std::string& path) {
  CatalogueParse parsed = DecodeCatalogue(Read(path));
  EXPECT_TRUE(parsed.ok) << path << ": " << parsed.reason;
  return parsed.contents;
}

// What Mozaret saves as `base` after adding `pictures` to a new sheet with `settings`.
void SaveThroughTheProgram(const SheetSettings& settings, const std::vector<std::string>& pictures,
                           const std::string& base) {
  HeadlessServices services;
  Program program(services);
  program.state.settings = settings;
  program.sheet.picMain.SetBackColor(settings.Pic_Back_Color);
  // The sheet starts at the settings' width with a height of 0; Sheet_Make places the pictures.
  program.sheet.picMain.Resize(settings.SheetWidth, 0);
  program.sheet.picMain.SetVisible(true);
  for (const std::string& path : pictures) {
    // Each path becomes a record with no size or position, marked kStateToRead and named by
    // PictureNameOf, for Sheet_Make to read and place in order.
    program.state.catalogue.records().push_back({PictureNameOf(path), path, 0, 0, 0, 0, kStateToRead});
  }
  Sheet_Make(program);
  program.state.CurrentFile = base;
  // The start folder is the base's own folder, with a trailing slash.
  program.state.StartFolder = fs::path(base).parent_path().string() + "/";
  // An ASSERT in a void helper returns from the helper only: the test is marked failed and the
  // caller goes on.
  ASSERT_TRUE(Cat_Save(program));
  // HeadlessServices keeps the messages a save would show, and a clean save leaves none.
  ASSERT_TRUE(services.messages().empty());
}

class PackRun : public ::testing::Test {
 protected:
  // Every pixel differs from its neighbours, and the top-left one is white, the default
  // transparent colour, so that the mask and display show something.
  std::string Picture(const std::string& name, int32_t w, int32_t h) {
    Image img(w, h);
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) img.Row(y)[x] = static_cast<uint32_t>(Rgb(7 * x + w, 11 * y, 3 * h));
    img.Row(0)[0] = kWhite;
    const std::string path = dir.File(name + ".bmp");
    EXPECT_TRUE(WriteFileAtomically(path, EncodeBmp24(img)));
    return path;
  }

  // A picture of one colour.
  std::string Flat(const std::string& name, int32_t w, int32_t h, Colour colour) {
    const std::string path = dir.File(name + ".bmp");
    EXPECT_TRUE(WriteFileAtomically(path, EncodeBmp24(Image(w, h, colour))));
    return path;
  }

  // Five pictures over an 80-wide sheet: rows wrap, and one is taller than its row's first.
  std::vector<std::string> FivePictures() {
    // On 80 columns a and b share the first row (70 wide), and c, d and e share the second (77
    // wide), where d and e are taller than c.
    return {Picture("a", 30, 10), Picture("b", 40, 20), Picture("c", 40, 5), Picture("d", 25, 30),
            Picture("e", 12, 40)};
  }

  PackRequest Request(const std::string& base, std::vector<std::string> pictures, SheetSettings settings) {
    PackRequest r;
    r.output = dir.File(base);
    r.pictures = std::move(pictures);
    r.settings = settings;
    return r;
  }

  PackResult Run(const PackRequest& request, const std::string& standard_input = "") {
    // The string stands for standard input, which a "-" among the lists reads.
    std::istringstream in(standard_input);
    return Pack(request, in);
  }

  test::TempDir dir;
};

TEST_F(PackRun, WritesTheSameBytesAsAddingThePicturesAndSaving) {
  struct Case {
    const char* what;
    SheetSettings settings;
  };
  const Colour kBrown = Rgb(9, 8, 7);
  // In the third case the 35 columns are narrower than b and c, which are 40 wide each.
  const Case cases[] = {
      {"own size", {.SheetWidth = 80}},
      {"own size with mask", {.SheetWidth = 80, .Mask = 1}},
      {"sheet narrower than a picture", {.SheetWidth = 35}},
      {"cells stretched, mask of the background colour",
       {.SheetWidth = 80, .Pic_Back_Color = kBrown, .Read_Syu = 1, .Size_W = 24, .Size_H = 16, .Mask = 1,
        .Mask_Back_Color = kBrown}},
      {"cells at own size, not centred",
       {.SheetWidth = 80, .Read_Syu = 1, .Size_W = 36, .Size_H = 16, .Stretch = 1, .Center = 0}},
      {"cells with proportions kept, centred, on a colour",
       {.SheetWidth = 80, .Pic_Back_Color = Rgb(0, 0, 200), .Read_Syu = 1, .Size_W = 20, .Size_H = 20,
        .Stretch = 2, .Mask = 1}},
  };
  const std::vector<std::string> pictures = FivePictures();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case reuses the names "program" and "packed", so each file is removed at the end of
    // its case.
    SaveThroughTheProgram(c.settings, pictures, dir.File("program"));
    const PackResult result = Run(Request("packed", pictures, c.settings));
    ASSERT_TRUE(result.ok) << result.errors.front();
    for (const char* ext : kExtensions) {
      // A file that one side writes and the other does not fails here, before the byte comparison,
      // where a missing file would read as empty.
      EXPECT_EQ(fs::exists(dir.File(std::string("packed") + ext)), fs::exists(dir.File(std::string("program") + ext)))
          << ext;
      EXPECT_EQ(Read(dir.File(std::string("packed") + ext)), Read(dir.File(std::string("program") + ext))) << ext;
      // Removed so that a mask left by a case with Mask set cannot match in a later case without
      // it.
      fs::remove(dir.File(std::string("packed") + ext));
      fs::remove(dir.File(std::string("program") + ext));
    }
  }
}

TEST_F(PackRun, ListsFollowTheArgumentsInOrder) {
  const std::vector<std::string> p = FivePictures();
  ASSERT_TRUE(WriteFileAtomically(dir.File("list.txt"), std::vector<uint8_t>{}));
  const std::string list = p[1] + "\r\n\n" + p[2] + "\n";  // written on Windows, with a blank line
  ASSERT_TRUE(WriteFileAtomically(dir.File("list.txt"), std::vector<uint8_t>(list.begin(), list.end())));
  // p[0] comes from the arguments, p[1] and p[2] from the list file with its CRLF and blank line,
  // and p[3] and p[4] from standard input, whose last line has no newline.
  PackRequest r = Request("out", {p[0]}, SheetSettings{.SheetWidth = 80});
  r.lists = {dir.File("list.txt"), "-"};
  ASSERT_TRUE(Run(r, p[3] + "\n" + p[4]).ok);
  std::vector<std::string> files;
  for (const ImageRecord& record : ReadCatalogue(dir.File("out.Gat")).records) files.push_back(record.FileName);
  // The catalogue's files follow the arguments first, then each list in the order given.
  EXPECT_EQ(files, p);
}

TEST_F(PackRun, AListFromANamedPipeIsReadAsAStream) {
  const std::vector<std::string> p = FivePictures();
  const std::string fifo = dir.File("list.fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Opening the pipe for writing blocks until Pack opens it to read, so the writer has its own
  // thread and is joined only after the run.
  std::thread writer([&] {
    std::ofstream out(fifo, std::ios::binary);
    for (size_t i = 1; i < p.size(); ++i) out << p[i] << "\n";
  });
  PackRequest r = Request("out", {p[0]}, SheetSettings{.SheetWidth = 80});
  r.lists = {fifo};
  const PackResult result = Run(r);
  writer.join();
  ASSERT_TRUE(result.ok) << (result.errors.empty() ? "" : result.errors.front());
  // One picture comes from the arguments and four through the pipe.
  EXPECT_EQ(ReadCatalogue(dir.File("out.Gat")).records.size(), p.size());
}

TEST_F(PackRun, ProgressCountsEveryPicturePlacedThenTheSave) {
  struct Recorder : Progress {
    // Only the last report is kept, so (5, 5) shows that the final report counted every picture.
    void PicturePlaced(int32_t placed, int32_t total) override { last = {placed, total}; }
    // Counted so the test can check that the save is reported exactly once.
    void Saving() override { ++saves; }
    std::pair<int32_t, int32_t> last;
    int saves = 0;
  } recorder;
  std::istringstream no_input;
  ASSERT_TRUE(Pack(Request("out", FivePictures(), SheetSettings{.SheetWidth = 80}), no_input, &recorder).ok);
  EXPECT_EQ(recorder.last, std::make_pair(5, 5));
  EXPECT_EQ(recorder.saves, 1);
}

TEST_F(PackRun, JsonFramesAreTheSavedRectanglesAndNameTheSavedSheet) {
  struct Case {
    std::string json;
    std::string image;  // as the JSON file refers to the sheet
  };
  // The sheet's name in the JSON is relative to the JSON file's folder, so it reads "../out.Bmp"
  // from frames/.
  const Case cases[] = {{"out.json", "out.Bmp"}, {"frames/out.json", "../out.Bmp"}};
  fs::create_directory(dir.File("frames"));
  const std::vector<std::string> pictures = FivePictures();
  for (const Case& c : cases) {
    PackRequest r = Request("out", pictures, SheetSettings{.SheetWidth = 100});  // cut to 77 wide
    r.json = dir.File(c.json);
    ASSERT_TRUE(Run(r).ok);
    const BmpResult saved = DecodeBmp(Read(dir.File("out.Bmp")));
    ASSERT_TRUE(std::holds_alternative<Image>(saved));
    // The size comes from the bitmap actually saved, 77 wide rather than the 100 asked for.
    const SheetBitmap sheet{c.image, std::get<Image>(saved).width, std::get<Image>(saved).height};
    EXPECT_EQ(ReadText(r.json), FramesJson(ReadCatalogue(dir.File("out.Gat")).records, sheet));
  }
}

// A red disc whose alpha falls from 255 at its centre to 0 at its corners.
std::string SoftEdgedPng(const std::string& path) {
  constexpr int kSide = 12;
  QImage q(kSide, kSide, QImage::Format_ARGB32);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      // Alpha is 255 - 5 d² from (5.5, 5.5), clamped to 0..255: the corner (0, 0) gives 255 -
      // 302.5, so 0, and (0, 5) gives 255 - 152.5 = 102.5, cut to 102.
      const double dx = x - 5.5, dy = y - 5.5;
      q.setPixel(x, y, qRgba(200, 10, 20, std::clamp(static_cast<int>(255 - 5 * (dx * dx + dy * dy)), 0, 255)));
    }
  EXPECT_TRUE(q.save(QString::fromStdString(path), "PNG"));
  return path;
}

Image DecodedBmp(const std::string& path) {
  BmpResult read = DecodeBmp(Read(path));
  EXPECT_TRUE(std::holds_alternative<Image>(read)) << path;
  // A failed decode fails the test and yields an empty Image.
  return std::holds_alternative<Image>(read) ? std::move(std::get<Image>(read)) : Image{};
}

// The PNG as Qt reads it, pixel by pixel against the bitmap and the mask of the same run.
TEST_F(PackRun, ThePngSheetIsTheBitmapWithAlphaZeroExactlyWhereTheMaskIsTransparent) {
  struct Case {
    const char* what;
    SheetSettings settings;
  };
  const Case cases[] = {
      {"gaps in the background colour", {.SheetWidth = 100, .Mask = 1}},
      {"cells whose gaps are the transparent colour",
       {.SheetWidth = 100, .Pic_Back_Color = Rgb(0, 255, 0), .Read_Syu = 1, .Size_W = 24, .Size_H = 16,
        .Stretch = 2, .Mask = 1, .Mask_Back_Color = Rgb(0, 255, 0)}},
  };
  fs::create_directory(dir.File("frames"));
  std::vector<std::string> pictures = FivePictures();
  // The disc goes third, among the other pictures.
  pictures.insert(pictures.begin() + 2, SoftEdgedPng(dir.File("disc.png")));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PackRequest r = Request("out", pictures, c.settings);
    r.png = dir.File("out.png");
    r.json = dir.File("frames/out.json");
    const PackResult result = Run(r);
    ASSERT_TRUE(result.ok) << result.errors.front();
    const Image bmp = DecodedBmp(dir.File("out.Bmp"));
    const Image msk = DecodedBmp(dir.File("out.Msk"));
    QImage png(QString::fromStdString(r.png), "PNG");
    ASSERT_TRUE(png.hasAlphaChannel());
    // Converted so that pixel() carries alpha whatever format Qt read the file in.
    png = png.convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(png.size(), QSize(bmp.width, bmp.height));
    int see_through = 0;
    for (int32_t y = 0; y < bmp.height; ++y)
      for (int32_t x = 0; x < bmp.width; ++x) {
        const QRgb p = png.pixel(x, y);
        // A mask pixel of 0 marks transparency, and the PNG's alpha follows the mask, so the
        // disc's partial alphas come out as 0 or 255.
        const bool transparent = msk.At(x, y) == 0;
        see_through += transparent;
        // The colour channels must equal the bitmap's even where alpha is 0.
        ASSERT_EQ(Rgb(qRed(p), qGreen(p), qBlue(p)), bmp.At(x, y)) << x << "," << y;
        ASSERT_EQ(qAlpha(p), transparent ? 0 : 255) << x << "," << y;
      }
    // Each case has some transparent pixel, so the alpha check is never vacuous.
    EXPECT_GT(see_through, 0);
    // The JSON in frames/ names the PNG one folder up, with the RGBA8888 format.
    const SheetBitmap sheet{"../out.png", bmp.width, bmp.height, "RGBA8888"};
    EXPECT_EQ(ReadText(r.json), FramesJson(ReadCatalogue(dir.File("out.Gat")).records, sheet));
  }
}

// A sheet saved in the window, written as the packing run writes the same pictures.
TEST_F(PackRun, FromASavedCatalogueWritesThePngAndFramesOfThePackingRun) {
  const SheetSettings settings{.SheetWidth = 100, .Pic_Back_Color = Rgb(9, 8, 7), .Mask_Back_Color = Rgb(9, 8, 7)};
  std::vector<std::string> pictures = FivePictures();
  pictures.push_back(SoftEdgedPng(dir.File("disc.png")));
  // The same pictures are saved through the window as "window", then packed as "out" with a PNG
  // and a JSON.
  SaveThroughTheProgram(settings, pictures, dir.File("window"));
  PackRequest r = Request("out", pictures, settings);
  r.png = dir.File("out.png");
  r.json = dir.File("out.json");
  ASSERT_TRUE(Run(r).ok);

  fs::create_directory(dir.File("again"));
  // --from reads window.Gat and writes into "again", which must end up holding exactly the PNG and
  // the JSON.
  const FromRequest from{dir.File("window.Gat"), dir.File("again/out.png"), dir.File("again/out.json")};
  const PackResult result = PackFrom(from);
  ASSERT_TRUE(result.ok) << result.errors.front();
  EXPECT_EQ(Read(from.png), Read(r.png));
  EXPECT_EQ(ReadText(from.json), ReadText(r.json));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.File("again")), fs::directory_iterator{}), 2)
      << "no staged file or commit record is left";
}

// The sheet bitmap of `base` written again by Qt as palette indexes, as another program would.
void RewriteBitmapAsIndexes(const std::string& base) {
  const Image sheet = DecodedBmp(base + ".Bmp");
  // Turns a Colour into Qt's QRgb by its three channels.
  const auto rgb_at = [&sheet](int32_t x, int32_t y) {
    const Colour c = sheet.At(x, y);
    return qRgb(RedOf(c), GreenOf(c), BlueOf(c));
  };
  // The distinct colours in scan order. Format_Indexed8 holds at most 256, so only sheets of few
  // colours can be rewritten this way.
  QList<QRgb> table;
  for (int32_t y = 0; y < sheet.height; ++y)
    for (int32_t x = 0; x < sheet.width; ++x) {
      if (!table.contains(rgb_at(x, y))) table.push_back(rgb_at(x, y));
    }
  QImage indexed(sheet.width, sheet.height, QImage::Format_Indexed8);
  indexed.setColorTable(table);
  for (int32_t y = 0; y < sheet.height; ++y)
    for (int32_t x = 0; x < sheet.width; ++x) indexed.setPixel(x, y, static_cast<uint>(table.indexOf(rgb_at(x, y))));
  ASSERT_TRUE(indexed.save(QString::fromStdString(base + ".Bmp"), "BMP"));
  // Byte 28 of a BMP is the low byte of the info header's bits per pixel, which is 24 for a
  // true-colour bitmap.
  ASSERT_NE(Read(base + ".Bmp")[28], 24) << "written as palette indexes";
}

// What the window's export writes of the sheet `catalogue` once it is open: the sheet read whole.
void ExportOpenSheet(const std::string& catalogue, const std::string& png, const std::string& json) {
  HeadlessServices services;
  Program program(services);
  ASSERT_TRUE(Cat_Load(program, SheetFilesOf(catalogue)));
  // Only the PNG and JSON paths are given; the other outputs are left empty.
  const ExportPlanResult plan = PlanExport(program, {png, json, "", "", {}});
  std::string failed;
  // std::get throws bad_variant_access unless PlanExport returned a plan.
  ASSERT_TRUE(ExportSheet(program, std::get<ExportPlan>(plan), &failed)) << failed;
}

// --from reads the rows of a sheet as it stands from its bitmap as the PNG is written, and
// writes the bytes of the export of the same sheet held whole: sheets of many colours and of
// few, with the transparent colour and without, cut to their pictures' width, and a bitmap of
// palette indexes that another program wrote.
TEST_F(PackRun, FromASheetAsItStandsWritesWhatItsExportHeldWholeWrites) {
  struct Case {
    const char* what;
    SheetSettings settings;
    bool few_colours;
    uint8_t colour_type;  // the PNG's: 3 palette indexes, 2 RGB
    bool other_writer = false;
  };
  const Colour kGrey = Rgb(128, 128, 128);
  const Case cases[] = {
      {"many colours, white transparent", {.SheetWidth = 100}, false, 2},
      {"many colours, none transparent", {.SheetWidth = 80, .Mask_Back_Color = Rgb(1, 2, 3)}, false, 2},
      {"few colours, the gaps transparent",
       {.SheetWidth = 100, .Pic_Back_Color = kGrey, .Mask_Back_Color = kGrey}, true, 3},
      {"few colours, none transparent", {.SheetWidth = 80, .Mask_Back_Color = Rgb(1, 2, 3)}, true, 3},
      {"few colours, palette indexes of another program",
       {.SheetWidth = 100, .Pic_Back_Color = kGrey, .Mask_Back_Color = kGrey}, true, 3, true},
  };
  const std::vector<std::string> many = FivePictures();
  // Three flat pictures on a grey or default background give a handful of colours and so a palette
  // PNG (type 3); the five graded pictures need RGB (type 2).
  const std::vector<std::string> few = {Flat("red", 30, 10, Rgb(200, 0, 0)), Flat("green", 40, 20, Rgb(0, 200, 0)),
                                        Flat("blue", 25, 30, Rgb(0, 0, 200))};
  fs::create_directory(dir.File("rows"));
  fs::create_directory(dir.File("whole"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SaveThroughTheProgram(c.settings, c.few_colours ? few : many, dir.File("sheet"));
    // Only the last case replaces the bitmap with Qt's indexed one.
    if (c.other_writer) RewriteBitmapAsIndexes(dir.File("sheet"));
    {
      HeadlessServices services;
      Program program(services);
      // Confirms that Cat_LoadRows takes this sheet as rows; the program is dropped when the block
      // ends.
      ASSERT_TRUE(Cat_LoadRows(program, SheetFilesOf(dir.File("sheet.Gat"))).rows) << "read as its rows";
    }
    const FromRequest from{dir.File("sheet.Gat"), dir.File("rows/s.png"), dir.File("rows/s.json")};
    const PackResult result = PackFrom(from);
    ASSERT_TRUE(result.ok) << result.errors.front();
    // The reference is the same sheet opened whole and exported by the window's path.
    ExportOpenSheet(dir.File("sheet.Gat"), dir.File("whole/s.png"), dir.File("whole/s.json"));
    const std::vector<uint8_t> png = Read(from.png);
    ASSERT_GT(png.size(), size_t{25});
    // Byte 25 of a PNG is the IHDR colour type: it follows the 8-byte signature and the chunk's
    // length, type, width, height and bit depth.
    EXPECT_EQ(png[25], c.colour_type);
    EXPECT_EQ(png, Read(dir.File("whole/s.png")));
    EXPECT_EQ(ReadText(from.json), ReadText(dir.File("whole/s.json")));
  }
  // Every case wrote s.png and s.json into rows/, and nothing else is left there.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.File("rows")), fs::directory_iterator{}), 2)
      << "no staged file or commit record is left";
}

// Pages shaped for engines: the sheet's own files stay those of a run without the options, the
// pages and their JSON go where the names say, and --from writes the same bytes from the saved
// sheet.
TEST_F(PackRun, ShapedPagesLeaveTheSheetAsItIsAndComeAgainFromTheSavedSheet) {
  std::vector<std::string> pictures = FivePictures();
  pictures.push_back(SoftEdgedPng(dir.File("disc.png")));
  const SheetSettings settings{.SheetWidth = 100};
  // A run without PNG, JSON or engine options, for the sheet's own files to be compared against.
  ASSERT_TRUE(Run(Request("plain", pictures, settings)).ok);
  PackRequest r = Request("out", pictures, settings);
  r.png = dir.File("out.png");
  r.json = dir.File("out.json");
  r.multiatlas = dir.File("atlas.json");
  r.tags_json = dir.File("tags.json");
  r.godot = dir.File("out.tres");
  r.atlas = dir.File("out.atlas");
  r.engine = EngineOptions{.padding = 2, .extrude = 1, .trim = true, .pivot = Pivot{0.5, 1}, .max_size = 64};
  // Trimming, padding and paging must not raise any warning for these pictures.
  const PackResult packed = Run(r);
  ASSERT_TRUE(packed.ok) << packed.errors.front();
  EXPECT_TRUE(packed.warnings.empty());
  // The bitmap and the catalogue records equal the plain run's, so the options shape only the
  // pages.
  EXPECT_EQ(Read(dir.File("out.Bmp")), Read(dir.File("plain.Bmp")));
  EXPECT_EQ(ReadCatalogue(dir.File("out.Gat")).records, ReadCatalogue(dir.File("plain.Gat")).records);

  // Three rows of the first four pictures pass 64 pixels: the fourth starts the second page.
  const std::vector<std::string> pages = {"out.png", "out-2.png"};
  const std::vector<std::string> jsons = {"out.json", "out-2.json"};
  EXPECT_FALSE(FileExists(dir.File("out-3.png")));
  for (const std::string& page : pages) {
    const QImage png(QString::fromStdString(dir.File(page)), "PNG");
    // Each page exists and fits within max_size.
    EXPECT_TRUE(!png.isNull() && png.width() <= 64 && png.height() <= 64) << page;
  }
  // The first page's JSON lists the second page's.
  EXPECT_NE(ReadText(r.json).find("\"related_multi_packs\": [\"out-2.json\"]"), std::string::npos);
  // d, the fourth picture, starts the second page at (3, 3), which is the padding of 2 plus the
  // extrusion of 1.
  EXPECT_NE(ReadText(dir.File("out-2.json")).find("\"d\": {\"frame\": {\"x\": 3, \"y\": 3,"), std::string::npos);
  EXPECT_NE(ReadText(dir.File("out-2.json")).find("\"image\": \"out-2.png\""), std::string::npos);

  fs::create_directory(dir.File("again"));
  // FromRequest takes the catalogue, PNG, JSON, multi-atlas, engine options, tags JSON, Godot
  // resource and text atlas, in that order.
  const FromRequest from{dir.File("out.Gat"),        dir.File("again/out.png"), dir.File("again/out.json"),
                         dir.File("again/atlas.json"), r.engine,                  dir.File("again/tags.json"),
                         dir.File("again/out.tres"),   dir.File("again/out.atlas")};
  const PackResult result = PackFrom(from);
  ASSERT_TRUE(result.ok) << result.errors.front();
  // Pages, their JSON and the tags files come two of each, with "-2" before the extension of the
  // second.
  const std::vector<std::string> files = {pages[0],    pages[1],       jsons[0],   jsons[1],   "atlas.json",
                                          "tags.json", "tags-2.json", "out.tres", "out.atlas"};
  for (const std::string& file : files) EXPECT_EQ(Read(dir.File("again/" + file)), Read(dir.File(file))) << file;
  // The count equals the list, so --from writes nothing besides these files.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.File("again")), fs::directory_iterator{}), files.size());
}

// Every file and folder under `folder`, with the bytes of each file.
std::map<std::string, std::string> Contents(const std::string& folder) {
  std::map<std::string, std::string> contents;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = entry.path().lexically_relative(folder).string();
    // A folder is recorded as a marker instead of bytes, so a folder standing where a file was
    // shows up as a change.
    contents[name] = entry.is_directory() ? "<folder>" : ReadText(entry.path().string());
  }
  return contents;
}

// A folder holding the outputs of an earlier run under the name "out", and everything a
// failing run could need.
class FailedPackRun : public PackRun {
 protected:
  void SetUp() override {
    pictures = FivePictures();
    request = Request("out", pictures, SheetSettings{.SheetWidth = 80, .Mask = 1});
    request.json = dir.File("out.json");
    request.png = dir.File("out.png");
    ASSERT_TRUE(Run(request).ok);
    // Width 60 changes the layout, so a run that got as far as writing would alter every output.
    request.settings.SheetWidth = 60;  // a run that would change every file
  }

  // The first error names `file` and gives `reason`.
  void ExpectNothingChanged(const PackResult& result, const std::string& file, const std::string& reason) {
    EXPECT_FALSE(result.ok);
    ASSERT_FALSE(result.errors.empty());
    // The caller passes the file already wrapped in single quotes, as the messages quote it.
    EXPECT_NE(result.errors.front().find(file), std::string::npos) << result.errors.front();
    // An empty reason matches any message, since find of an empty string returns 0.
    EXPECT_NE(result.errors.front().find(reason), std::string::npos) << result.errors.front();
    // Compared with `before`, which each test takes after its own changes and before the run.
    EXPECT_EQ(Contents(dir.path()), before) << "the folder is as it was, no temporary file left";
  }

  std::vector<std::string> pictures;
  PackRequest request;
  std::map<std::string, std::string> before;
};

TEST_F(FailedPackRun, BadInputOrOutputIsNamedAndNothingIsWritten) {
  struct Case {
    const char* what;
    std::function<std::string()> spoil;  // returns the file to be named
    const char* reason;
  };
  const Case cases[] = {
      {"missing picture",
       [this] { return request.pictures.emplace_back(dir.File("gone.bmp")); },
       "No such file"},
      {"not a picture",
       [this] {
         const std::string path = dir.File("text.bmp");
         const std::string text = "a text file, not a picture at all";
         EXPECT_TRUE(WriteFileAtomically(path, std::vector<uint8_t>(text.begin(), text.end())));
         // Inserted third, among valid pictures; emplace returns an iterator to the new path.
         return *request.pictures.emplace(request.pictures.begin() + 2, path);
       },
       "not a BMP file"},
      {"a folder as a picture",
       [this] {
         fs::create_directory(dir.File("pictures"));
         return request.pictures.emplace_back(dir.File("pictures"));
       },
       "is a folder"},
      {"missing list",
       [this] { return request.lists.emplace_back(dir.File("gone.txt")); },
       "cannot read the list"},
      {"output into a missing folder",
       [this] { return (request.output = dir.File("gone/out")) + ".Bmp"; },
       "No such file"},
      {"JSON into a missing folder",
       [this] { return request.json = dir.File("gone/out.json"); },
       "No such file"},
      {"PNG into a missing folder",
       [this] { return request.png = dir.File("gone/out.png"); },
       "No such file"},
      {"an output that is a picture",
       [this] { return request.png = pictures[1]; },
       "it is also read by this run"},
      {"an engine file that is a picture",
       [this] { return request.tags_json = pictures[0]; },
       "it is also read by this run"},
      {"an engine file into a missing folder",
       [this] { return request.godot = dir.File("gone/out.tres"); },
       "No such file"},
      {"an atlas that cannot name a picture",
       [this] {
         // A picture whose name holds a colon, which the text atlas cannot name.
         request.pictures.push_back(Picture("walk:1", 8, 8));
         return request.atlas = dir.File("out.atlas");
       },
       "which a text atlas cannot name"},
      {"an output that is a list",
       [this] {
         const std::string list = pictures[0] + "\n";
         EXPECT_TRUE(WriteFileAtomically(dir.File("list.txt"), std::vector<uint8_t>(list.begin(), list.end())));
         request.lists.push_back(dir.File("list.txt"));
         // The JSON output would overwrite the list that the run reads.
         return request.json = dir.File("list.txt");
       },
       "it is also read by this run"},
      {"two outputs of one file",
       [this] { return request.json = dir.File("./out.Gat"); },
       "it is also the output"},
      // The save removes every spelling of the mask and display names it does not write.
      {"the PNG where the mask of a run with a mask would go",
       [this] {
         request.settings.Mask = 1;
         // With Mask set, out.mSK differs from the mask file out.Msk only by case.
         return request.png = dir.File("out.mSK");
       },
       "it is one of the sheet's own files"},
      {"the JSON where the display of a run without a mask would go",
       [this] {
         request.settings.Mask = 0;
         // Without a mask, out.Dsp is still one of the names the save writes or removes.
         return request.json = dir.File("out.Dsp");
       },
       "it is one of the sheet's own files"},
      // Changes to the folder stay for the cases after: in the reverse order of the outputs.
      {"a link to nothing where an output goes",
       [this] {
         fs::remove(dir.File("out.png"));
         // A dangling link, whose target "nowhere" does not exist.
         fs::create_symlink(dir.File("nowhere"), dir.File("out.png"));
         return dir.File("out.png");
       },
       "it is not a regular file"},
      {"a folder where an output goes",
       [this] {
         fs::remove(dir.File("out.Dsp"));
         fs::create_directory(dir.File("out.Dsp"));
         return dir.File("out.Dsp");
       },
       "it is a folder"},
      {"a FIFO where an output goes",
       [this] {
         // A FIFO takes the mask file's place.
         fs::remove(dir.File("out.Msk"));
         ::mkfifo(dir.File("out.Msk").c_str(), 0600);
         return dir.File("out.Msk");
       },
       "it is not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The request is restored after each case; changes to the folder are kept.
    const PackRequest earlier = request;
    // The spoil runs before the snapshot, so that files it creates, such as text.bmp, are part of
    // the folder expected afterwards.
    const std::string spoilt = c.spoil();
    const std::string named = "'" + spoilt + "'";
    before = Contents(dir.path());
    ExpectNothingChanged(Run(request), named, c.reason);
    request = earlier;
  }
}

// An 8-bit bitmap of `w` by `h` whose one-colour palette its pixels, all colour 1, pass.
std::vector<uint8_t> BitmapPastItsPalette(int32_t w, int32_t h) {
  // Rows are padded to 4 bytes, so a width of 77 gives a stride of 80.
  const size_t stride = (static_cast<size_t>(w) + 3) / 4 * 4;
  // 54 bytes of headers, then a single 4-byte palette entry, all zero.
  std::vector<uint8_t> bytes(54 + 4, 0);
  PutBmpHeaders(bytes.data(), {w, h, 8, 4, static_cast<uint32_t>(stride * static_cast<size_t>(h)), 0});
  // Every pixel byte is 1, an index that the single-entry palette does not hold.
  bytes.resize(bytes.size() + stride * static_cast<size_t>(h), 1);
  return bytes;
}

TEST_F(FailedPackRun, FromACatalogueThatCannotBeReadOrIntoWhatCannotBeWrittenChangesNothing) {
  struct Case {
    const char* what;
    FromRequest from;
    std::string named;
    std::string reason;
  };
  const std::string text = "not a catalogue";
  ASSERT_TRUE(WriteFileAtomically(dir.File("text.Gat"), std::vector<uint8_t>(text.begin(), text.end())));
  // A folder named like the PNG output.
  fs::create_directory(dir.File("folder.png"));
  // The sheet's catalogue with a bitmap whose rows use a colour past its palette: found only as
  // the rows are read, while the PNG is written.
  fs::copy_file(dir.File("out.Gat"), dir.File("past.Gat"));
  // past.Bmp gets the size of the sheet's real bitmap, so only its pixels are wrong.
  const PictureSize size = std::get<PictureSize>(ReadBmpSize(dir.File("out.Bmp")));
  ASSERT_TRUE(WriteFileAtomically(dir.File("past.Bmp"), BitmapPastItsPalette(size.width, size.height)));
  const Case cases[] = {
      {"missing catalogue", {dir.File("gone.Gat"), dir.File("out.png"), ""}, dir.File("gone.Gat"), "読み込めません"},
      {"not a catalogue", {dir.File("text.Gat"), dir.File("out.png"), dir.File("out.json")}, dir.File("text.Gat"),
       "読み込めません"},
      {"PNG into a missing folder", {dir.File("out.Gat"), dir.File("gone/out.png"), dir.File("out.json")},
       dir.File("gone/out.png"), "No such file"},
      {"a folder where the PNG goes", {dir.File("out.Gat"), dir.File("folder.png"), dir.File("out.json")},
       dir.File("folder.png"), "it is a folder"},
      {"the PNG over the sheet bitmap read", {dir.File("out.Gat"), dir.File("out.Bmp"), ""}, dir.File("out.Bmp"),
       "it is also read by this run"},
      {"the JSON over the PNG", {dir.File("out.Gat"), dir.File("out.png"), dir.File("out.png")}, dir.File("out.png"),
       "it is also the output"},
      {"the JSON over the sheet's mask", {dir.File("out.Gat"), dir.File("out.png"), dir.File("out.Msk")},
       dir.File("out.Msk"), "it is one of the sheet's own files"},
      // A save of the sheet writes or removes its mask and display in whatever spelling.
      {"the PNG where the sheet's display would go", {dir.File("out.Gat"), dir.File("out.dSP"), ""},
       dir.File("out.dSP"), "it is one of the sheet's own files"},
      {"rows past the bitmap's palette", {dir.File("past.Gat"), dir.File("out.png"), dir.File("out.json")},
       dir.File("past.Gat"), "ＢＭＰ画像ファイル「" + dir.File("past.Bmp") + "」を読み込めません"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    before = Contents(dir.path());
    // The named file is quoted here as the messages quote it.
    ExpectNothingChanged(PackFrom(c.from), "'" + c.named + "'", c.reason);
  }
  // As the open command refuses it.
  HeadlessServices services;
  Program program(services);
  // Cat_Load refuses past.Gat as well.
  EXPECT_FALSE(Cat_Load(program, SheetFilesOf(dir.File("past.Gat"))));
}

TEST_F(FailedPackRun, ASaveThatFailsPartWayKeepsTheEarlierSheetAndJson) {
  // A file size limit makes writes fail part-way, as a full disk does: the JSON file is
  // smaller and is staged, the sheet is not.
  before = Contents(dir.path());
  PackResult result;
  {
    // The 4000-byte limit holds only within this block, so the checks after it run without it.
    const test::FileSizeLimit limit(4000);
    result = Run(request);
  }
  // The reason is empty, so only the file named and the unchanged folder are checked.
  ExpectNothingChanged(result, dir.File("out.Bmp"), "");
}

}  // namespace
}  // namespace moz::pack
