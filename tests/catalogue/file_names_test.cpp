#include "catalogue/file_names.h"

#include <gtest/gtest.h>

namespace moz {
namespace {

TEST(ExtCut, CutsAtTheLastDotAfterTheLastSlash) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/work/hero.Gat", "/work/hero"},
      {"a.b.bmp", "a.b"},
      {"/dir.d/name", "/dir.d/name.bmp"},
      {"name", ""},
      {"", ""},
      {"/work/.hidden", "/work/"},
      {"/work/hero.", "/work/hero"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(Ext_Cut(text), expected) << text;
}

TEST(PictureName, IsTheFileNameWithoutFolderAndExtension) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/home/u/絵/勇者.bmp", "勇者"},
      {"/home/u/hero 1.BMP", "hero 1"},
      {"/home/u.d/hero", ""},
      {"walk.1.bmp", "walk.1"},
  };
  for (const auto& [path, expected] : cases) EXPECT_EQ(PictureNameOf(path), expected) << path;
}

}  // namespace
}  // namespace moz
