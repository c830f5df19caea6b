/*
 * Turns the program's arguments into one Command: a packing run, a rebuild or write from a saved
 * catalogue, an info request, help, version, or a usage error. ParseCommandLine picks the form by
 * scanning for --info, then --from, then --rebuild, and gives the whole argument list to that
 * form's parser. Each parser walks the arguments once, splits "--name=value" with Split, and
 * returns at the first refusal. Options that shape PNG pages go through ApplyEngineOption, which
 * writes through an EngineOutput of references into whichever request is being filled. Numbers,
 * colours and cell sizes are range-checked before they reach the request.
 */
#include "pack/pack_options.h"

#include "catalogue/timing.h"

#include <algorithm>
#include <charconv>

namespace moz::pack {

namespace {

// An option as written: "--width=10" is the name "--width" with the value "10".
struct WrittenOption {
  std::string name;
  // Set only for arguments that begin with "--" and contain '='; a short option such as "-q=1"
  // keeps its whole text as the name.
  std::optional<std::string> attached_value;
};

// Splits at the first '=', so "--list=a=b.txt" gives the name "--list" and the value "a=b.txt",
// and "--json=" gives an empty value rather than none.
WrittenOption Split(const std::string& arg) {
  const size_t equals = arg.find('=');
  if (arg.rfind("--", 0) == 0 && equals != std::string::npos) return {arg.substr(0, equals), arg.substr(equals + 1)};
  return {arg, std::nullopt};
}

// "-" alone is an operand (a file named so), as is everything after "--".
bool LooksLikeOption(const std::string& arg) { return arg.size() > 1 && arg[0] == '-'; }

// Stops at "--", so an operand written after it is never taken for a form; matching on the split
// name means "--info=x.Gat" counts as asking for --info.
bool AsksFor(const char* option, const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    if (arg == "--") return false;
    if (Split(arg).name == option) return true;
  }
  return false;
}

// At most nine digits keep the text below 1,000,000,000, which an int32_t holds, so from_chars
// cannot overflow and its result need not be checked; signs and spaces are refused. Example:
// "65536" with high 65535 gives nullopt, "0100" gives 100.
std::optional<int32_t> ParseWhole(std::string_view text, int32_t low, int32_t high) {
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  int32_t value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  if (value < low || value > high) return std::nullopt;
  return value;
}

// "WxH", both sides whole numbers.
bool ParseCell(const std::string& text, SheetSettings& s) {
  // Splits at the first 'x': "10x20" gives 10 and 20, while "10x20x3" fails because the height
  // text "20x3" holds a non-digit, and "x20" fails on its empty width.
  const size_t x = text.find('x');
  if (x == std::string::npos) return false;
  const auto w = ParseWhole(std::string_view(text).substr(0, x), 1, kMaxSide);
  const auto h = ParseWhole(std::string_view(text).substr(x + 1), 1, kMaxSide);
  if (!w || !h) return false;
  // Read_Syu and both sides are set only after both parse, so a refused --cell leaves the settings
  // untouched.
  s.Read_Syu = 1;
  s.Size_W = *w;
  s.Size_H = *h;
  return true;
}

// The settings' Stretch values: 0 stretched, 1 own size, 2 proportions kept.
std::optional<int16_t> ParseFit(const std::string& text) {
  if (text == "stretch") return 0;
  if (text == "own") return 1;
  if (text == "keep") return 2;
  return std::nullopt;
}

UsageError Refuse(std::string message) { return UsageError{std::move(message)}; }

// Example: BadValue("--width", "0", "a whole number from 1 to 65535") gives "--width: expected a
// whole number from 1 to 65535, not '0'".
UsageError BadValue(const std::string& option, const std::string& value, const std::string& expected) {
  return Refuse(option + ": expected " + expected + ", not '" + value + "'");
}

// Hands out the arguments one at a time, shared between a parser's loop and the options that take
// the next argument as their value; it keeps a reference, so the vector must outlive it.
class ArgumentCursor {
 public:
  explicit ArgumentCursor(const std::vector<std::string>& args) : args_(args) {}
  bool AtEnd() const { return next_ == args_.size(); }
  // Returns a reference into the argument vector and does not check AtEnd; each caller checks it
  // first.
  const std::string& Take() { return args_[next_++]; }
  // The option's attached value, or else the next argument, whatever it looks like.
  std::optional<std::string> ValueOf(const WrittenOption& option) {
    if (option.attached_value) return option.attached_value;
    // Nothing is taken only when the option is the last argument; the caller turns this into
    // "needs a value".
    if (AtEnd()) return std::nullopt;
    return Take();
  }

