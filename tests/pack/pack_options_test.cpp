/*
 * Tests for ParseCommandLine and ParseColour. Each test line is split into words and parsed into a
 * Command variant. The tests check which alternative comes back (PackRequest, HelpRequest,
 * VersionRequest, InfoRequest, FromRequest or UsageError) and what its fields hold. Expected
 * settings always start from a default SheetSettings with SheetWidth set to 1024, which is what
 * the parser yields when no option changes it.
 */
#include "pack/pack_options.h"

#include <gtest/gtest.h>

#include <array>

namespace moz::pack {
namespace {

// Splits on single spaces with no quoting, so no word can hold a space and no empty word can be
// produced; that is why empty values are tested in the "--json=" form.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  size_t start = 0;
  while (start < line.size()) {
    size_t end = line.find(' ', start);
    // The last word has no trailing space, so end is set to the line size. Then start becomes size
    // + 1, which ends the loop.
    if (end == std::string::npos) end = line.size();
    // Runs of spaces give end == start and are skipped, so "a  b" yields {"a", "b"} and "" yields
    // no words.
    if (end > start) words.push_back(line.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

// Parses a line that is meant to succeed. On a UsageError it reports the message as a non-fatal
// failure. If the result is not a PackRequest it returns a default one, so the caller's own checks
// fail instead of std::get throwing.
PackRequest PackOf(const std::string& line) {
  const Command command = ParseCommandLine(Words(line));
  if (const auto* error = std::get_if<UsageError>(&command)) ADD_FAILURE() << line << ": " << error->message;
  EXPECT_TRUE(std::holds_alternative<PackRequest>(command)) << line;
  return std::holds_alternative<PackRequest>(command) ? std::get<PackRequest>(command) : PackRequest{};
}

// The first operand is the output and every later operand is a picture; with no options there are
// no lists, no JSON file and quiet is off.
TEST(PackOptions, DefaultsAreMozaretsSettingsWithTheSheetWidthOf1024) {
  const PackRequest r = PackOf("out a.bmp b.bmp");
  SheetSettings expected;
  expected.SheetWidth = 1024;
  EXPECT_EQ(r.settings, expected);
  EXPECT_EQ(r.output, "out");
  EXPECT_EQ(r.pictures, (std::vector<std::string>{"a.bmp", "b.bmp"}));
  EXPECT_TRUE(r.lists.empty());
  EXPECT_EQ(r.json, "");
  EXPECT_FALSE(r.quiet);
}

// Each case's expect function applies to the defaults exactly the changes its option should make.
// Captureless lambdas convert to the plain function pointer.
TEST(PackOptions, EachOptionSetsItsSetting) {
  struct Case {
    std::string options;
    void (*expect)(SheetSettings&);
  };
  // Mapping shown by these cases: --fit stretch, own and keep give Stretch 0, 1 and 2. A decimal
  // --background 255 equals Rgb(255, 0, 0), while #0000FF equals Rgb(0, 0, 255).
  const Case cases[] = {
      {"--width 2048", [](SheetSettings& s) { s.SheetWidth = 2048; }},
      {"--width=7", [](SheetSettings& s) { s.SheetWidth = 7; }},
      {"--width 65535", [](SheetSettings& s) { s.SheetWidth = 65535; }},
      {"--cell 64x48",
       [](SheetSettings& s) {
         // --cell turns on Read_Syu as well as setting both sizes.
         s.Read_Syu = 1;
         s.Size_W = 64;
         s.Size_H = 48;
       }},
      {"--fit own", [](SheetSettings& s) { s.Stretch = 1; }},
      {"--fit=keep", [](SheetSettings& s) { s.Stretch = 2; }},
      {"--fit keep --fit stretch", [](SheetSettings& s) { s.Stretch = 0; }},  // the last one counts
      {"--no-center", [](SheetSettings& s) { s.Center = 0; }},
      {"--mask", [](SheetSettings& s) { s.Mask = 1; }},
      {"--background 255", [](SheetSettings& s) { s.Pic_Back_Color = Rgb(255, 0, 0); }},
      {"--background #0000FF", [](SheetSettings& s) { s.Pic_Back_Color = Rgb(0, 0, 255); }},
      {"--transparent 0", [](SheetSettings& s) { s.Mask_Back_Color = 0; }},
      {"--transparent=#00ff00", [](SheetSettings& s) { s.Mask_Back_Color = Rgb(0, 255, 0); }},
  };
  for (const Case& c : cases) {
    SheetSettings expected;
    expected.SheetWidth = 1024;
    c.expect(expected);
    // Every option here comes before the operands; the next test covers options after them.
    EXPECT_EQ(PackOf(c.options + " out a.bmp").settings, expected) << c.options;
  }
}

TEST(PackOptions, OptionsMayFollowTheOperandsAndDoubleDashEndsThem) {
  // Options may sit between operands, and "--" ends option parsing, so "--c.bmp" and the final "-"
  // become pictures. The "-" given to --list is taken as a list name, not as an option.
  const PackRequest r = PackOf("out a.bmp --mask -q --list l1 --json f.json b.bmp --png=s.png --list - -- --c.bmp -");
  EXPECT_EQ(r.output, "out");
  EXPECT_EQ(r.pictures, (std::vector<std::string>{"a.bmp", "b.bmp", "--c.bmp", "-"}));
  EXPECT_EQ(r.lists, (std::vector<std::string>{"l1", "-"}));
  EXPECT_EQ(r.json, "f.json");
  EXPECT_EQ(r.png, "s.png");
  EXPECT_TRUE(r.quiet);
  EXPECT_EQ(r.settings.Mask, 1);
}

// A --list with no picture operands is accepted; "out", the word after the list's value, is still
// taken as OUTPUT.
TEST(PackOptions, AListAloneMaySupplyEveryPicture) {
  const PackRequest r = PackOf("--list pictures.txt out");
  EXPECT_TRUE(r.pictures.empty());
  EXPECT_EQ(r.lists, (std::vector<std::string>{"pictures.txt"}));
}

TEST(PackOptions, HelpVersionAndInfoForms) {
  // Both help forms are checked; the second shows --help winning even when it follows operands.
  EXPECT_TRUE(std::holds_alternative<HelpRequest>(ParseCommandLine({"-h"})));
  EXPECT_TRUE(std::holds_alternative<HelpRequest>(ParseCommandLine({"out", "a.bmp", "--help"})));
  EXPECT_TRUE(std::holds_alternative<VersionRequest>(ParseCommandLine({"--version"})));
  // With --info, --json takes no value: in "--info --json x.Gat" the word x.Gat is still the
  // catalogue.
  for (const std::string line : {"--info x.Gat", "--info=x.Gat", "x.Gat --info", "--info --json x.Gat", "--info x.Gat --json"}) {
    const Command command = ParseCommandLine(Words(line));
    ASSERT_TRUE(std::holds_alternative<InfoRequest>(command)) << line;
    EXPECT_EQ(std::get<InfoRequest>(command).catalogue, "x.Gat") << line;
    // The json flag is true exactly when the line contains --json.
    EXPECT_EQ(std::get<InfoRequest>(command).json, line.find("--json") != std::string::npos) << line;
  }
  // --from returns the catalogue, PNG and JSON names in a FromRequest, and -q is accepted
  // alongside them.
  for (const std::string line : {"--from x.Gat --png s.png --json f.json", "--png=s.png -q --json f.json --from=x.Gat"}) {
    const Command command = ParseCommandLine(Words(line));
    ASSERT_TRUE(std::holds_alternative<FromRequest>(command)) << line;
    const FromRequest& from = std::get<FromRequest>(command);
    EXPECT_EQ((std::array{from.catalogue, from.png, from.json}), (std::array<std::string, 3>{"x.Gat", "s.png", "f.json"}));
  }
}

// The page options must parse the same way in a plain pack, in --rebuild (which yields a
// PackRequest) and in --from.
TEST(PackOptions, ThePageOptionsInEveryFormThatWritesAPng) {
  EngineOptions expected;
  expected.padding = 3;
  expected.extrude = 16;
  expected.trim = true;
  expected.pivot = Pivot{0.5, 1};
  expected.max_size = 4096;
  const std::string options = " --png s.png --padding 3 --extrude=16 --trim --pivot 0.5,1 --max-size 4096 --multiatlas m.json";
  const PackRequest pack = PackOf("out a.bmp" + options);
  EXPECT_EQ(pack.engine, expected);
  EXPECT_EQ(pack.multiatlas, "m.json");
  const Command rebuild = ParseCommandLine(Words("--rebuild x.Gat" + options));
  ASSERT_TRUE(std::holds_alternative<PackRequest>(rebuild));
  EXPECT_EQ(std::get<PackRequest>(rebuild).engine, expected);
  EXPECT_EQ(std::get<PackRequest>(rebuild).multiatlas, "m.json");
  const Command from = ParseCommandLine(Words("--from x.Gat" + options));
  ASSERT_TRUE(std::holds_alternative<FromRequest>(from));
  EXPECT_EQ(std::get<FromRequest>(from).engine, expected);
  EXPECT_EQ(std::get<FromRequest>(from).multiatlas, "m.json");
  // With --png alone, the engine options stay unshaped.
  EXPECT_FALSE(PackOf("out a.bmp --png s.png").engine.Shaped());
}

// The engine files are named in every form that writes the sheet's pictures, and need no PNG:
// they then name the sheet bitmap, as --json does.
TEST(PackOptions, TheEngineFilesInEveryForm) {
  // The = form and the separate-value form are mixed on purpose.
  const std::string files = " --tags-json t.json --godot=f.tres --atlas a.atlas";
  const auto named = [](const auto& r) { return std::array{r.tags_json, r.godot, r.atlas}; };
  const std::array<std::string, 3> expected = {"t.json", "f.tres", "a.atlas"};
  EXPECT_EQ(named(PackOf("out a.bmp" + files)), expected);
  const Command rebuild = ParseCommandLine(Words("--rebuild x.Gat" + files));
  ASSERT_TRUE(std::holds_alternative<PackRequest>(rebuild));
  EXPECT_EQ(named(std::get<PackRequest>(rebuild)), expected);
  // --from still needs --png here; the refusal without it is listed among the usage errors below.
  const Command from = ParseCommandLine(Words("--from x.Gat --png s.png" + files));
  ASSERT_TRUE(std::holds_alternative<FromRequest>(from));
  EXPECT_EQ(named(std::get<FromRequest>(from)), expected);
}

TEST(PackOptions, WrongUsageIsRefusedWithTheReason) {
  struct Case {
    std::string line;
    // Matched as a substring, so a case may give only the distinguishing part of the message.
    std::string reason;  // part of the message
  };
  // The limits these cases pin down are width 1 to 65535, padding 0 to 64, extrude 0 to 16,
  // max-size 64 to 65535 and pivot X,Y each from 0 to 1. --cell accepts only a lowercase x between
  // two positive numbers. Out-of-range numbers such as 9999999999 are refused, not wrapped. Any
  // page option without --png is refused, and an OUTPUT ending in "/" names no file.
  const Case cases[] = {
      {"", "missing OUTPUT"},
      {"out", "no PICTURE"},
      {"--mask out", "no PICTURE"},
      {"dir/ a.bmp", "names no file"},
      {"--bogus out a.bmp", "unknown option '--bogus'"},
      {"-x out a.bmp", "unknown option '-x'"},
      {"out a.bmp --width", "--width needs a value"},
      {"--width 0 out a.bmp", "--width: expected a whole number from 1 to 65535, not '0'"},
      {"--width 65536 out a.bmp", "not '65536'"},
      {"--width -5 out a.bmp", "not '-5'"},
      {"--width 12px out a.bmp", "not '12px'"},
      {"--width 9999999999 out a.bmp", "not '9999999999'"},
      {"--cell 64 out a.bmp", "--cell: expected WxH"},
      {"--cell 0x10 out a.bmp", "not '0x10'"},
      {"--cell 10x out a.bmp", "not '10x'"},
      {"--cell 10X10 out a.bmp", "not '10X10'"},
      {"--fit fill out a.bmp", "--fit: expected stretch, own or keep, not 'fill'"},
      {"--background 16777216 out a.bmp", "--background: expected a colour"},
      {"--transparent #FFF out a.bmp", "--transparent: expected a colour"},
      {"--mask=yes out a.bmp", "--mask takes no value"},
      {"--json= out a.bmp", "--json needs a file name"},
      {"--info", "exactly one CATALOGUE"},
      {"--info a.Gat b.Gat", "exactly one CATALOGUE"},
      {"--info a.Gat --width 10", "'--width' cannot be used with --info"},
      {"out a.bmp --png=", "--png needs a file name"},
      {"--from a.Gat", "--from needs --png FILE"},
      {"--from a.Gat --png", "--png needs a file name"},
      {"--from a.Gat --png s.png b.Gat", "unexpected operand 'b.Gat' with --from"},
      {"--from a.Gat --png s.png --mask", "'--mask' cannot be used with --from"},
      {"--png s.png --padding 65 out a.bmp", "--padding: expected a whole number from 0 to 64, not '65'"},
      {"--png s.png --padding -1 out a.bmp", "--padding: expected a whole number from 0 to 64, not '-1'"},
      {"--png s.png out a.bmp --padding", "--padding needs a value"},
      {"--png s.png --extrude 17 out a.bmp", "--extrude: expected a whole number from 0 to 16, not '17'"},
      {"--png s.png --extrude 1.5 out a.bmp", "--extrude: expected a whole number from 0 to 16, not '1.5'"},
      {"--png s.png --trim=1 out a.bmp", "--trim takes no value"},
      {"--png s.png --pivot 0.5 out a.bmp", "--pivot: expected X,Y with numbers from 0 to 1, as 0.5,1, not '0.5'"},
      {"--png s.png --pivot 0.5,1.5 out a.bmp", "--pivot: expected X,Y"},
      {"--png s.png --pivot -1,0 out a.bmp", "--pivot: expected X,Y"},
      {"--png s.png --max-size 63 out a.bmp", "--max-size: expected a whole number from 64 to 65535, not '63'"},
      {"--png s.png --max-size 65536 out a.bmp", "--max-size: expected a whole number from 64 to 65535, not '65536'"},
      {"--png s.png --max-size 4k out a.bmp", "not '4k'"},
      {"--png s.png --multiatlas= out a.bmp", "--multiatlas needs a file name"},
      {"--padding 1 out a.bmp", "shape the PNG pages: give --png FILE"},
      {"--json f.json --trim out a.bmp", "shape the PNG pages: give --png FILE"},
      {"--multiatlas m.json out a.bmp", "shape the PNG pages: give --png FILE"},
      {"--rebuild a.Gat --max-size 512", "shape the PNG pages: give --png FILE"},
      {"--rebuild a.Gat --png s.png --extrude 20", "--extrude: expected a whole number from 0 to 16"},
      {"--from a.Gat --png s.png --pivot 2,2", "--pivot: expected X,Y"},
      {"--from a.Gat --png s.png --max-size 10", "--max-size: expected a whole number from 64 to 65535"},
      {"--tags-json= out a.bmp", "--tags-json needs a file name"},
      {"out a.bmp --godot", "--godot needs a value"},
      {"--rebuild a.Gat --atlas=", "--atlas needs a file name"},
      {"--from a.Gat --godot f.tres", "--from needs --png FILE"},
      {"--info a.Gat --atlas a.atlas", "'--atlas' cannot be used with --info"},
      {"--from a.Gat --png s.png --tags-json t.json --frame-ms 50", "'--frame-ms' cannot be used with --from"},
  };
  for (const Case& c : cases) {
    const Command command = ParseCommandLine(Words(c.line));
    // ASSERT stops the test at the first line that was wrongly accepted, so the std::get calls
    // below never meet a different alternative.
    ASSERT_TRUE(std::holds_alternative<UsageError>(command)) << "'" << c.line << "' was accepted";
    EXPECT_NE(std::get<UsageError>(command).message.find(c.reason), std::string::npos)
        << c.line << ": " << std::get<UsageError>(command).message;
  }
}

// Colours are either plain decimal from 0 to 16777215, with leading zeros allowed ("007" is 7) but
// no sign or fraction, or "#" followed by exactly six hex digits in either case. The cases equate
// decimal 255 with Rgb(255, 0, 0) and #FF0000 alike, and reject the "0x" prefix.
TEST(PackOptions, ColoursAreDecimalAsInTheSettingsOrHexRgb) {
  struct Case {
    std::string text;
    // An empty optional means ParseColour must refuse the text.
    std::optional<Colour> colour;
  };
  const Case cases[] = {
      {"0", 0},
      {"16777215", 0xFFFFFF},
      {"255", Rgb(255, 0, 0)},
      {"007", 7},
      {"#FF0000", Rgb(255, 0, 0)},
      {"#0a0B0c", Rgb(10, 11, 12)},
      {"16777216", std::nullopt},
      {"-1", std::nullopt},
      {"+5", std::nullopt},
      {"1.5", std::nullopt},
      {"", std::nullopt},
      {"#", std::nullopt},
      {"#12345", std::nullopt},
      {"#1234567", std::nullopt},
      {"#GG0000", std::nullopt},
      {"0x00FF00", std::nullopt},
  };
  // The optional results are compared directly, so a refused text must give nullopt rather than
  // some default colour.
  for (const Case& c : cases) EXPECT_EQ(ParseColour(c.text), c.colour) << "'" << c.text << "'";
}

}  // namespace
}  // namespace moz::pack
