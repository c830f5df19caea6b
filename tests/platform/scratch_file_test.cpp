/*
 * Tests a scratch file that stores appended byte runs as blocks and hands back a Block for each,
 * which is later used to read that run again. AppendText appends two strings in one call and
 * returns their two blocks. ReadText reads one block into a buffer of the block's size and returns
 * a marker string when the read fails. The tests cover creating the file on the first block,
 * reading blocks in any order, Clear, removal of the file with its object, refusal of bytes
 * changed on disk, removal of files left by ended runs, and failure when the folder cannot be
 * made.
 */
#include "platform/scratch_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/file_io.h"
#include "support/temp_dir.h"

namespace moz {
namespace {

// The two texts as two blocks.
std::optional<std::array<ScratchFile::Block, 2>> AppendText(ScratchFile& file, const std::string& a, const std::string& b) {
  // Pieces and sizes are parallel arrays. Append is told there are 2 of them and writes one Block
  // per piece into blocks.data(), in the same order.
  const void* pieces[] = {a.data(), b.data()};
  const size_t sizes[] = {a.size(), b.size()};
  std::array<ScratchFile::Block, 2> blocks;
  // A failed append gives nullopt, so the tests can use ASSERT_TRUE on the result before
  // dereferencing it.
  if (!file.Append(pieces, sizes, 2, blocks.data())) return std::nullopt;
  return blocks;
}

std::string ReadText(const ScratchFile& file, const ScratchFile::Block& block) {
  // The buffer takes its length from block.size. A zero-size block, such as the empty second text,
  // reads back as "".
  std::string text(block.size, '\0');
  // "(unreadable)" differs from every text the tests write, so a failed read can never pass for
  // real content.
  return file.Read(block, text.data()) ? text : "(unreadable)";
}

TEST(ScratchFile, BlocksReadBackAndTheFileGoesWithItsObject) {
  test::TempDir dir;
  std::string path;
  {
    // The folder "cache/deeper" does not exist yet; the next check shows that nothing is created
    // until the first block is appended.
    ScratchFile file(dir.File("cache/deeper"));
    EXPECT_TRUE(file.path().empty()) << "nothing made before the first block";
    const auto first = AppendText(file, "one", "two");
    const auto second = AppendText(file, "three", "");
    ASSERT_TRUE(first && second);
    // Blocks are read in reverse order of writing, so each read must locate its block by itself
    // rather than follow the last write.
    EXPECT_EQ(ReadText(file, (*second)[0]), "three");
    EXPECT_EQ(ReadText(file, (*second)[1]), "");
    EXPECT_EQ(ReadText(file, (*first)[1]), "two");
    EXPECT_EQ(ReadText(file, (*first)[0]), "one");
    // The path is saved before the scope ends, so the file's removal by the destructor can be
    // checked afterwards.
    path = file.path();
    EXPECT_TRUE(std::filesystem::exists(path));
    file.Clear();
    EXPECT_EQ(ReadText(file, (*first)[0]), "(unreadable)") << "cleared";
  }
  // Leaving the scope destroyed the object, and with it the file on disk.
  EXPECT_FALSE(std::filesystem::exists(path));
}

// Anyone who can write the cache folder can change the file under a running program.
TEST(ScratchFile, ABlockIsReadBackOnlyAsItWasWritten) {
  // The offsets used below assume that the first block fills bytes 0 to 99 and the second fills
  // 100 to 1099, as the case names state. Byte 37 is then in the first block, byte 600 in the
  // second, and a length of 1099 cuts the last byte.
  const std::string first(100, 'a');
  const std::string second(1000, 'b');
  struct Case {
    const char* what;
    std::function<void(int fd)> damage;
    bool first_kept;
    bool second_kept;
  };
  const Case cases[] = {
      {"other bytes in the second block", [](int fd) { ASSERT_EQ(pwrite(fd, "bbbc", 4, 600), 4); }, true, false},
      {"one bit flipped in the first block", [](int fd) {
         char byte = 0;
         // A read, XOR, write sequence changes exactly one bit of byte 37 and leaves the rest of
         // the byte as it was.
         ASSERT_EQ(pread(fd, &byte, 1, 37), 1);
         byte = static_cast<char>(byte ^ 0x10);
         ASSERT_EQ(pwrite(fd, &byte, 1, 37), 1);
       }, false, true},
      {"cut inside the second block", [](int fd) { ASSERT_EQ(ftruncate(fd, 1099), 0); }, true, false},
      {"emptied", [](int fd) { ASSERT_EQ(ftruncate(fd, 0), 0); }, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    ScratchFile file(dir.path());
    const auto blocks = AppendText(file, first, second);
    ASSERT_TRUE(blocks);
    // The file is opened through its path, apart from the object, the way another process would
    // open it.
    const int fd = open(file.path().c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    c.damage(fd);
    // The descriptor is closed in every pass of the loop, so repeated cases do not leave
    // descriptors open.
    close(fd);
    // An untouched block must still read back exactly. A damaged block, or a block in a file that
    // is now empty, must read as the marker and never as altered text.
    EXPECT_EQ(ReadText(file, (*blocks)[0]), c.first_kept ? first : "(unreadable)");
    EXPECT_EQ(ReadText(file, (*blocks)[1]), c.second_kept ? second : "(unreadable)");
  }
}

TEST(ScratchFile, LeftOverFilesOfEndedRunsAreRemovedAndLiveOnesKept) {
  test::TempDir dir;
  ScratchFile live(dir.path());
  ASSERT_TRUE(AppendText(live, "x", ""));
  // Only the first name follows the pattern of the scratch files. RemoveLeftOver deletes that
  // file, leaves "notes.tmp" alone, and keeps the file of the live object.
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
  // "plain" is created as an ordinary file, so "plain/cache" can never become a folder and the
  // first append has to fail.
  ASSERT_TRUE(WriteFileAtomically(dir.File("plain"), std::vector<uint8_t>{1}));
  ScratchFile file(dir.File("plain/cache"));
  EXPECT_FALSE(AppendText(file, "a", "b"));
}

}  // namespace
}  // namespace moz
