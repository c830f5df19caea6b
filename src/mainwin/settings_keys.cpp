/*
 * Reads and writes the main window's settings as decimal text. Every read parses through
 * StoredNumber, and malformed, non-finite or out-of-range text gives way to a fallback.
 * Whole-number fields are rounded half to even and checked against their own type's limits. The
 * sheet settings go through ForEachSheetKey, so reading and writing share one key order. The
 * export options and format are bounded by ReadInRange, and the pivot's fractions by ReadFraction.
 */
#include "mainwin/settings_keys.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "catalogue/cell_fitting.h"
#include "platform/view_zoom.h"
#include "platform/whole_number.h"

namespace moz {

namespace {

constexpr const char* kZoomKey = "Zoom";

// Calls `visit(key, member)` for the ten sheet settings keys in the order they are stored.
template <typename Visit>
void ForEachSheetKey(Visit visit) {
  visit("Win_Back_Color", &SheetSettings::Win_Back_Color);
  visit("Pic_Back_Color", &SheetSettings::Pic_Back_Color);
  visit("Read_Syu", &SheetSettings::Read_Syu);
  visit("Size_W", &SheetSettings::Size_W);
  visit("Size_H", &SheetSettings::Size_H);
  visit("Stretch", &SheetSettings::Stretch);
  visit("Center", &SheetSettings::Center);
  visit("Mask", &SheetSettings::Mask);
  visit("Mask_Back_Color", &SheetSettings::Mask_Back_Color);
  visit("Pic_Sel_Color", &SheetSettings::Pic_Sel_Color);
}

// Only spaces and tabs count as blanks; an all-blank text gives an empty view, which StoredNumber
// then rejects.
std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

template <typename Whole>
Whole ReadWhole(SettingsStore& store, const std::string& key, Whole fallback) {
  // A missing key reads back as the fallback's own text, so it parses to the fallback.
  const std::optional<double> number = StoredNumber(store.Get(key, std::to_string(fallback)));
  // Far beyond every field's range, and small enough to round within 64 bits.
  constexpr double kHuge = 1e15;
  if (!number || std::abs(*number) > kHuge) return fallback;
  // Half rounds to even here: 2.5 gives 2 and 3.5 gives 4.
  const int64_t whole = RoundHalfEven(*number);
  // For an int32_t field a stored 3000000000 lies beyond its maximum and gives the fallback.
  if (whole < std::numeric_limits<Whole>::min() || whole > std::numeric_limits<Whole>::max()) return fallback;
  return static_cast<Whole>(whole);
}

// A stored whole number within [lower, upper], or `fallback`.
int32_t ReadInRange(SettingsStore& store, const std::string& key, int32_t lower, int32_t upper, int32_t fallback) {
  const int32_t value = ReadWhole<int32_t>(store, key, fallback);
  // For example, Export_Trim stored as 2 is outside [0, 1] and reads as 0.
  return value >= lower && value <= upper ? value : fallback;
}

double ReadFraction(SettingsStore& store, const std::string& key, double fallback) {
  const std::optional<double> number = StoredNumber(store.Get(key, PivotNumber(fallback)));
  // Only [0, 1] is accepted, so an Export_Pivot_X of 1.5 reads as its default 0.5.
  return number && *number >= 0 && *number <= 1 ? *number : fallback;
}

}  // namespace

std::optional<double> StoredNumber(const std::string& text) {
  std::string_view digits = Trimmed(text);
  // from_chars takes a leading minus but not a plus, so one plus is dropped first; "++1" still
  // fails.
  if (digits.starts_with('+')) digits.remove_prefix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // Trailing characters ("12px"), an empty text, a value too large for a double, and "inf" or
  // "nan" all give nothing.
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

float ReadSingle(SettingsStore& store, const std::string& key, float fallback) {
  const std::optional<double> number = StoredNumber(store.Get(key, SingleText(fallback)));
  // A value that would not fit a float gives the fallback instead of being cast.
  if (!number || std::abs(*number) > std::numeric_limits<float>::max()) return fallback;
  return static_cast<float>(*number);
}

std::string SingleText(float value) {
  char text[32];
  // to_chars with no format gives the shortest text that reads back to the same float, well within
  // 32 characters.
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

void ReadSheetSettings(SettingsStore& store, SheetSettings& settings) {
  // Default-constructed settings supply each key's first-run value as its fallback.
  const SheetSettings first_run;
  ForEachSheetKey([&](const char* key, auto member) {
    // ReadWhole's type is deduced from the member, so each field is bounded by its own type.
    settings.*member = ReadWhole(store, key, first_run.*member);
  });
  BringReadSizeIntoRange(settings);
}

void WriteSheetSettings(SettingsStore& store, const SheetSettings& settings) {
  ForEachSheetKey([&](const char* key, auto member) { store.Set(key, std::to_string(settings.*member)); });
}

int ReadZoom(SettingsStore& store) { return ZoomFactorOr1(ReadWhole<int32_t>(store, kZoomKey, kUnzoomed)); }

void WriteZoom(SettingsStore& store, int factor) { store.Set(kZoomKey, std::to_string(factor)); }

EngineOptions ReadExportOptions(SettingsStore& store) {
  EngineOptions options;
  options.padding = ReadInRange(store, "Export_Padding", 0, kMaxPadding, 0);
  options.extrude = ReadInRange(store, "Export_Extrude", 0, kMaxExtrude, 0);
  options.trim = ReadInRange(store, "Export_Trim", 0, 1, 0) != 0;
  const bool pivot = ReadInRange(store, "Export_Pivot", 0, 1, 0) != 0;
  // The pivot's coordinates are read even when the pivot is off, and default to 0.5 across and 1
  // down.
  const Pivot at{ReadFraction(store, "Export_Pivot_X", 0.5), ReadFraction(store, "Export_Pivot_Y", 1)};
  if (pivot) options.pivot = at;
  // A stored 0, or any value outside the page-size bounds, reads as 0.
  options.max_size = ReadInRange(store, "Export_Max_Size", kMinPageSize, kMaxPageSize, 0);
  return options;
}

void WriteExportOptions(SettingsStore& store, const EngineOptions& options) {
  store.Set("Export_Padding", std::to_string(options.padding));
  store.Set("Export_Extrude", std::to_string(options.extrude));
  store.Set("Export_Trim", options.trim ? "1" : "0");
  store.Set("Export_Pivot", options.pivot ? "1" : "0");
  // The coordinates are written only while the pivot is on, so those stored earlier stay when it
  // is turned off.
  if (options.pivot) {
    store.Set("Export_Pivot_X", PivotNumber(options.pivot->x));
    store.Set("Export_Pivot_Y", PivotNumber(options.pivot->y));
  }
  store.Set("Export_Max_Size", std::to_string(options.max_size));
}

DataFormat ReadExportFormat(SettingsStore& store) {
  // The range check comes before the cast, so the cast only sees indices from 0 to kDataFormats -
  // 1.
  return static_cast<DataFormat>(ReadInRange(store, "Export_Format", 0, kDataFormats - 1, 0));
}

void WriteExportFormat(SettingsStore& store, DataFormat format) {
  store.Set("Export_Format", std::to_string(static_cast<int>(format)));
}

}  // namespace moz
