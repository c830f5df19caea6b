// The built mozaret-pack run as a build pipeline runs it: exit codes, what goes to which
// stream, and paths resolved against the folder it runs in.

#include <gtest/gtest.h>

#include "catalogue/catalogue_file.h"
#include "pack/pack_runner.h"
#include "platform/bmp.h"
#include "platform/file_io.h"
#include "support/address_space_limit.h"
#include "support/temp_dir.h"

namespace moz::pack {
namespace {

using test::Finished;
using test::ReadText;

class PackProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(WriteFileAtomically(dir.File("a.bmp"), EncodeBmp24(Image(30, 10, Rgb(200, 0, 0)))));
    ASSERT_TRUE(WriteFileAtomically(dir.File("b.bmp"), EncodeBmp24(Image(20, 20, Rgb(0, 200, 0)))));
  }

  // Runs mozaret-pack in the test's folder with `input` as its standard input.
  Finished Run(std::vector<std::string> args, const std::string& input = "") { return runner.Run(std::move(args), input); }

  ::moz::test::TempDir dir;
  test::PackRunner runner{dir.path()};
};

// `text` holds `part`; an empty `part` means the stream must stay empty.
void ExpectHolds(const std::string& text, const std::string& part, const std::string& line) {
  if (part.empty()) {
    EXPECT_EQ(text, "") << line;
  } else {
    EXPECT_NE(text.find(part), std::string::npos) << line << "\n" << text;
  }
}

// 700 cells of 10 x 100 on a sheet 10 wide: a sheet no reader would open again, named whole
// (70,000 high), not where the packing passed the limit.
std::vector<std::string> NarrowSheetOfManyCells() {
  std::vector<std::string> args = {"--width", "10", "--cell", "10x100", "big"};
  args.insert(args.end(), 700, "a.bmp");
  return args;
}

std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.begin(), more.begin(), more.end());
  return args;
}

// 90 cells of 1 x 100: a PNG page 9,000 pixels high, more than many WebGL renderers take.
std::vector<std::string> TallPage() {
  std::vector<std::string> args = {"-q", "--width", "1", "--cell", "1x100", "--png", "tall.png", "tall"};
  args.insert(args.end(), 90, "a.bmp");
  return args;
}

TEST_F(PackProcess, ExitCodesAndStreams) {
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    std::string out;  // part of standard output; empty: none at all
    std::string err;  // part of standard error; empty: none at all
  };
  const Case cases[] = {
      {{"out", "a.bmp", "b.bmp"}, 0, "", ""},  // no terminal, so no progress line
      {{"out", "a.bmp", "--png", "out.png"}, 0, "", ""},
      {{"--from", "out.Gat", "--png", "again.png"}, 0, "", ""},
      {{"--from", "gone.Gat", "--png", "again.png"}, 1, "", "mozaret-pack: cannot open the catalogue 'gone.Gat'"},
      {{"--from", "out.Gat"}, 2, "", "--from needs --png FILE"},
      {{"--help"}, 0, "Usage: mozaret-pack [OPTIONS] OUTPUT PICTURE...", ""},
      {{"--version"}, 0, "mozaret-pack 1.0\n", ""},
      {{"--width", "wide", "out", "a.bmp"}, 2, "", "mozaret-pack: --width: expected a whole number"},
      {{"--bogus", "out", "a.bmp"}, 2, "", "Usage: mozaret-pack"},
      {{"out"}, 2, "", "no PICTURE given"},
      {{"out", "a.bmp", "gone.bmp"}, 1, "", "mozaret-pack: cannot read the picture 'gone.bmp': No such file"},
      {{"gone/out", "a.bmp"}, 1, "", "mozaret-pack: cannot write 'gone/out.Bmp'"},
      {{"--info", "gone.Gat"}, 1, "", "cannot read the catalogue 'gone.Gat'"},
      {{"--info", "a.bmp"}, 1, "", "'a.bmp' is not a catalogue file"},
      {{"--cell", "65535x65535", "big", "a.bmp"}, 1, "", "上限"},
      {NarrowSheetOfManyCells(), 1, "", "10 x 70000 ピクセルになり、上限"},
      {{"--png", "s.png", "--padding", "65", "out", "a.bmp"}, 2, "", "mozaret-pack: --padding: expected a whole number"},
      {{"--from", "out.Gat", "--png", "s.png", "--pivot", "1,2"}, 2, "", "mozaret-pack: --pivot: expected X,Y"},
      // a.bmp is 30 x 10: 70 x 50 with 20 pixels of padding round it.
      {{"--max-size", "64", "--padding", "20", "--png", "big.png", "big", "b.bmp", "a.bmp"}, 1, "",
       "mozaret-pack: cannot lay out the PNG pages: picture 2 'a' ('" + dir.File("a.bmp") +
           "') is 70 x 50 pixels with its extrusion and padding, more than --max-size 64"},
      {TallPage(), 0, "", "mozaret-pack: warning: the page 'tall.png' is 1 x 9000 pixels, more than the 8192"},
      {With(TallPage(), {"--max-size", "8192"}), 0, "", ""},
  };
  for (const Case& c : cases) {
    const Finished run = Run(c.args);
    const std::string line = ::testing::PrintToString(c.args);
    EXPECT_EQ(run.exit_code, c.exit_code) << line << "\n" << run.err;
    ExpectHolds(run.out, c.out, line);
    ExpectHolds(run.err, c.err, line);
  }
  EXPECT_FALSE(FileExists(dir.File("big.Bmp"))) << "neither a sheet past the size limit nor pages too small";
  EXPECT_FALSE(FileExists(dir.File("big.png")));
}

