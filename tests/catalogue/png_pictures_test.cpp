// PNG pictures in a sheet, as a user adds them beside BMP pictures.

#include <QImage>
#include <gtest/gtest.h>

#include "catalogue/catalogue_file.h"
#include "catalogue/composition.h"
#include "catalogue/editing.h"
#include "catalogue/sheet_files.h"
#include "platform/picture_file.h"
#include "platform/staged_file.h"
#include "support/sprite_fixture.h"

namespace moz {
namespace {

using test::SheetFixture;

// The colour the mask setting treats as see-through; the sheet shows it where the PNG is
// transparent.
constexpr Colour kSeeThrough = Rgb(0, 255, 0);
constexpr int kSide = 12;

// A red disc with soft edges: alpha falls from 255 at the centre to 0 at the corners.
int AlphaAt(int x, int y) {
  const double dx = x - (kSide - 1) / 2.0;
  const double dy = y - (kSide - 1) / 2.0;
  // This is the squared distance from the centre at 5.5, scaled. At (5, 5) it is 0.5, giving 255 -
  // 2.5, which is cut to 252. At the corner (0, 0) it is 60.5, giving 255 - 302.5, which is
  // clamped to 0.
  return std::clamp(static_cast<int>(255 - 40 * (dx * dx + dy * dy) / 8), 0, 255);
}

std::string WriteSoftEdgedPng(const std::string& path) {
  QImage q(kSide, kSide, QImage::Format_ARGB32);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) q.setPixel(x, y, qRgba(200, 10, 20, AlphaAt(x, y)));
  EXPECT_TRUE(q.save(QString::fromStdString(path), "PNG"));
  return path;
}

TEST(PngPictures, SoftEdgesBesideBmpsAreSeeThroughInTheSheetAndItsMask) {
  SheetFixture fx(100, Rgb(1, 2, 3));
  ProgramState& state = fx.program.state;
  state.StartFolder = fx.dir.path() + "/";
  state.CurrentFile = fx.dir.File("mixed");
  state.settings.Mask = 1;
  state.settings.Mask_Back_Color = kSeeThrough;
  const std::string png = WriteSoftEdgedPng(fx.dir.File("disc.png"));
  // The PNG goes between two BMPs 10 pixels wide, so it becomes picture 2 of the catalogue, at X
  // 10.
  fx.services.QueueOpenFiles({fx.WritePicture("a", 10, kSide, Rgb(9, 9, 9)), png,
                              fx.WritePicture("b", 10, kSide, Rgb(7, 7, 7))});
  Edit_Click(fx.program, kEditAdd);

  const Catalogue& cat = state.catalogue;
  ASSERT_EQ(cat.Count(), 3);
  EXPECT_EQ(cat[2].Name, "disc");
  EXPECT_EQ(cat[2].FileName, png);
  ASSERT_EQ((std::array{cat[2].X, cat[2].Width, cat[2].Height}), (std::array{10, kSide, kSide}));
  ASSERT_TRUE(Cat_Save(fx.program));

  const auto mask = ReadPictureFile(fx.dir.File("mixed.Msk"), 0);
  ASSERT_TRUE(std::holds_alternative<Image>(mask));
  const Image& msk = std::get<Image>(mask);
  int see_through = 0;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      // An alpha below 128 counts as see-through: the sheet shows the mask colour there and the
      // mask shows 0. Every other pixel keeps the disc's red and gets a white mask.
      const bool transparent = AlphaAt(x, y) < 128;
      see_through += transparent;
      EXPECT_EQ(fx.SheetAt(10 + x, y), transparent ? kSeeThrough : Rgb(200, 10, 20)) << x << "," << y;
      EXPECT_EQ(msk.At(10 + x, y), transparent ? 0 : 0xFFFFFF) << x << "," << y;
    }
  // Both kinds of pixel must occur, or the threshold would go untested.
  EXPECT_GT(see_through, 0);
  EXPECT_LT(see_through, kSide * kSide);
  // x 0 lies in picture a, and x 22 lies in picture b.
  EXPECT_EQ(msk.At(0, 0), 0xFFFFFF) << "the BMPs beside it stay opaque";
  EXPECT_EQ(msk.At(10 + kSide, 0), 0xFFFFFF);

  // The catalogue keeps the PNG's path as it keeps a BMP's.
  const CatalogueParse read = DecodeCatalogue(*ReadWholeFile(state.CurrentFile + ".Gat"));
  ASSERT_TRUE(read.ok);
  // The parsed records count from 0 where the catalogue counts from 1, so records[1] is the disc.
  EXPECT_EQ(read.contents.records[1].FileName, png);
}

TEST(PngPictures, ADamagedPngIsReportedAsADamagedBmpIs) {
  SheetFixture fx(100);
  QImage q(4, 4, QImage::Format_ARGB32);
  q.fill(Qt::blue);
  const std::string png = fx.dir.File("cut.png");
  ASSERT_TRUE(q.save(QString::fromStdString(png), "PNG"));
  std::vector<uint8_t> bytes = *ReadWholeFile(png);
  // Keeps only the first half of the PNG's bytes.
  bytes.resize(bytes.size() / 2);
  ASSERT_TRUE(WriteFileAtomically(png, bytes));
  const std::string bmp = fx.dir.File("cut.bmp");
  // A BMP of only five bytes, damaged in its own way.
  ASSERT_TRUE(WriteFileAtomically(bmp, std::vector<uint8_t>{'B', 'M', 1, 2, 3}));

  std::vector<std::string> messages;
  for (const std::string& path : {png, bmp}) {
    fx.services.QueueOpenFiles({path});
    Edit_Click(fx.program, kEditAdd);
    ASSERT_EQ(fx.services.Messages().size(), messages.size() + 1);
    const test::ScriptedServices::Message& m = fx.services.Messages().back();
    EXPECT_EQ(m.title, "読込エラー");
    std::string text = m.text;
    // Each file's path is replaced by one word, so the two messages compare apart from the name.
    text.replace(text.find(path), path.size(), "FILE");
    messages.push_back(text);
  }
  EXPECT_EQ(messages[0], messages[1]);
  // Neither damaged file was added.
  EXPECT_EQ(fx.program.state.catalogue.Count(), 0);
}

}  // namespace
}  // namespace moz
