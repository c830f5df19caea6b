/*
 * Tests the checks on a number typed into a field: NumCheckText gives a code for a text and its
 * bounds, NumCheckMessage turns a code into the message shown, and NumValue gives the whole number
 * applied. One table of texts, bounds and codes is run twice, first in the default locale and then
 * under a German numeric locale whose decimal point is a comma, so the results are shown not to
 * follow the locale.
 */
#include "catalogue/num_check.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "support/temp_dir.h"

namespace moz {
namespace {

// One row of the table. Both bounds are allowed: the rows "0" and "16777215" in 0..16777215 expect
// kNumOk.
struct CodeCase {
  const char* text;
  int32_t lower, upper;
  NumCheckCode code;
};

std::vector<CodeCase> CodeCases() {
  return {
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
      {"1E+16", 0, 16777215, kNumOutOfRange},
  };
}

void ExpectCodes() {
  for (const CodeCase& c : CodeCases()) {
    EXPECT_EQ(NumCheckText(c.text, c.lower, c.upper), c.code) << "\"" << c.text << "\" in " << c.lower << ".." << c.upper;
  }
}

const std::vector<std::pair<const char*, int32_t>> kAppliedValues = {
    {"2.5", 2}, {"3.5", 4}, {"-2.5", -2}, {"7", 7}, {"2.6", 3}};

TEST(NumCheck, CodesForTextsAndBounds) { ExpectCodes(); }

TEST(NumCheck, Messages) {
  EXPECT_EQ(NumCheckMessage(kNumEmpty, "絵の横幅", 1, 2048), "絵の横幅を指定して下さい！");
  EXPECT_EQ(NumCheckMessage(kNumNotANumber, "絵の横幅", 1, 2048), "絵の横幅は数値を指定して下さい！");
  // The bounds are quoted as given, even when the lower is above the upper.
  EXPECT_EQ(NumCheckMessage(kNumOutOfRange, "横分割数", 1, 0), "横分割数は1～0までの数値を指定して下さい！");
  EXPECT_EQ(NumCheckMessage(kNumOk, "絵の横幅", 1, 2048), "");
}

TEST(NumCheck, AppliedValuesRoundHalvesToEven) {
  for (const auto& [text, value] : kAppliedValues) EXPECT_EQ(NumValue(text), value) << text;
}

// The decimal point is "." whatever the user's locale says: the program runs under the user's
// numeric locale (Qt sets it at start-up), and German writes "2,5".
class NumCheckUnderADecimalCommaLocale : public ::testing::Test {
 protected:
  void SetUp() override {
    // Made here, so the test needs only the locale sources (Debian's "locales"), not a locale
    // generated on the machine.
    const std::string made = "localedef -i de_DE -f UTF-8 " + folder_.File("de_DE.UTF-8") + " 2>/dev/null";
    ASSERT_EQ(std::system(made.c_str()), 0) << "cannot make the de_DE.UTF-8 locale";
    // Points the C library at the folder where localedef just wrote de_DE.UTF-8, so that setlocale
    // below can find it.
    setenv("LOCPATH", folder_.path().c_str(), 1);
    ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr);
    // Confirms the comma, so that the test cannot pass just because the locale still uses a point.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
  }
  void TearDown() override {
    // Restores the point for the tests that run after this one.
    std::setlocale(LC_NUMERIC, "C");
    unsetenv("LOCPATH");
  }

  test::TempDir folder_;
};

TEST_F(NumCheckUnderADecimalCommaLocale, CodesAndValuesAreThoseOfThePoint) {
  ExpectCodes();
  for (const auto& [text, value] : kAppliedValues) EXPECT_EQ(NumValue(text), value) << text;
  // The comma that this locale writes is still not a decimal point to the check.
  EXPECT_EQ(NumCheckText("2,5", 1, 50), kNumNotANumber);
}

}  // namespace
}  // namespace moz