 private:
  const std::vector<std::string>& args_;
  size_t next_ = 0;
};

// What a valueless option that every form knows asks for: help, the version, or the refusal of
// a value given to it; nothing for any other option.
std::optional<Command> CommonOption(const WrittenOption& option) {
  // Checked before the name, so any option that reaches this call with "=value" is refused as
  // taking no value; in ParsePack that includes --mask, --force and even an unknown "--bogus=1",
  // which gets this message rather than "unknown option".
  if (option.attached_value) return Refuse(option.name + " takes no value");
  if (option.name == "-h" || option.name == "--help") return HelpRequest{};
  if (option.name == "--version") return VersionRequest{};
  return std::nullopt;
}

// ParsePack asks IsEngineOption first, so the engine names in this list never reach its TakesValue
// branch.
bool TakesValue(const std::string& name) {
  for (const char* valued : {"--width", "--cell", "--fit", "--background", "--transparent", "--list", "--json", "--png",
                             "--depfile", "--timing", "--frame-ms", "--multiatlas", "--padding", "--extrude", "--pivot",
                             "--max-size"}) {
    if (name == valued) return true;
  }
  return false;
}

// The options that shape the PNG pages and the engine files written with them, which every
// form that writes a PNG takes: whether `name` is one, and then the error of its value or
// nullopt when accepted. --trim is a switch; --multiatlas, --tags-json, --godot and --atlas
// name files.
struct EngineOutput {
  // References into a request, so an EngineOutput is only good while that request lives;
  // EngineOutputOf builds a fresh one for each use.
  EngineOptions& options;
  std::string& multiatlas;
  std::string& tags_json;
  std::string& godot;
  std::string& atlas;

