// Reading BMP files: a large file is decoded as it is read, and its rows are read as they are
// asked for, with the same outcome as decoding its bytes whole.

#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "platform/bmp.h"
#include "platform/little_endian.h"
#include "platform/staged_file.h"
#include "support/bmp_row_reading.h"
#include "support/temp_dir.h"

namespace moz {
namespace {

// A picture large enough to be read a block at a time, every pixel telling its place.
Image LargePicture(int32_t w, int32_t h) {
  Image image(w, h);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) image.Row(y)[x] = static_cast<uint32_t>(Rgb(x, y, x ^ y));
  }
  return image;
}

std::string Outcome(const BmpResult& result) {
  if (const auto* error = std::get_if<BmpError>(&result)) return "error: " + error->reason;
  const Image& image = std::get<Image>(result);
  return "picture " + std::to_string(image.width) + " x " + std::to_string(image.height);
}

// What its rows read as they are asked for give: the picture, or the reason they are refused.
std::string RowsOutcome(const BmpRowsOpened& opened) {
  if (opened.error) return "error: " + opened.error->reason;
  if (!opened.rows) return "left to be read whole";
  return "picture " + std::to_string(opened.rows->width()) + " x " + std::to_string(opened.rows->height());
}

// A large file, its rows read a block at a time, changed in each of the ways that matter.
class LargeBmpFile : public ::testing::Test {
 protected:
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> change;
  };

  // Each case's bytes, written to `path` and handed to `check`.
  void ForEachCase(const std::function<void(const std::vector<uint8_t>& bytes)>& check) {
    const std::vector<uint8_t> whole = EncodeBmp24(LargePicture(1501, 1000));  // odd width: padded rows
    ASSERT_GT(whole.size(), size_t{4} << 20);
    const Case cases[] = {
        {"bottom-up", [](std::vector<uint8_t>&) {}},
        {"top-down", [](std::vector<uint8_t>& b) { Put32(b.data() + 22, static_cast<uint32_t>(-1000)); }},
        {"without the last row's padding", [](std::vector<uint8_t>& b) { b.resize(b.size() - 1); }},
        {"cut inside the pixels", [](std::vector<uint8_t>& b) { b.resize(b.size() - 5000); }},
        {"with a damaged header", [](std::vector<uint8_t>& b) { b[28] = 7; }},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      std::vector<uint8_t> bytes = whole;
      c.change(bytes);
      ASSERT_TRUE(WriteFileAtomically(path, bytes));
      check(bytes);
    }
  }

  test::TempDir dir;
  const std::string path = dir.File("large.bmp");
};

TEST_F(LargeBmpFile, GivesWhatDecodingItsBytesWholeGives) {
  ForEachCase([this](const std::vector<uint8_t>& bytes) {
    const BmpResult read = ReadBmpFile(path);
    const BmpResult decoded = DecodeBmp(bytes);
    EXPECT_EQ(Outcome(read), Outcome(decoded));
    if (std::holds_alternative<Image>(read) && std::holds_alternative<Image>(decoded)) {
      EXPECT_TRUE(std::get<Image>(read) == std::get<Image>(decoded));
    }
  });
}

// Read by two readers at once, each a block at a time, and by one going up the picture against
// the file's order, the rows are those of the picture decoded whole.
TEST_F(LargeBmpFile, ItsRowsReadAsAskedForAreThoseOfDecodingItsBytesWhole) {
  ForEachCase([this](const std::vector<uint8_t>& bytes) {
    const BmpRowsOpened opened = OpenBmpRows(path);
    const BmpResult decoded = DecodeBmp(bytes);
    EXPECT_EQ(RowsOutcome(opened), Outcome(decoded));
    if (!opened.rows || !std::holds_alternative<Image>(decoded)) return;
    const Image& whole = std::get<Image>(decoded);
    EXPECT_TRUE(test::ReadInTwoHalves(*opened.rows) == whole);
    BmpRowFile::Reader upwards = opened.rows->NewReader();
    std::vector<uint32_t> row(static_cast<size_t>(whole.width));
    int32_t wrong_rows = 0;
    for (int32_t y = whole.height - 1; y >= 0; --y) {
      upwards.Row(y, row.data());
      wrong_rows += !std::equal(row.begin(), row.end(), whole.Row(y));
    }
    EXPECT_EQ(wrong_rows, 0);
    EXPECT_FALSE(opened.rows->failed());
  });
}

// A file cut short after its rows were opened (replaced in place while read) fails the rows.
TEST_F(LargeBmpFile, RowsOfAFileCutWhileReadFail) {
  ASSERT_TRUE(WriteFileAtomically(path, EncodeBmp24(LargePicture(1501, 1000))));
  const BmpRowsOpened opened = OpenBmpRows(path);
  ASSERT_TRUE(opened.rows) << RowsOutcome(opened);
  ASSERT_EQ(::truncate(path.c_str(), 1 << 20), 0);
  test::ReadInTwoHalves(*opened.rows);
  EXPECT_TRUE(opened.rows->failed());
}

}  // namespace
}  // namespace moz