TEST_F(PackProcess, RelativePathsAreKeptAsFullPathsAndInfoPrintsThem) {
  ASSERT_EQ(Run({"--list", "-", "--json", "out.json", "out", "a.bmp"}, "b.bmp\n").exit_code, 0);
  const CatalogueParse saved = DecodeCatalogue(ReadWholeFile(dir.File("out.Gat")).value());
  ASSERT_TRUE(saved.ok);
  ASSERT_EQ(saved.contents.records.size(), 2u);
  EXPECT_EQ(saved.contents.records[0].FileName, dir.File("a.bmp"));
  EXPECT_EQ(saved.contents.records[1].FileName, dir.File("b.bmp"));
  EXPECT_NE(ReadText(dir.File("out.json")).find("\"image\": \"out.Bmp\""), std::string::npos);

  EXPECT_EQ(Run({"--info", "out.Gat"}).out, "No.  Name   X  Y  Width  Height  File\n"
                                            "  1  a      0  0     30      10  " + dir.File("a.bmp") + "\n"
                                            "  2  b     30  0     20      20  " + dir.File("b.bmp") + "\n");
  EXPECT_EQ(Run({"--info", "out.Gat", "--json"}).out,
            "[\n"
            "  {\"no\": 1, \"name\": \"a\", \"x\": 0, \"y\": 0, \"width\": 30, \"height\": 10, \"file\": \"" +
                dir.File("a.bmp") + "\"},\n"
            "  {\"no\": 2, \"name\": \"b\", \"x\": 30, \"y\": 0, \"width\": 20, \"height\": 20, \"file\": \"" +
                dir.File("b.bmp") + "\"}\n"
            "]\n");
}

// A catalogue is read as far as its records go: padded to 2 GiB (sparse), it is listed and
// exported in little memory. One whose records need more memory than there is, which a sparse
// 2 GiB file can declare, gets a message, never an abort.
TEST_F(PackProcess, ACatalogueIsReadAsFarAsItsRecordsGoAndMemoryRunningOutIsAMessage) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "the address sanitizer's own mappings need the address space the limit takes away";
#endif
  ASSERT_EQ(Run({"out", "a.bmp", "b.bmp"}).exit_code, 0);
  const std::string listing = Run({"--info", "out.Gat"}).out;
  ASSERT_TRUE(WriteFileAtomically(dir.File("padded.Gat"), ReadWholeFile(dir.File("out.Gat")).value()));
  ASSERT_TRUE(WriteFileAtomically(dir.File("padded.Bmp"), ReadWholeFile(dir.File("out.Bmp")).value()));
  std::vector<uint8_t> many = EncodeCatalogue(SheetSettings{}, {});
  const uint32_t count = 100'000'000;  // of empty records, 20 bytes each
  for (int i = 0; i < 4; ++i) many[26 + i] = static_cast<uint8_t>(count >> (8 * i));
  ASSERT_TRUE(WriteFileAtomically(dir.File("many.Gat"), many));
  for (const char* name : {"padded.Gat", "many.Gat"}) ASSERT_EQ(truncate(dir.File(name).c_str(), off_t{2} << 30), 0);

  struct Case {
    std::vector<std::string> args;
    int exit_code;
    std::string out;
    std::string err;
  };
  const Case cases[] = {
      {{"--info", "padded.Gat"}, 0, listing, ""},
      {{"--from", "padded.Gat", "--png", "padded.png"}, 0, "", ""},
      {{"--info", "many.Gat"}, 1, "", "mozaret-pack: out of memory\n"},
  };
  for (const Case& c : cases) {
    const std::string line = ::testing::PrintToString(c.args);
    Finished run;
    {
      const ::moz::test::AddressSpaceLimit limit(size_t{64} << 20);  // inherited by the run
      run = Run(c.args);
    }
    EXPECT_EQ(run.exit_code, c.exit_code) << line << "\n" << run.err;
    EXPECT_EQ(run.out, c.out) << line;
    EXPECT_EQ(run.err, c.err) << line;
  }
  EXPECT_TRUE(FileExists(dir.File("padded.png")));
}

}  // namespace
}  // namespace moz::pack
