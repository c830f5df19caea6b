#pragma once
// The small part of JSON that the packer writes: strings.

#include <string>
#include <string_view>

namespace moz {

// `text` as a quoted JSON string. Paths are bytes on this system, so a byte that does not
// belong to valid UTF-8 becomes U+FFFD rather than making the whole document invalid.
std::string JsonString(std::string_view text);

}  // namespace moz
