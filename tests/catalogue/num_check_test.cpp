#include "catalogue/num_check.h"

#include <gtest/gtest.h>

namespace moz {
namespace {

TEST(NumCheck, CodesForTextsAndBounds) {
  struct Case {
    const char* text;
    int32_t lower, upper;
    NumCheckCode code;
  };
  const std::vector<Case> cases = {
      {"", 1, 50, kNumEmpty},
      {"012", 1, 50, kNumNotANumber},
      {"+5", 1, 50, kNumNotANumber},
      {"1.0", 1, 50, kNumNotANumber},
      {"1,000", 1, 5000, kNumNotANumber},
      {"1e3", 1, 5000, kNumNotANumber},
      {"12px", 1, 50, kNumNotANumber},
      {" 12", 1, 50, kNumNotANumber},
      {"12 ", 1, 50, kNumNotANumber},
      {" ", 1, 50, kNumNotANumber},
      {"abc", 1, 50, kNumNotANumber},
      {".5", 0, 50, kNumNotANumber},
      {"-0", -5, 5, kNumNotANumber},
      {"１２", 1, 50, kNumNotANumber},  // full-width digits
      {"0x10", 0, 50, kNumNotANumber},
      {"inf", 0, 50, kNumNotANumber},
      {"0", 0, 16777215, kNumOk},
      {"16777215", 0, 16777215, kNumOk},
      {"16777216", 0, 16777215, kNumOutOfRange},
      {"-1", 0, 16777215, kNumOutOfRange},
      {"2.5", 1, 50, kNumOk},
      {"0.5", 1, 50, kNumOutOfRange},
      {"-3", -5, 5, kNumOk},
      {"1", 1, 0, kNumOutOfRange},  // a lower bound above the upper refuses every number
      {"0", 1, 0, kNumOutOfRange},
      {"99999999999", 0, 16777215, kNumOutOfRange},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NumCheckText(c.text, c.lower, c.upper), c.code) << "\"" << c.text << "\" in " << c.lower << ".." << c.upper;
  }
}

TEST(NumCheck, Messages) {
  EXPECT_EQ(NumCheckMessage(kNumEmpty, "絵の横幅", 1, 2048), "絵の横幅を指定して下さい！");
  EXPECT_EQ(NumCheckMessage(kNumNotANumber, "絵の横幅", 1, 2048), "絵の横幅は数値を指定して下さい！");
  EXPECT_EQ(NumCheckMessage(kNumOutOfRange, "横分割数", 1, 0), "横分割数は1～0までの数値を指定して下さい！");
  EXPECT_EQ(NumCheckMessage(kNumOk, "絵の横幅", 1, 2048), "");
}

TEST(NumCheck, AppliedValuesRoundHalvesToEven) {
  const std::vector<std::pair<const char*, int32_t>> cases = {{"2.5", 2}, {"3.5", 4}, {"-2.5", -2}, {"7", 7}, {"2.6", 3}};
  for (const auto& [text, value] : cases) EXPECT_EQ(NumValue(text), value) << text;
}

}  // namespace
}  // namespace moz
