/*
 * Checks three path helpers: Ext_Cut working on the text after the last slash, PictureNameOf
 * giving a file name without folder or extension, and FullPath making a path absolute and
 * lexically normal.
 */
#include "catalogue/file_names.h"

#include <gtest/gtest.h>

#include <filesystem>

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

TEST(FullPath, IsAbsoluteAndLexicallyNormal) {
  const std::string cwd = std::filesystem::current_path().string();
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/a/b.bmp", "/a/b.bmp"},
      {"/a//b.bmp", "/a/b.bmp"},
      {"/a/./b.bmp", "/a/b.bmp"},
      {"/a/x/../b.bmp", "/a/b.bmp"},
      {"/a/b/", "/a/b/"},
      {"/a/b/.", "/a/b/"},
      {"/a/b/..", "/a/"},
      {"/a/..b", "/a/..b"},
      {"/", "/"},
      {"b.bmp", cwd + "/b.bmp"},
      {"./b.bmp", cwd + "/b.bmp"},
  };
  // A relative path resolves against the working directory when the test runs. A trailing slash or
  // final "." ends the result in "/", and "..b" counts as a name, not a step up.
  for (const auto& [path, expected] : cases) EXPECT_EQ(FullPath(path), expected) << path;
}

}  // namespace
}  // namespace moz
