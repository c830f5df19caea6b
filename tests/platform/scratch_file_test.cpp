#include "platform/scratch_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/staged_file.h"
#include "support/temp_dir.h"

namespace moz {
namespace {

std::optional<ScratchFile::Block> AppendText(ScratchFile& file, const std::string& a, const std::string& b) {
  const void* pieces[] = {a.data(), b.data()};
  const size_t sizes[] = {a.size(), b.size()};
  return file.Append(pieces, sizes, 2);
}

std::string ReadText(const ScratchFile& file, const ScratchFile::Block& block) {
  std::string text(block.size, '\0');
  return file.Read(block, text.data()) ? text : "(unreadable)";
}

TEST(ScratchFile, BlocksReadBackAndTheFileGoesWithItsObject) {
  test::TempDir dir;
  std::string path;
  {
    ScratchFile file(dir.File("cache/deeper"));
    EXPECT_TRUE(file.path().empty()) << "nothing made before the first block";
    const auto first = AppendText(file, "one", "two");
    const auto second = AppendText(file, "three", "");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(ReadText(file, *second), "three");
    EXPECT_EQ(ReadText(file, *first), "onetwo");
    path = file.path();
    EXPECT_TRUE(std::filesystem::exists(path));
    file.Clear();
    std::string none;
    EXPECT_FALSE(file.Read(*first, none.data())) << "cleared";
  }
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(ScratchFile, LeftOverFilesOfEndedRunsAreRemovedAndLiveOnesKept) {
  test::TempDir dir;
  ScratchFile live(dir.path());
  ASSERT_TRUE(AppendText(live, "x", ""));
  const std::string crashed = dir.File("mozaret-undo-1-abcdef.tmp");
  const std::string other = dir.File("notes.tmp");
  ASSERT_TRUE(WriteFileAtomically(crashed, std::vector<uint8_t>{1, 2}));
  ASSERT_TRUE(WriteFileAtomically(other, std::vector<uint8_t>{1, 2}));
  ScratchFile::RemoveLeftOver(dir.path());
  EXPECT_FALSE(std::filesystem::exists(crashed));
  EXPECT_TRUE(std::filesystem::exists(other));
  EXPECT_TRUE(std::filesystem::exists(live.path()));
}

TEST(ScratchFile, AFolderThatCannotBeMadeTakesNoBlock) {
  test::TempDir dir;
  ASSERT_TRUE(WriteFileAtomically(dir.File("plain"), std::vector<uint8_t>{1}));
  ScratchFile file(dir.File("plain/cache"));
  EXPECT_FALSE(AppendText(file, "a", "b"));
}

}  // namespace
}  // namespace moz
