#pragma once
// The one walk over UTF-8 text in the program, and the columns text takes on a terminal, both
// by utf8proc.

#include <cstddef>
#include <string_view>

namespace moz {

// The character at the start of non-empty `text`. Where the text is not well-formed UTF-8
// there (a stray or missing continuation byte, an overlong form, a surrogate, a value above
// U+10FFFF), `valid` is false and the step is one byte.
struct Utf8Char {
  char32_t value = 0;
  size_t length = 1;  // bytes taken
  bool valid = false;
};
Utf8Char FirstChar(std::string_view text);

// Columns `text` takes on a terminal by Unicode's width data: two for East Asian wide
// characters and emoji, none for combining and zero-width characters, one for a byte that is
// not UTF-8.
size_t DisplayWidth(std::string_view text);

}  // namespace moz