  // Only reached for --multiatlas, --tags-json, --godot and --atlas, so any name but the first
  // three falls to multiatlas.
  std::string& FileOf(const std::string& name) const {
    if (name == "--tags-json") return tags_json;
    if (name == "--godot") return godot;
    return name == "--atlas" ? atlas : multiatlas;
  }
};

// Works for any request with engine, multiatlas, tags_json, godot and atlas members; here
// PackRequest and FromRequest.
template <typename Request>
EngineOutput EngineOutputOf(Request& r) {
  return {r.engine, r.multiatlas, r.tags_json, r.godot, r.atlas};
}

bool IsEngineOption(const std::string& name) {
  for (const char* engine : {"--padding", "--extrude", "--trim", "--pivot", "--max-size", "--multiatlas", "--tags-json",
                             "--godot", "--atlas"}) {
    if (name == engine) return true;
  }
  return false;
}

// The caller must have checked IsEngineOption. --trim is handled first because it alone takes no
// value; every other engine option takes its value from the cursor, which may consume the next
// argument.
std::optional<UsageError> ApplyEngineOption(const WrittenOption& option, ArgumentCursor& cursor, EngineOutput out) {
  const std::string& name = option.name;
  if (name == "--trim") {
    if (option.attached_value) return Refuse(name + " takes no value");
    out.options.trim = true;
    return std::nullopt;
  }
  const auto value = cursor.ValueOf(option);
  if (!value) return Refuse(name + " needs a value");
  if (name == "--padding" || name == "--extrude") {
    // The bound goes into the message too, so the text always states the range actually applied.
    const int32_t most = name == "--padding" ? kMaxPadding : kMaxExtrude;
    const auto number = ParseWhole(*value, 0, most);
    if (!number) return BadValue(name, *value, "a whole number from 0 to " + std::to_string(most));
    (name == "--padding" ? out.options.padding : out.options.extrude) = *number;
  } else if (name == "--max-size") {
    const auto size = ParseWhole(*value, kMinPageSize, kMaxPageSize);
    if (!size) return BadValue(name, *value, "a whole number from 64 to 65535");
    out.options.max_size = *size;
  } else if (name == "--pivot") {
    // The parsed pivot is stored before it is checked; on failure the whole command is refused, so
    // the stored empty value is never used.
    out.options.pivot = ParsePivot(*value);
    if (!out.options.pivot) return BadValue(name, *value, "X,Y with numbers from 0 to 1, as 0.5,1");
  } else if (value->empty()) {
    return Refuse(name + " needs a file name");
  } else {
    out.FileOf(name) = *value;
  }
  return std::nullopt;
}

// The PNG pages' options need the PNG.
std::optional<UsageError> CheckEngineNeedsPng(const EngineOutput& out, const std::string& png) {
  // Only the page options and --multiatlas need a PNG; --tags-json, --godot and --atlas may come
  // without one.
  if (png.empty() && (out.options.Shaped() || !out.multiatlas.empty())) {
    return Refuse("--padding, --extrude, --trim, --pivot, --max-size and --multiatlas shape the PNG pages: give --png FILE");
  }
  return std::nullopt;
}

// Where an output option's file goes: --json, --png or --depfile.
std::string& OutputNamed(const std::string& name, PackRequest& r) {
  // Any name but --json and --png goes to depfile; callers pass only these three.
  if (name == "--json") return r.json;
  return name == "--png" ? r.png : r.depfile;
}

// Applies one option taking a value; an error, or nullopt when accepted.
std::optional<UsageError> ApplyValued(const std::string& name, const std::string& value, PackRequest& r) {
  // Each option given twice keeps its last value, except --list, whose files all accumulate.
  SheetSettings& s = r.settings;
  if (name == "--width") {
    const auto width = ParseWhole(value, 1, kMaxSide);
    if (!width) return BadValue(name, value, "a whole number from 1 to 65535");
    s.SheetWidth = *width;
  } else if (name == "--cell") {
    if (!ParseCell(value, s)) return BadValue(name, value, "WxH with whole numbers from 1 to 65535");
  } else if (name == "--fit") {
    const auto fit = ParseFit(value);
    if (!fit) return BadValue(name, value, "stretch, own or keep");
    s.Stretch = *fit;
  } else if (name == "--background" || name == "--transparent") {
    const auto colour = ParseColour(value);
    if (!colour) return BadValue(name, value, "a colour from 0 to 16777215 or #RRGGBB");
    (name == "--background" ? s.Pic_Back_Color : s.Mask_Back_Color) = *colour;
  } else if (name == "--frame-ms") {
    // --frame-ms is kept on the request, beside the sheet settings rather than among them.
    const auto ms = ParseWhole(value, kLeastDisplayMs, kMostDisplayMs);
    if (!ms) return BadValue(name, value, "a whole number of ms from 10 to 60000");
    r.frame_ms = *ms;
  } else if (value.empty()) {  // --list, --json, --png, --depfile and --timing name files
    return Refuse(name + " needs a file name");
  } else if (name == "--list") {
    // Lists are kept in the order given.
    r.lists.push_back(value);
  } else if (name == "--timing") {
    r.timing = value;
  } else {
    OutputNamed(name, r) = value;
  }
  return std::nullopt;
}

// The valueless options of a packing run; false for any other.
bool ApplySwitch(const std::string& name, PackRequest& r) {
  // Returns false for anything else, which ParsePack turns into "unknown option".
  if (name == "-q" || name == "--quiet") {
    r.quiet = true;
  } else if (name == "--force") {
    r.force = true;
  } else if (name == "--watch") {
    r.watch = true;
  } else {
    return false;
  }
  return true;
}

// The first operand is OUTPUT and the rest are pictures; options and operands may interleave.
// Option kinds are tried in order: engine, valued, common, then --mask, --no-center and the
// switches.
Command ParsePack(const std::vector<std::string>& args) {
  PackRequest r;
  std::vector<std::string> operands;
  ArgumentCursor cursor(args);
  bool options_ended = false;
  while (!cursor.AtEnd()) {
    const std::string& arg = cursor.Take();
    // A lone "-" and every argument after "--" are operands, so a picture file named "-x.png" can
    // be given after "--".
    if (options_ended || !LooksLikeOption(arg)) {
      operands.push_back(arg);
      continue;
    }
    const WrittenOption option = Split(arg);
    const std::string& name = option.name;
    if (name == "--") {
      options_ended = true;
    } else if (IsEngineOption(name)) {
      if (auto error = ApplyEngineOption(option, cursor, EngineOutputOf(r))) return *error;
    } else if (TakesValue(name)) {
      const auto value = cursor.ValueOf(option);
      if (!value) return Refuse(name + " needs a value");
      if (auto error = ApplyValued(name, *value, r)) return *error;
    } else if (auto common = CommonOption(option)) {
      return *common;
    } else if (name == "--mask") {
      r.settings.Mask = 1;
    } else if (name == "--no-center") {
      r.settings.Center = 0;
    } else if (!ApplySwitch(name, r)) {
      return Refuse("unknown option '" + arg + "'");
    }
  }
  // With no operands at all there is no OUTPUT either, so this one message covers both.
  if (operands.empty()) return Refuse("missing OUTPUT and PICTURE");
  r.output = operands.front();
  // OUTPUT is a path without extension, so "sheets/" names a folder and is refused while
  // "sheets/hero" is accepted.
  if (r.output.empty() || r.output.back() == '/') {
    return Refuse("OUTPUT '" + r.output + "' names no file; give the files' path without extension");
  }
  // Pictures may be empty here when every picture comes from --list files.
  r.pictures.assign(operands.begin() + 1, operands.end());
  if (r.pictures.empty() && r.lists.empty()) return Refuse("no PICTURE given");
  if (auto error = CheckEngineNeedsPng(EngineOutputOf(r), r.png)) return *error;
  // A watched run packs again on each change and standard input can be read only once, so "--list
  // -" with --watch is refused.
  if (r.watch && std::find(r.lists.begin(), r.lists.end(), "-") != r.lists.end()) {
    return Refuse("--watch cannot read its list from standard input, which is read once");
  }
  return r;
}

// --rebuild takes its catalogue as its value; the outputs, the options that shape the PNG pages
// and the run's switches may come with it, nothing that the catalogue itself says.
Command ParseRebuild(const std::vector<std::string>& args) {
  // Takes no operands and has no "--" handling: a lone "--" reaches ApplySwitch and is refused as
  // an option that cannot be used with --rebuild.
  PackRequest r;
  ArgumentCursor cursor(args);
  while (!cursor.AtEnd()) {
    const std::string& arg = cursor.Take();
    if (!LooksLikeOption(arg)) return Refuse("unexpected operand '" + arg + "' with --rebuild");
    const WrittenOption option = Split(arg);
    const std::string& name = option.name;
    // --rebuild is read here like an output, so its file may follow it or be attached with '='.
    if (name == "--rebuild" || name == "--png" || name == "--json" || name == "--depfile") {
      const auto value = cursor.ValueOf(option);
      if (!value || value->empty()) return Refuse(name + " needs a file name");
      (name == "--rebuild" ? r.rebuild : OutputNamed(name, r)) = *value;
    } else if (IsEngineOption(name)) {
      if (auto error = ApplyEngineOption(option, cursor, EngineOutputOf(r))) return *error;
    } else if (auto common = CommonOption(option)) {
      return *common;
    } else if (!ApplySwitch(name, r)) {
      return Refuse("option '" + arg + "' cannot be used with --rebuild");
    }
  }
  // The dot must lie in the last path component and not begin it. Examples: "sheets/hero.Gat" is
  // accepted; "sheets.d/hero" has '/' after its dot and ".Gat" has the dot at 0, so both are
  // refused; the extension's text itself is not checked.
  const size_t dot = r.rebuild.rfind('.');
  if (dot == std::string::npos || r.rebuild.find('/', dot) != std::string::npos || dot == 0 ||
      r.rebuild[dot - 1] == '/') {
    return Refuse("--rebuild needs a CATALOGUE.Gat");
  }
  if (auto error = CheckEngineNeedsPng(EngineOutputOf(r), r.png)) return *error;
  // OUTPUT is the catalogue's path without its extension, so "sheets/hero.Gat" rebuilds
  // "sheets/hero" and its other files beside it.
  r.output = r.rebuild.substr(0, dot);
  return r;
}

// --info takes its catalogue as "--info=FILE" or as the one operand, so that "--info --json
// FILE" and "--info FILE --json" both read naturally.
Command ParseInfo(const std::vector<std::string>& args) {
  // Walks the arguments without a cursor, because nothing here takes the next argument as its
  // value: --json is a switch in this form.
  InfoRequest r;
  std::vector<std::string> operands;
  bool options_ended = false;
  for (const std::string& arg : args) {
    if (options_ended || !LooksLikeOption(arg)) {
      operands.push_back(arg);
      continue;
    }
    const WrittenOption option = Split(arg);
    if (option.name == "--") {
      options_ended = true;
    } else if (option.name == "--info" && option.attached_value) {
      operands.push_back(*option.attached_value);
    } else if (auto common = CommonOption(option)) {
      return *common;
    } else if (arg == "--json") {
      r.json = true;
    } else if (arg != "--info" && arg != "-q" && arg != "--quiet") {
      return Refuse("option '" + arg + "' cannot be used with --info");
    }
  }
  // Operands after "--" count too, so "--info -- -odd.Gat" names one catalogue.
  if (operands.size() != 1) return Refuse("--info needs exactly one CATALOGUE.Gat");
  r.catalogue = operands.front();
  return r;
}

// --from takes its catalogue as its value; nothing but the outputs and the options that shape
// them may come with it.
Command ParseFrom(const std::vector<std::string>& args) {
  // Like ParseRebuild, takes no operands; -q and --quiet are accepted but nothing is recorded for
  // them.
  FromRequest r;
  ArgumentCursor cursor(args);
  while (!cursor.AtEnd()) {
    const std::string& arg = cursor.Take();
    if (!LooksLikeOption(arg)) return Refuse("unexpected operand '" + arg + "' with --from");
    const WrittenOption option = Split(arg);
    const std::string& name = option.name;
    if (name == "--from" || name == "--png" || name == "--json") {
      const auto value = cursor.ValueOf(option);
      if (!value || value->empty()) return Refuse(name + " needs a file name");
      (name == "--from" ? r.catalogue : name == "--png" ? r.png : r.json) = *value;
    } else if (IsEngineOption(name)) {
      if (auto error = ApplyEngineOption(option, cursor, EngineOutputOf(r))) return *error;
    } else if (auto common = CommonOption(option)) {
      return *common;
    } else if (name != "-q" && name != "--quiet") {
      return Refuse("option '" + arg + "' cannot be used with --from");
    }
  }
  // A missing catalogue cannot reach here alone: ParseCommandLine chooses this form only when
  // --from appears, and an empty value is refused above.
  if (r.png.empty()) return Refuse("--from needs --png FILE");
  return r;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Expects '#' and six hex digits in either case; channel c comes from characters 1+2c and 2+2c, so
// "#FF8000" gives 255, 128 and 0 in that order to Rgb. The '#' itself is checked by ParseColour.
std::optional<Colour> ParseHexColour(const std::string& text) {
  if (text.size() != 7) return std::nullopt;
  int channels[3] = {};
  for (int c = 0; c < 3; ++c) {
    const int high = HexDigit(text[1 + 2 * c]);
    const int low = HexDigit(text[2 + 2 * c]);
    if (high < 0 || low < 0) return std::nullopt;
    channels[c] = high * 16 + low;
  }
  return Rgb(channels[0], channels[1], channels[2]);
}

}  // namespace

// --info outranks --from, which outranks --rebuild; for example "--from a.Gat --info" goes to
// ParseInfo, which then refuses "--from" as an option that cannot be used with --info.
Command ParseCommandLine(const std::vector<std::string>& args) {
  if (AsksFor("--info", args)) return ParseInfo(args);
  if (AsksFor("--from", args)) return ParseFrom(args);
  return AsksFor("--rebuild", args) ? ParseRebuild(args) : ParsePack(args);
}

// A leading '#' selects the hex form; anything else must be plain decimal digits from 0 to
// kRgbMask, so "255" is accepted while "+255" and "0xFF" are refused.
std::optional<Colour> ParseColour(const std::string& text) {
  if (!text.empty() && text[0] == '#') return ParseHexColour(text);
  return ParseWhole(text, 0, kRgbMask);
}

std::string VersionText() { return "mozaret-pack " + Version() + "\n"; }

// The options, ranges and defaults described here match the ones the parsers above accept, so a
// change to one must be made in the other as well.
std::string UsageText() {
  return R"(Usage: mozaret-pack [OPTIONS] OUTPUT PICTURE...
       mozaret-pack --rebuild CATALOGUE.Gat [--png FILE] [--json FILE] [--depfile FILE] [ENGINE FILES]
                   [PAGE OPTIONS]
       mozaret-pack --from CATALOGUE.Gat --png FILE [--json FILE] [ENGINE FILES] [PAGE OPTIONS]
       mozaret-pack --info CATALOGUE.Gat [--json]

Packs BMP and PNG pictures, in the order given, into rows of a sheet and writes OUTPUT.Bmp
and OUTPUT.Gat, with --mask also OUTPUT.Msk and OUTPUT.Dsp: the same bytes that Mozaret
saves for a new sheet made by adding the same pictures with the same settings. OUTPUT is
the files' path without extension. A PNG pixel less than half opaque takes the
transparent colour.

Options:
  --width N             sheet width in pixels, 1 to 65535 (default 1024)
  --cell WxH            read every picture into a W by H cell
  --fit stretch|own|keep
                        how a picture fills its cell: stretched, at its own size (cut at
                        the cell's edges), or scaled with its proportions kept (default stretch)
  --no-center           place pictures at the cell's top left instead of centring them
  --background COLOR    sheet background (default 0, black)
  --transparent COLOR   the colour the mask makes transparent (default 16777215, white)
  --mask                also write the mask (.Msk) and display (.Dsp) bitmaps
  --list FILE           read more picture paths from FILE, one a line, after those given
                        as arguments; '-' reads standard input
  --json FILE           also write the frames as a JSON hash for Phaser and PixiJS
  --png FILE            also write the sheet as a PNG, transparent exactly where the
                        sheet has the transparent colour (palette indexes for a sheet of
                        at most 256 colours, else RGB); the JSON then names it
  --depfile FILE        also write a Make dependency file: every output a target, every
                        picture and list a prerequisite (for Make's include and Ninja's depfile)
  --timing FILE         the pictures' display times and the animations' directions and
                        looping, as the sheet's timing file keeps them (see below)
  --frame-ms MS         the time of every picture the timing gives none, 10 to 60000
  --force               pack even when the outputs are up to date
  --watch               after packing, pack again whenever a picture or list changes, until
                        interrupted (Ctrl+C); a pack that fails keeps the last good outputs
  -q, --quiet           no progress line, and no word when the outputs are up to date
                        (warnings are still given)
  -h, --help            show this help
  --version             show the version

ENGINE FILES carry the animations and the pictures' times (a picture without one shows
--frame-ms, else 100 ms), and name the PNG pages, or without --png the sheet bitmap,
relative to themselves.
  --tags-json FILE      also write the frames keyed 0, 1, ... with their times and the
                        animations as frame tags, for Phaser's load.aseprite and
                        anims.createFromAseprite; one a page (FILE-2.json, ...), each with
                        the animations wholly on it
  --godot FILE.tres     also write a Godot 3 SpriteFrames resource of every page: the frames
                        as AtlasTextures, the animations with their loop and speed
  --atlas FILE.atlas    also write a libGDX and Spine text atlas of every page: an animation's
                        pictures are its regions by number ("run_02" is "run", index 2)

PAGE OPTIONS shape the PNG (and its JSON) for game engines. With any of them the frames are
laid out anew on pages, in catalogue order in rows as wide as the pictures reach in the
sheet (or --max-size), never sorted or rotated; the .Bmp and the catalogue stay the sheet as
it is.
  --padding N           N fully transparent pixels between frames and at the pages' edges,
                        0 to 64
  --extrude N           repeat each frame's edge pixels N times around it, 0 to 16, so that
                        filtering never takes a neighbour's colour; the JSON keeps the frame
  --trim                cut each frame's wholly transparent rows and columns at its edges;
                        the JSON places the frame back within its picture
  --pivot X,Y           each frame's anchor (PixiJS) and pivot (Phaser), X and Y from 0 to 1
                        of the picture's size (0.5,1: the middle of the bottom edge)
  --max-size N          no page side longer than N, 64 to 65535: frames that do not fit go
                        on OUT-2.png, OUT-3.png, ... with OUT-2.json, ..., which the first
                        JSON names; a picture too large for a page is refused
  --multiatlas FILE     also write every page in one file for Phaser's load.multiatlas
Without --max-size a page over 8192 pixels a side is written with a warning: many WebGL
renderers take no larger texture.

  --rebuild CATALOGUE.Gat
                        pack a saved sheet again from the pictures its catalogue names, in
                        its order, with the settings saved with it, into the same files;
                        takes --png, --json, --depfile, the engine files, the page options,
                        --force, --watch and -q
  --from CATALOGUE.Gat  write a saved catalogue's sheet bitmap as the --png FILE, and with
                        --json FILE its frames, without reading the pictures again; the
                        transparent colour is the one saved with the catalogue, the times
                        and animations those of its timing file; takes the engine files
                        and the page options
  --info CATALOGUE.Gat  print a saved catalogue: No., name, x, y, width, height, file
  --json                with --info: print it as JSON instead of a table

COLOR is a decimal colour as Mozaret's settings show it, 0 to 16777215 with red in the
low byte (255 is red), or #RRGGBB (#FF0000 is red).

A picture's name is its file name without folder and extension. In the JSON frames, a
picture whose name an earlier picture already has is keyed by the name followed by ~2,
~3, ... (the first number that no earlier key uses), so the same pictures in the same
order always get the same keys. Pictures named by one stem and a number make an animation
named by the stem, with one trailing _, - or . dropped, its frames ordered by the number's
value: run_1, run_2, ..., run_10 give "animations": {"run": ["run_1", "run_2", ..., "run_10"]}.
PixiJS: sheet = await Assets.load('hero.json'); new AnimatedSprite(sheet.animations.run)
Phaser: this.load.atlas('hero', 'hero.png', 'hero.json'), frames by their names

A timing file (UTF-8, written beside the catalogue as OUTPUT.timing when anything is
timed) has one line a picture or animation; '#' starts a comment:
  frame MS NAME                                 a picture's time, by its frame key
  animation forward|reverse|pingpong loop|once NAME
A wrong line is refused with its number (exit 2). The JSON frames then carry "duration".

When the pictures and lists (by path, size and modification time), the options and the
outputs are all as the last run that wrote the outputs left them, nothing is written and the
run says that the outputs are up to date; that run's record is OUTPUT.mz-stamp.

Exit status: 0 written or up to date; 1 a picture could not be read or an output could
not be written, and no output file was changed; 2 wrong usage.
)";
}

}  // namespace moz::pack
