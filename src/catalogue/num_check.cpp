#include "catalogue/num_check.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace moz {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The number at the start of `text` as a leading-number parser takes it: blanks skipped, then
// sign, digits, fraction and exponent as far as they go; 0 when no number starts there. The
// decimal point is "." whatever the locale.
double LeadingNumber(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  const bool negative = i < text.size() && text[i] == '-';
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const size_t unsigned_start = i;
  size_t digits = 0;
  while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    if (j < text.size() && IsDigit(text[j])) {
      while (j < text.size() && IsDigit(text[j])) ++j;
      i = j;
    }
  }
  double value = 0;
  std::from_chars(text.data() + unsigned_start, text.data() + i, value, std::chars_format::general);
  return negative ? -value : value;
}

// General number format: up to 15 significant digits, no "+", no leading zeros but the one
// before a point, a point only for a fraction, no trailing zeros; "." whatever the locale.
std::string GeneralFormat(double value) {
  if (value == 0) value = 0;  // no "-0"
  char buffer[40];
  const std::to_chars_result end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  std::string text(buffer, end.ptr);
  std::replace(text.begin(), text.end(), 'e', 'E');
  return text;
}

}  // namespace

NumCheckCode NumCheckText(const std::string& text, int32_t lower, int32_t upper) {
  if (text.empty()) return kNumEmpty;
  const double value = LeadingNumber(text);
  if (GeneralFormat(value) != text) return kNumNotANumber;
  if (value < lower || value > upper) return kNumOutOfRange;
  return kNumOk;
}

std::string NumCheckMessage(NumCheckCode code, const std::string& title, int32_t lower, int32_t upper) {
  switch (code) {
    case kNumEmpty: return title + "を指定して下さい！";
    case kNumNotANumber: return title + "は数値を指定して下さい！";
    case kNumOutOfRange:
      return title + "は" + std::to_string(lower) + "～" + std::to_string(upper) + "までの数値を指定して下さい！";
    default: return {};
  }
}

int32_t NumValue(const std::string& text) {
  const double value = std::nearbyint(LeadingNumber(text));
  if (value >= 2147483647.0) return 2147483647;
  if (value <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int32_t>(value);
}

}  // namespace moz
