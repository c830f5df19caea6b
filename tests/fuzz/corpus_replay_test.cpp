// Every input of the fuzzers' corpus, replayed through the properties the fuzzers check, so an
// input that once mattered stays covered by the ordinary test run.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "catalogue/catalogue_file.h"
#include "fuzz_checks.h"
#include "platform/bmp.h"
#include "platform/picture_file.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// MOZARET_FUZZ_CORPUS is a path fixed at build time, holding one folder per reader. Only regular
// files are taken, in whatever order the directory gives, and std::filesystem throws if the folder
// is missing.
std::vector<fs::path> CorpusFiles(const char* reader) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(fs::path(MOZARET_FUZZ_CORPUS) / reader)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  return files;
}

// Each check returns nullopt when its input keeps the fuzzer's properties and a description of the
// fault otherwise; the file path is streamed so a failure names it.
TEST(FuzzCorpus, EveryInputKeepsItsReadersProperties) {
  using Check = std::optional<std::string> (*)(const uint8_t*, size_t);
  const std::pair<const char*, Check> readers[] = {{"bmp", moz::fuzz::BmpReaderFault},
                                                   {"png", moz::fuzz::PngReaderFault},
                                                   {"catalogue", moz::fuzz::CatalogueReaderFault}};
  for (const auto& [reader, fault] : readers) {
    const auto files = CorpusFiles(reader);
    // Stops this test when a reader's folder is empty, so that a corpus not found does not pass by
    // checking nothing.
    ASSERT_FALSE(files.empty()) << reader;
    for (const fs::path& file : files) {
      const std::vector<uint8_t> bytes = ReadBytes(file);
      EXPECT_EQ(fault(bytes.data(), bytes.size()), std::nullopt) << file;
    }
  }
}

// The starting inputs are meant to reach deep into the readers: each must be accepted.
TEST(FuzzCorpus, TheStartingInputsAreAccepted) {
  for (const fs::path& file : CorpusFiles("bmp")) {
    // Files named with "found-" are skipped here: they need only keep the properties checked
    // above, not be accepted.
    if (file.filename().string().starts_with("found-")) continue;
    EXPECT_TRUE(std::holds_alternative<moz::Image>(moz::DecodeBmp(ReadBytes(file)))) << file;
  }
  for (const fs::path& file : CorpusFiles("png")) {
    if (file.filename().string().starts_with("found-")) continue;
    EXPECT_TRUE(std::holds_alternative<moz::Image>(moz::DecodePicture(ReadBytes(file), 0))) << file;
  }
  for (const fs::path& file : CorpusFiles("catalogue")) {
    if (file.filename().string().starts_with("found-")) continue;
    EXPECT_TRUE(moz::DecodeCatalogue(ReadBytes(file)).ok) << file;
  }
}

}  // namespace
