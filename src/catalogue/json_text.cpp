#include "catalogue/json_text.h"

#include <cstdint>
#include <cstdio>
#include <optional>

namespace moz {

namespace {

struct CodePoint {
  char32_t value = 0;
  size_t length = 0;  // bytes taken
};

// The character at the start of `text`, or nullopt when it is not well-formed UTF-8
// (overlong forms, surrogates and values above U+10FFFF included).
std::optional<CodePoint> DecodeUtf8(std::string_view text) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = byte(0);
  if (lead < 0x80) return CodePoint{lead, 1};
  // Lead byte patterns of two-, three- and four-byte sequences, and the smallest value each
  // may carry (anything less is an overlong form).
  struct Form {
    uint8_t mask;
    uint8_t pattern;
    size_t length;
    char32_t smallest;
  };
  static constexpr Form kForms[] = {{0xE0, 0xC0, 2, 0x80}, {0xF0, 0xE0, 3, 0x800}, {0xF8, 0xF0, 4, 0x10000}};
  const Form* form = nullptr;
  for (const Form& f : kForms) {
    if ((lead & f.mask) == f.pattern) form = &f;
  }
  if (!form) return std::nullopt;
  const size_t length = form->length;
  char32_t value = lead & static_cast<uint8_t>(~form->mask);
  if (text.size() < length) return std::nullopt;
  for (size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return std::nullopt;
    value = (value << 6) | (byte(i) & 0x3F);
  }
  if (value < form->smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
  return CodePoint{value, length};
}

void AppendEscaped(std::string& out, char32_t c) {
  switch (c) {
    case '"': out += "\\\""; return;
    case '\\': out += "\\\\"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    default: break;
  }
  char escape[7];
  std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
  out += escape;
}

bool IsWide(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF && c != 0x303F) ||
         (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
         (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

}  // namespace

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  while (!text.empty()) {
    const auto c = DecodeUtf8(text);
    if (!c) {
      out += "\\ufffd";
      text.remove_prefix(1);
      continue;
    }
    if (c->value < 0x20 || c->value == '"' || c->value == '\\') {
      AppendEscaped(out, c->value);
    } else {
      out.append(text.substr(0, c->length));
    }
    text.remove_prefix(c->length);
  }
  return out + "\"";
}

size_t DisplayWidth(std::string_view text) {
  size_t width = 0;
  while (!text.empty()) {
    const auto c = DecodeUtf8(text);
    width += c && IsWide(c->value) ? 2 : 1;
    text.remove_prefix(c ? c->length : 1);
  }
  return width;
}

}  // namespace moz
