#include "platform/staged_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "support/disk_faults.h"
#include "support/temp_dir.h"

namespace moz {
namespace {

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Every file of `folder` by name, with its content.
std::map<std::string, std::string> FilesIn(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const auto bytes = ReadWholeFile(entry.path().string());
    files[entry.path().filename().string()] = bytes ? std::string(bytes->begin(), bytes->end()) : "<unreadable>";
  }
  return files;
}

// Whichever step of replacing a file the disk refuses, the earlier file stays whole and nothing
// is left beside it; once no step is refused, the new bytes are in place.
TEST(WriteFileAtomically, ARefusalAtAnyStepLeavesTheEarlierFileAndNothingBesideIt) {
  for (size_t k = 0;; ++k) {
    SCOPED_TRACE("step " + std::to_string(k));
    test::TempDir dir;
    ASSERT_TRUE(WriteFileAtomically(dir.File("frame.bmp"), Bytes("earlier")));
    test::FaultAt refusal{k, test::kEio};
    IoResult written;
    {
      test::DiskFaults faults(std::ref(refusal));
      written = WriteFileAtomically(dir.File("frame.bmp"), Bytes("new"));
    }
    if (!refusal.fired) {
      EXPECT_TRUE(written);
      EXPECT_EQ(FilesIn(dir.path()), (std::map<std::string, std::string>{{"frame.bmp", "new"}}));
      EXPECT_GE(k, 4u) << "created, written, synced and renamed, each through the disk's steps";
      break;
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(written.error, EIO);
    EXPECT_EQ(FilesIn(dir.path()), (std::map<std::string, std::string>{{"frame.bmp", "earlier"}}));
  }
}

}  // namespace
}  // namespace moz
