/*
 * Checks that DropOfPaths puts each existing file whose name ends in .gat, in any letter case,
 * among the catalogues and every other existing file, even one named just gat, among the pictures,
 * keeping the drop's order in both lists, sets folders when a directory is dropped and leaves out
 * a path that does not exist.
 */
#include "catalogue/drop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/staged_file.h"
#include "support/temp_dir.h"

namespace moz {
namespace {

TEST(DropOfPaths, SortsCataloguesInAnyLetterCaseFromPictures) {
  test::TempDir dir;
  for (const char* name : {"a.Gat", "b.GAT", "c.gat", "p.bmp", "q.png", "gat"}) {
    ASSERT_TRUE(WriteFileAtomically(dir.File(name), {1}));
  }
  const Drop drop = DropOfPaths({dir.File("p.bmp"), dir.File("a.Gat"), dir.path(), dir.File("b.GAT"), dir.File("missing.Gat"),
                                 dir.File("q.png"), dir.File("c.gat"), dir.File("gat")});
  EXPECT_EQ(drop.catalogues, (std::vector<std::string>{dir.File("a.Gat"), dir.File("b.GAT"), dir.File("c.gat")}));
  EXPECT_EQ(drop.pictures, (std::vector<std::string>{dir.File("p.bmp"), dir.File("q.png"), dir.File("gat")}));
  EXPECT_TRUE(drop.folders);
}

}  // namespace
}  // namespace moz
