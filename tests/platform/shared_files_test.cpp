/*
 * Tests how shared data files are found. FirstFolderHolding takes folders in order of preference
 * and a test for each folder, and returns the first folder that passes; when none passes it
 * returns the first folder, so a missing file can be reported at the start folder. FindDataFile
 * looks for a name in the start folder and beside the running program.
 */
#include "platform/shared_files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/file_io.h"
#include "support/temp_dir.h"

namespace moz {
namespace {

TEST(SharedFiles, AreTakenFromTheFirstFolderHoldingThem) {
  struct Case {
    const char* what;
    std::vector<std::string> folders;
    std::string found;
  };
  // The test answers from the folder's prefix alone, so no disk is touched.
  const auto holds = [](const std::string& folder) { return folder.starts_with("has"); };
  const Case cases[] = {
      {"the start folder", {"has/start/", "has/bin/", "has/share/"}, "has/start/"},
      {"beside the program", {"start/", "has/bin/", "has/share/"}, "has/bin/"},
      {"installed", {"start/", "bin/", "has/share/"}, "has/share/"},
      {"nowhere: the start folder, to be reported", {"start/", "bin/", "share/"}, "start/"},
      {"the program's path unknown", {"start/", "", ""}, "start/"},
  };
  // In the last case the empty entries, which stand for an unknown program path, fail the test, so
  // the first folder is returned.
  for (const Case& c : cases) EXPECT_EQ(FirstFolderHolding(c.folders, holds), c.found) << c.what;
}

// A build started from another folder finds what lies beside it, as the help beside Mozaret.
TEST(SharedFiles, AFileBesideTheProgramIsFoundFromAnyStartFolder) {
  test::TempDir start;
  // On Linux, /proc/self/exe links to the running test binary, so its own file name is known to
  // lie beside the program.
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe");
  const std::string name = program.filename().string();
  EXPECT_EQ(FindDataFile(start.path() + "/", name), program.string());
  // A name found nowhere resolves to that name under the start folder.
  EXPECT_EQ(FindDataFile(start.path() + "/", "no such file"), start.File("no such file"));
}

}  // namespace
}  // namespace moz
