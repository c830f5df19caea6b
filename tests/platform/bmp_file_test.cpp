// Reading BMP files: a large file is decoded as it is read, with the same outcome as decoding
// its bytes whole.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "platform/bmp.h"
#include "platform/little_endian.h"
#include "platform/staged_file.h"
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

TEST(ReadBmpFile, ALargeFileGivesWhatDecodingItsBytesWholeGives) {
  const std::vector<uint8_t> whole = EncodeBmp24(LargePicture(1501, 1000));  // odd width: padded rows
  ASSERT_GT(whole.size(), size_t{4} << 20);
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> change;
  };
  const Case cases[] = {
      {"bottom-up", [](std::vector<uint8_t>&) {}},
      {"top-down", [](std::vector<uint8_t>& b) { Put32(b.data() + 22, static_cast<uint32_t>(-1000)); }},
      {"without the last row's padding", [](std::vector<uint8_t>& b) { b.resize(b.size() - 1); }},
      {"cut inside the pixels", [](std::vector<uint8_t>& b) { b.resize(b.size() - 5000); }},
      {"with a damaged header", [](std::vector<uint8_t>& b) { b[28] = 7; }},
  };
  test::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bytes = whole;
    c.change(bytes);
    const std::string path = dir.File("large.bmp");
    ASSERT_TRUE(WriteFileAtomically(path, bytes));
    const BmpResult read = ReadBmpFile(path);
    const BmpResult decoded = DecodeBmp(bytes);
    EXPECT_EQ(Outcome(read), Outcome(decoded));
    if (std::holds_alternative<Image>(read) && std::holds_alternative<Image>(decoded)) {
      EXPECT_TRUE(std::get<Image>(read) == std::get<Image>(decoded));
    }
  }
}

}  // namespace
}  // namespace moz
