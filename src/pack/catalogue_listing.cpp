/*
 * Formats a catalogue's records in two ways: as a text table whose column widths come from a first
 * pass over every record, and as a JSON array whose strings go through JsonString. Both number the
 * pictures from 1 in record order. In the table, names and file names pass through Printable, and
 * names are measured in that escaped form.
 */
#include "pack/catalogue_listing.h"

#include <algorithm>
#include <array>

#include "catalogue/json_text.h"
#include "platform/utf8.h"

namespace moz::pack {

namespace {

// Numbers and the headings in CatalogueTable both follow this count and this column order.
constexpr size_t kNumberColumns = 5;  // No., X, Y, Width, Height

std::array<std::string, kNumberColumns> Numbers(size_t no, const ImageRecord& r) {
  return {std::to_string(no), std::to_string(r.X), std::to_string(r.Y), std::to_string(r.Width),
          std::to_string(r.Height)};
}

// A name or path as a terminal may show it: control characters (C0, DEL and, encoded in
// UTF-8, C1) as \xNN or \uNNNN, and the backslash doubled, so that a crafted catalogue
// cannot send escape sequences to the terminal and an escape cannot pass for a name.
std::string Printable(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  // Only the low eight bits are written, which covers every value escaped below (at most 0x9F).
  const auto hex = [](char32_t c) { return std::string{kHex[(c >> 4) & 15], kHex[c & 15]}; };
  std::string out;
  while (!text.empty()) {
    const Utf8Char c = FirstChar(text);
    // A character FirstChar marks invalid is never escaped as a control character; unless its
    // value is a backslash, its c.length bytes are copied as they stand.
    if (c.valid && (c.value < 0x20 || c.value == 0x7F)) {
      out += "\\x" + hex(c.value);
    } else if (c.valid && c.value >= 0x80 && c.value <= 0x9F) {
      out += "\\u00" + hex(c.value);
    } else if (c.value == '\\') {
      out += "\\\\";
    } else {
      out.append(text.substr(0, c.length));
    }
    text.remove_prefix(c.length);
  }
  return out;
}

// Numbers are ASCII, so bytes serve as width here; PadRight uses DisplayWidth so wide characters
// line up. Text wider than `width` comes back unpadded: with width 5, "12" gives "   12".
std::string PadLeft(const std::string& text, size_t width) {
  return std::string(width - std::min(width, text.size()), ' ') + text;
}

std::string PadRight(const std::string& text, size_t width) {
  return text + std::string(width - std::min(width, DisplayWidth(text)), ' ');
}

}  // namespace

std::string CatalogueTable(const std::vector<ImageRecord>& records) {
  const std::array<std::string, kNumberColumns> headings = {"No.", "X", "Y", "Width", "Height"};
  std::array<size_t, kNumberColumns> widths{};
  for (size_t c = 0; c < kNumberColumns; ++c) widths[c] = headings[c].size();
  // Measured on the Printable form because that form is what is printed, and escapes make a name
  // longer.
  size_t name_width = 4;  // "Name"
  for (size_t i = 0; i < records.size(); ++i) {
    const auto numbers = Numbers(i + 1, records[i]);
    // A column is as wide as its heading or its widest number: with 1000 records, No. is 4 wide.
    for (size_t c = 0; c < kNumberColumns; ++c) widths[c] = std::max(widths[c], numbers[c].size());
    name_width = std::max(name_width, DisplayWidth(Printable(records[i].Name)));
  }

  auto line = [&](const std::array<std::string, kNumberColumns>& numbers, const std::string& name,
                  const std::string& file) {
    std::string out = PadLeft(numbers[0], widths[0]) + "  " + PadRight(name, name_width);
    for (size_t c = 1; c < kNumberColumns; ++c) out += "  " + PadLeft(numbers[c], widths[c]);
    return out + "  " + file + "\n";
  };
  std::string out = line(headings, "Name", "File");
  for (size_t i = 0; i < records.size(); ++i) {
    out += line(Numbers(i + 1, records[i]), Printable(records[i].Name), Printable(records[i].FileName));
  }
  return out;
}

std::string CatalogueJson(const std::vector<ImageRecord>& records) {
  std::string out = "[";
  for (size_t i = 0; i < records.size(); ++i) {
    const ImageRecord& r = records[i];
    // The first object follows "[" on a new line; each later one is preceded by ",\n".
    out += (i == 0 ? "\n" : ",\n");
    out += "  {\"no\": " + std::to_string(i + 1) + ", \"name\": " + JsonString(r.Name) +
           ", \"x\": " + std::to_string(r.X) + ", \"y\": " + std::to_string(r.Y) +
           ", \"width\": " + std::to_string(r.Width) + ", \"height\": " + std::to_string(r.Height) +
           ", \"file\": " + JsonString(r.FileName) + "}";
  }
  // An empty catalogue gives "[]"; otherwise the closing bracket stands on its own line.
  return out + (records.empty() ? "]\n" : "\n]\n");
}

}  // namespace moz::pack
