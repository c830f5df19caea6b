/*
 * Converts between UTF-8 text and per-character code page 932 codes. ASCII passes straight
 * through, and every other character goes through iconv using one of two process-wide Converter
 * objects made on first use. A character that fails to convert, or that gives more than two bytes,
 * becomes '?'. Decoding works from the low 16 bits of each code.
 */
#include "platform/codepage.h"

#include <iconv.h>

#include <cerrno>
#include <string_view>

#include "platform/utf8.h"

namespace moz {

namespace {

constexpr char kQuestion = '?';

// One conversion descriptor per direction for the life of the program.
class Converter {
 public:
  // iconv_open returns (iconv_t)-1 on failure; that value is kept, and Convert then always returns
  // false.
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts all of `in`; false (with `out` unspecified) when any of it cannot be converted.
  bool Convert(const std::string& in, std::string& out) {
    out.clear();
    if (cd_ == reinterpret_cast<iconv_t>(-1)) return false;
    // Resets any shift state left by an earlier conversion on this descriptor.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char buffer[64];
    char* src = const_cast<char*>(in.data());
    size_t src_left = in.size();
    while (src_left > 0) {
      char* dst = buffer;
      size_t dst_left = sizeof buffer;
      const size_t r = iconv(cd_, &src, &src_left, &dst, &dst_left);
      out.append(buffer, static_cast<size_t>(dst - buffer));
      // E2BIG only means the 64-byte buffer filled, so the bytes made are appended and the loop
      // goes on with the rest of the input. Any other error, such as an unconvertible sequence,
      // ends the conversion.
      if (r == static_cast<size_t>(-1) && errno != E2BIG) return false;
    }
    char* dst = buffer;
    size_t dst_left = sizeof buffer;
    // A call with no input flushes any closing shift sequence the target encoding needs.
    if (iconv(cd_, nullptr, nullptr, &dst, &dst_left) == static_cast<size_t>(-1)) return false;
    out.append(buffer, static_cast<size_t>(dst - buffer));
    return true;
  }

 private:
  iconv_t cd_;
};

Converter& ToCp932() {
  static Converter c("CP932", "UTF-8");
  return c;
}

Converter& FromCp932() {
  static Converter c("UTF-8", "CP932");
  return c;
}

int32_t CodeOfCharacter(const std::string& character) {
  std::string bytes;
  if (!ToCp932().Convert(character, bytes)) return kQuestion;
  if (bytes.size() == 1) return static_cast<unsigned char>(bytes[0]);
  if (bytes.size() == 2) {
    const auto lead = static_cast<unsigned char>(bytes[0]);
    const auto trail = static_cast<unsigned char>(bytes[1]);
    // Lead 0x88 and trail 0x9F give 0x889F, which is 34975, and that taken as a signed 16-bit
    // number is -30561.
    return static_cast<int16_t>(static_cast<uint16_t>(lead << 8 | trail));
  }
  return kQuestion;
}

std::string CharacterOfCode(int32_t code) {
  // Undoes the sign: -30561 masked to its low 16 bits is 0x889F again, giving bytes 0x88 and 0x9F.
  const uint32_t low = static_cast<uint32_t>(code) & 0xFFFF;
  if (low < 0x80) return std::string(1, static_cast<char>(low));
  std::string bytes;
  if (low <= 0xFF) {
    bytes.push_back(static_cast<char>(low));
  } else {
    bytes.push_back(static_cast<char>(low >> 8));
    bytes.push_back(static_cast<char>(low & 0xFF));
  }
  std::string utf8;
  // An empty result also counts as no character.
  if (!FromCp932().Convert(bytes, utf8) || utf8.empty()) return std::string(1, kQuestion);
  return utf8;
}

}  // namespace

std::vector<int32_t> EncodeCp932Codes(const std::string& utf8) {
  std::vector<int32_t> codes;
  // There is at most one code per byte of input.
  codes.reserve(utf8.size());
  for (std::string_view rest = utf8; !rest.empty();) {
    const Utf8Char c = FirstChar(rest);
    if (!c.valid) {
      codes.push_back(kQuestion);
    } else if (c.value < 0x80) {  // ASCII is the same in code page 932
      codes.push_back(static_cast<int32_t>(c.value));
    } else {
      codes.push_back(CodeOfCharacter(std::string(rest.substr(0, c.length))));
    }
    // The loop advances by c.length, so it ends only if FirstChar reports a length above zero,
    // invalid bytes included.
    rest.remove_prefix(c.length);
  }
  return codes;
}

std::string DecodeCp932Codes(const std::vector<int32_t>& codes) {
  std::string text;
  text.reserve(codes.size());
  for (int32_t code : codes) text += CharacterOfCode(code);
  return text;
}

}  // namespace moz
