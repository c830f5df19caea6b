#pragma once
// Texts in catalogue files are stored one code per character in code page 932 (Windows-31J):
// a single-byte character as its byte, a double-byte one as lead * 256 + trail taken as a
// signed 16-bit number. Texts in the program are UTF-8.

#include <cstdint>
#include <string>
#include <vector>

namespace moz {

// One code per character; a character code page 932 cannot hold, and each byte that is not
// UTF-8, becomes '?' (63).
std::vector<int32_t> EncodeCp932Codes(const std::string& utf8);

// Characters from codes by their low 16 bits; codes that name no character become '?'.
std::string DecodeCp932Codes(const std::vector<int32_t>& codes);

}  // namespace moz
