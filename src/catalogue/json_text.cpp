#include "catalogue/json_text.h"

#include <cstdio>

#include "platform/utf8.h"

namespace moz {

namespace {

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

}  // namespace

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  while (!text.empty()) {
    const Utf8Char c = FirstChar(text);
    if (!c.valid) {
      out += "\\ufffd";
    } else if (c.value < 0x20 || c.value == '"' || c.value == '\\') {
      AppendEscaped(out, c.value);
    } else {
      out.append(text.substr(0, c.length));
    }
    text.remove_prefix(c.length);
  }
  return out + "\"";
}

}  // namespace moz
