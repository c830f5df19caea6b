#pragma once
// The command line of mozaret-pack: what a run is asked to do, or why the arguments are wrong.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "catalogue/program_state.h"
#include "catalogue/version.h"
#include "engine/engine_layout.h"

namespace moz::pack {

constexpr int32_t kDefaultSheetWidth = 1024;
constexpr int32_t kMaxSide = 65535;  // the largest side a BMP reader here accepts

// Packing pictures into a sheet and saving it.
struct PackRequest {
  std::string output;                 // path of the files without their extension
  std::vector<std::string> pictures;  // as given on the command line
  std::vector<std::string> lists;     // files of further paths, "-" for standard input
  std::string json;                   // the JSON frames file; empty for none
  std::string png;                    // the sheet as a PNG as well; empty for none
  std::string depfile;                // a Make dependency file of the outputs; empty for none
  std::string timing;                 // a timing file for the pictures; empty for none
  int32_t frame_ms = 0;               // the time of every picture the timing gives none; 0 for none
  std::string multiatlas;             // every PNG page in Phaser's multiatlas form; empty for none
  std::string tags_json;              // each page's frames and animations for Phaser's load.aseprite
  std::string godot;                  // every page as a Godot 3 SpriteFrames resource
  std::string atlas;                  // every page as a libGDX and Spine text atlas
  EngineOptions engine;               // how the PNG pages are laid out
  // Pack again from the pictures and settings this catalogue stores; OUTPUT is its own path
  // without extension. Empty for a run from the command line's pictures.
  std::string rebuild;
  bool quiet = false;
  bool force = false;  // pack even when the outputs are up to date
  bool watch = false;  // pack again whenever an input changes, until interrupted
  // Mozaret's defaults, except the sheet width, with the options applied.
  SheetSettings settings = [] {
    SheetSettings s;
    s.SheetWidth = kDefaultSheetWidth;
    return s;
  }();
};

// Printing a saved catalogue.
struct InfoRequest {
  std::string catalogue;
  bool json = false;
};

// Writing a saved catalogue's sheet as a PNG, and its frames as JSON.
struct FromRequest {
  std::string catalogue;
  std::string png;
  std::string json;        // empty for none
  std::string multiatlas = {};  // empty for none
  EngineOptions engine = {};
  std::string tags_json = {};  // these three as in PackRequest; empty for none
  std::string godot = {};
  std::string atlas = {};
};

struct HelpRequest {};
struct VersionRequest {};
struct UsageError {
  std::string message;
};

using Command = std::variant<PackRequest, InfoRequest, FromRequest, HelpRequest, VersionRequest, UsageError>;

// `args` without the program's name. Options may come before, between or after the operands;
// "--" ends the options. Any "--info" puts the whole line into the catalogue-printing form,
// else any "--from" into the form that writes a saved sheet as a PNG, else any "--rebuild"
// into the form that packs a saved sheet again from its pictures.
Command ParseCommandLine(const std::vector<std::string>& args);

// A colour as the settings show it, 0 to 16777215 with red in the low byte, or "#RRGGBB".
std::optional<Colour> ParseColour(const std::string& text);

std::string UsageText();
std::string VersionText();  // the line --version prints

}  // namespace moz::pack
