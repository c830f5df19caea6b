#pragma once
// The small part of JSON that the packer writes: strings and the display width of text.

#include <string>
#include <string_view>

namespace moz {

// `text` as a quoted JSON string. Paths are bytes on this system, so a byte that does not
// belong to valid UTF-8 becomes U+FFFD rather than making the whole document invalid.
std::string JsonString(std::string_view text);

// Columns `text` takes on a terminal: East Asian wide characters take two, so that tables of
// Japanese names line up.
size_t DisplayWidth(std::string_view text);

}  // namespace moz
