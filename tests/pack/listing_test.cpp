// What the packer prints about a known catalogue: the --info table and JSON.

#include <gtest/gtest.h>

#include "pack/catalogue_listing.h"

namespace moz::pack {
namespace {

// Takes the position before the size, while ImageRecord holds width and height before x and y.
ImageRecord Record(std::string name, std::string file, int32_t x, int32_t y, int32_t w, int32_t h) {
  return {std::move(name), std::move(file), w, h, x, y, kStateInSheet};
}

// Names that repeat, one empty, one Japanese, one with a quote.
const std::vector<ImageRecord> kCatalogue = {
    Record("hero", "/art/hero.bmp", 0, 0, 30, 10),
    Record("あいう", "/art/あいう.bmp", 30, 0, 40, 20),
    Record("hero", "/art/old/hero.bmp", 0, 20, 1200, 5),
    Record("", "/art/noext", 1200, 20, 8, 8),
    Record("say \"hi\"", "/art/say \"hi\".bmp", 1208, 20, 2, 2),
};

// A crafted catalogue cannot drive the terminal: control characters come out escaped.
TEST(CatalogueListing, TableEscapesControlCharactersOfNamesAndFiles) {
  const std::vector<ImageRecord> records = {{"a\x1b]0;x\x07\xc2\x9b", "c:\\p\n.bmp", 0, 0, 1, 1, kStateInSheet}};
  const std::string table = CatalogueTable(records);
  EXPECT_NE(table.find("a\\x1b]0;x\\x07\\u009b"), std::string::npos) << table;
  // The backslash is doubled and the newline becomes \x0a.
  EXPECT_NE(table.find("c:\\\\p\\x0a.bmp\n"), std::string::npos) << table;
  EXPECT_EQ(table.find('\x1b'), std::string::npos);
}

TEST(CatalogueListing, TableAlignsNumbersRightAndWideNamesByTheirColumns) {
  // Each of the three Japanese characters fills two terminal columns. The Name column is therefore
  // padded by display width to the 8 columns of `say "hi"`, and the empty name still takes its
  // column.
  EXPECT_EQ(CatalogueTable(kCatalogue),
            "No.  Name         X   Y  Width  Height  File\n"
            "  1  hero         0   0     30      10  /art/hero.bmp\n"
            "  2  あいう      30   0     40      20  /art/あいう.bmp\n"
            "  3  hero         0  20   1200       5  /art/old/hero.bmp\n"
            "  4            1200  20      8       8  /art/noext\n"
            "  5  say \"hi\"  1208  20      2       2  /art/say \"hi\".bmp\n");
}

TEST(CatalogueListing, EmptyCatalogueGivesTheHeadingAndAnEmptyArray) {
  // With no rows, each column is as wide as its heading.
  EXPECT_EQ(CatalogueTable({}), "No.  Name  X  Y  Width  Height  File\n");
  EXPECT_EQ(CatalogueJson({}), "[]\n");
}

TEST(CatalogueListing, JsonHasOneObjectPerPictureInOrder) {
  // "no" counts from 1 within the list given, so kCatalogue[4] is numbered 2; quotes in names and
  // paths are escaped with a backslash.
  EXPECT_EQ(CatalogueJson({kCatalogue[0], kCatalogue[4]}),
            "[\n"
            "  {\"no\": 1, \"name\": \"hero\", \"x\": 0, \"y\": 0, \"width\": 30, \"height\": 10, \"file\": \"/art/hero.bmp\"},\n"
            "  {\"no\": 2, \"name\": \"say \\\"hi\\\"\", \"x\": 1208, \"y\": 20, \"width\": 2, \"height\": 2, "
            "\"file\": \"/art/say \\\"hi\\\".bmp\"}\n"
            "]\n");
}

}  // namespace
}  // namespace moz::pack
