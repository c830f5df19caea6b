/*
 * Tests how settings texts turn into program options and back: sheet settings as ten keys in a
 * fixed order, window sizes as single-precision numbers, export options and the export data
 * format. Each test presets raw texts in a MemorySettingsStore, as a user's file might hold them.
 * It then compares the result with a default-built struct changed only where the case expects, so
 * a refused text must leave exactly the first-run value.
 */
#include "mainwin/settings_keys.h"

#include <gtest/gtest.h>

#include <functional>

#include "support/memory_settings_store.h"

namespace moz {
namespace {

using test::MemorySettingsStore;

// ReadSheetSettings must read the keys in this order; SheetWidth has no key, so a read leaves it
// as it was.
const std::vector<std::string> kSheetKeys = {"Win_Back_Color", "Pic_Back_Color", "Read_Syu", "Size_W", "Size_H",
                                             "Stretch", "Center", "Mask", "Mask_Back_Color", "Pic_Sel_Color"};

TEST(SheetSettingsKeys, EmptyStoreGivesTheFirstRunValuesReadInKeyOrder) {
  MemorySettingsStore store;
  SheetSettings settings;
  // SheetWidth must come through the read unchanged, while Size_W, which has a key, goes back to
  // its first-run value although nothing is stored.
  settings.SheetWidth = 640;
  settings.Size_W = 5;
  ReadSheetSettings(store, settings);
  SheetSettings expected;
  expected.SheetWidth = 640;
  EXPECT_EQ(settings, expected);
  EXPECT_EQ(expected.Win_Back_Color, 8421504);
  EXPECT_EQ(expected.Mask_Back_Color, 16777215);
  EXPECT_EQ(expected.Pic_Sel_Color, 255);
  EXPECT_EQ(store.KeysRead(), kSheetKeys);
}

TEST(SheetSettingsKeys, StoredTextsAndWhatTheyGive) {
  struct Case {
    std::string key, text;
    std::function<void(SheetSettings&)> expect;
  };
  // Each case presets one key and lists only the fields it should change; an empty lambda means
  // the read must keep every first-run value. Ranges differ per key: Win_Back_Color takes
  // INT32_MIN while Read_Syu refuses 32768.
  const Case cases[] = {
      {"Size_W", "120", [](SheetSettings& s) { s.Size_W = 120; }},
      {"Size_W", " 120 ", [](SheetSettings& s) { s.Size_W = 120; }},
      {"Size_H", "+7", [](SheetSettings& s) { s.Size_H = 7; }},
      {"Center", "-1", [](SheetSettings& s) { s.Center = -1; }},
      {"Size_W", "80.5", [](SheetSettings& s) { s.Size_W = 80; }},  // halves go to the even neighbour
      {"Size_W", "81.5", [](SheetSettings& s) { s.Size_W = 82; }},
      {"Size_W", "1e2", [](SheetSettings& s) { s.Size_W = 100; }},
      {"Win_Back_Color", "-2147483648", [](SheetSettings& s) { s.Win_Back_Color = INT32_MIN; }},
      // Not a number, or beyond the field: the key's first-run value.
      {"Size_W", "abc", [](SheetSettings&) {}},
      {"Size_W", "", [](SheetSettings&) {}},
      {"Size_W", "12abc", [](SheetSettings&) {}},
      {"Size_W", "1,2", [](SheetSettings&) {}},
      {"Size_W", "nan", [](SheetSettings&) {}},
      {"Read_Syu", "32768", [](SheetSettings&) {}},
      {"Win_Back_Color", "2147483648", [](SheetSettings&) {}},
      {"Pic_Sel_Color", "1e300", [](SheetSettings&) {}},
      // A read size no cell can have: the default cell.
      {"Size_W", "0", [](SheetSettings&) {}},
      {"Size_H", "-5", [](SheetSettings&) {}},
      {"Size_W", "65536", [](SheetSettings&) {}},
  };
  for (const Case& c : cases) {
    // A fresh store and fresh settings per case, so one preset cannot carry into the next case.
    MemorySettingsStore store;
    store.Preset(c.key, c.text);
    SheetSettings settings;
    ReadSheetSettings(store, settings);
    SheetSettings expected;
    c.expect(expected);
    EXPECT_EQ(settings, expected) << c.key << "=\"" << c.text << "\"";
  }
}

TEST(SheetSettingsKeys, WritesTheTenKeysInOrderAsDecimalText) {
  SheetSettings settings;
  // SheetWidth 999 appears nowhere in the writes because it has no key.
  settings.SheetWidth = 999;
  // Rgb(1, 2, 3) is written as 1 + 2 × 256 + 3 × 65536 = 197121, with the first component in the
  // lowest byte.
  settings.Pic_Back_Color = Rgb(1, 2, 3);
  settings.Read_Syu = 1;
  settings.Stretch = 2;
  MemorySettingsStore store;
  WriteSheetSettings(store, settings);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Win_Back_Color", "8421504"}, {"Pic_Back_Color", "197121"}, {"Read_Syu", "1"},       {"Size_W", "80"},
      {"Size_H", "80"},              {"Stretch", "2"},              {"Center", "1"},         {"Mask", "0"},
      {"Mask_Back_Color", "16777215"}, {"Pic_Sel_Color", "255"}};
  EXPECT_EQ(store.Writes(), expected);
}

TEST(WindowSizeKeys, SingleTextIsTheShortestExactDecimal) {
  // The text is the shortest one that reads back to the same float, so a whole value has no
  // fraction part.
  EXPECT_EQ(SingleText(9585), "9585");
  EXPECT_EQ(SingleText(10995), "10995");
  EXPECT_EQ(SingleText(0.5f), "0.5");
}

TEST(WindowSizeKeys, ReadSingleFallsBackOnTextThatIsNoSingle) {
  // "wide" is no number and 1e39 is beyond the largest float, about 3.4e38, so both give the
  // fallback 11000.
  const std::pair<std::string, float> cases[] = {{"9585", 9585}, {"9585.5", 9585.5f}, {"wide", 11000}, {"1e39", 11000}};
  for (const auto& [text, expected] : cases) {
    MemorySettingsStore store;
    store.Preset("Win_Size_W", text);
    EXPECT_EQ(ReadSingle(store, "Win_Size_W", 11000), expected) << text;
  }
}

TEST(ExportKeys, WrittenAndReadBackAndOutOfRangeTextGivesTheDefault) {
  const EngineOptions chosen{.padding = 3, .extrude = 2, .trim = true, .pivot = Pivot{0.5, 0.75}, .max_size = 4096};
  MemorySettingsStore store;
  WriteExportOptions(store, chosen);
  EXPECT_EQ(ReadExportOptions(store), chosen);

  struct Case {
    std::string key, text;
  };
  const Case refused[] = {{"Export_Padding", "65"},   {"Export_Padding", "-1"}, {"Export_Extrude", "17"},
                          {"Export_Trim", "2"},       {"Export_Pivot_X", "1.5"}, {"Export_Pivot_Y", "nan"},
                          {"Export_Max_Size", "63"},  {"Export_Max_Size", "65536"}, {"Export_Max_Size", "big"}};
  for (const Case& c : refused) {
    MemorySettingsStore one;
    // All options are written first and then one key is overwritten, so only that field may fall
    // back; a refused pivot X falls to 0.5 but Y falls to 1.
    WriteExportOptions(one, chosen);
    one.Preset(c.key, c.text);
    EngineOptions expected = chosen;
    if (c.key == "Export_Padding") expected.padding = 0;
    if (c.key == "Export_Extrude") expected.extrude = 0;
    if (c.key == "Export_Trim") expected.trim = false;
    if (c.key == "Export_Pivot_X") expected.pivot->x = 0.5;
    if (c.key == "Export_Pivot_Y") expected.pivot->y = 1;
    if (c.key == "Export_Max_Size") expected.max_size = 0;
    EXPECT_EQ(ReadExportOptions(one), expected) << c.key << "=\"" << c.text << "\"";
  }
  MemorySettingsStore empty;
  EXPECT_EQ(ReadExportOptions(empty), EngineOptions{}) << "nothing stored: no option";
}

TEST(ExportKeys, TheDataFormatIsKeptByNumberAndAnythingElseIsTheJsonHash) {
  MemorySettingsStore store;
  WriteExportFormat(store, DataFormat::kSpriteFrames);
  EXPECT_EQ(store.Get("Export_Format", ""), "2");
  EXPECT_EQ(ReadExportFormat(store), DataFormat::kSpriteFrames);
  // An unknown number, a negative one, a word and an empty text all read as kFramesJson.
  for (const char* text : {"4", "-1", "atlas", ""}) {
    store.Preset("Export_Format", text);
    EXPECT_EQ(ReadExportFormat(store), DataFormat::kFramesJson) << text;
  }
}

}  // namespace
}  // namespace moz
