// Walking UTF-8 and the display width of names, against what a terminal shows.

#include "platform/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace moz {
namespace {

TEST(DisplayWidth, ColumnsByUnicodesWidthData) {
  struct Case {
    const char* text;
    size_t columns;
  };
  const Case cases[] = {
      {"", 0},
      {"hero", 4},
      {"あいう", 6},
      {"ｱｲｳ", 3},                 // half-width katakana
      {"한글", 4},
      {"e\xCC\x81", 1},           // e and a combining acute accent
      {"a\xE2\x80\x8B" "b", 2},   // a zero-width space between
      {"\xF0\x9F\x98\x80", 2},    // an emoji
      {"\xF0\xA0\x80\x8B", 2},    // a CJK ideograph beyond the first plane
      {"\xFF" "a", 2},            // a byte that is not UTF-8 takes a column
  };
  for (const Case& c : cases) EXPECT_EQ(DisplayWidth(c.text), c.columns) << c.text;
}

TEST(FirstChar, DecodesWellFormedCharactersAndStepsOverAnythingElseByteByByte) {
  struct Case {
    std::string text;
    Utf8Char first;
  };
  const Case cases[] = {
      {"a", {U'a', 1, true}},
      {"é", {U'é', 2, true}},
      {"あい", {U'あ', 3, true}},
      {"\xF0\x9F\x98\x80", {U'\U0001F600', 4, true}},
      {"\x80", {}},                    // a continuation byte first
      {"\xE3\x81", {}},                // cut short
      {"\xC0\xAF", {}},                // overlong "/"
      {"\xED\xA0\x80", {}},            // a surrogate
      {"\xF4\x90\x80\x80", {}},        // above U+10FFFF
  };
  for (const Case& c : cases) {
    const Utf8Char got = FirstChar(c.text);
    EXPECT_EQ((std::tuple{got.value, got.length, got.valid}), (std::tuple{c.first.value, c.first.length, c.first.valid}))
        << c.text;
  }
}

}  // namespace
}  // namespace moz
