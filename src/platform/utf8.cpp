/*
 * Decodes UTF-8 one character at a time through utf8proc; DisplayWidth walks a string with that
 * decoder and sums utf8proc's column width for each character.
 */
#include "platform/utf8.h"

#include <utf8proc.h>

namespace moz {

Utf8Char FirstChar(std::string_view text) {
  utf8proc_int32_t value = -1;
  const utf8proc_ssize_t length = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data()),
                                                   static_cast<utf8proc_ssize_t>(text.size()), &value);
  // A length of zero or less is utf8proc's error, so the default Utf8Char is returned and
  // DisplayWidth steps one byte.
  if (length <= 0 || value < 0) return {};
  return {static_cast<char32_t>(value), static_cast<size_t>(length), true};
}

size_t DisplayWidth(std::string_view text) {
  size_t width = 0;
  while (!text.empty()) {
    const Utf8Char c = FirstChar(text);
    width += c.valid ? static_cast<size_t>(utf8proc_charwidth(static_cast<utf8proc_int32_t>(c.value))) : 1;
    text.remove_prefix(c.length);
  }
  return width;
}

}  // namespace moz
