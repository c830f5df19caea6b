// Catalogue texts to code page 932 codes and back.

#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace moz {
namespace {

TEST(Cp932Codes, OneCodePerCharacterAndAQuestionMarkForWhatTheCodePageCannotHold) {
  struct Case {
    std::string text;
    std::vector<int32_t> codes;
    std::string back;
  };
  const Case cases[] = {
      {"Ab1", {65, 98, 49}, "Ab1"},
      {"ｱ", {0xB1}, "ｱ"},                                            // half-width katakana: one byte
      {"あ漢", {static_cast<int16_t>(0x82A0), static_cast<int16_t>(0x8ABF)}, "あ漢"},
      {"\xF0\x9F\x98\x80", {63}, "?"},                              // an emoji
      {"a\xE3\x81" "b", {97, 63, 63, 98}, "a??b"},                  // a character cut short
      {"\xFF", {63}, "?"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EncodeCp932Codes(c.text), c.codes) << c.text;
    EXPECT_EQ(DecodeCp932Codes(c.codes), c.back) << c.text;
  }
}

}  // namespace
}  // namespace moz
