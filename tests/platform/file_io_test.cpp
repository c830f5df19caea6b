#include "platform/file_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace moz {
namespace {

// Reading something that is no file is refused at once, naming what it is: a FIFO would
// otherwise wait for a writer for ever.
TEST(ReadWholeFile, WhatIsNoFileIsRefusedAtOnceSayingWhatItIs) {
  test::TempDir dir;
  ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
  std::filesystem::create_directory(dir.File("folder"));
  const std::pair<std::string, std::string> cases[] = {
      {dir.File("fifo"), "is a FIFO"},
      {"/dev/null", "is a device"},
      {dir.File("folder"), "is a folder"},
      {dir.File("gone"), "No such file"},
  };
  for (const auto& [path, expected] : cases) {
    std::string reason;
    EXPECT_FALSE(ReadWholeFile(path, &reason)) << path;
    EXPECT_NE(reason.find(expected), std::string::npos) << path << ": " << reason;
  }
}

}  // namespace
}  // namespace moz
