#pragma once
// The sheet as game engines load it: PNG pages, see-through exactly where the sheet has its
// transparent colour, each with its frames as JSON, and with several pages one file of all of
// them in Phaser's multiatlas form. The pages are laid out first, so that every file is known
// before any is written, and then written as one step with whatever else is saved.

#include <string>
#include <variant>
#include <vector>

#include "catalogue/program.h"
#include "engine/engine_layout.h"
#include "platform/bmp.h"
#include "platform/file_io.h"
#include "platform/save_set.h"

namespace moz {

// The JSON written beside `png`: its name with the extension (if any) replaced by ".json".
std::string FramesJsonBeside(const std::string& png);

// The file of page `page` (0 the first) of an output whose first page is `first`: "-2", "-3",
// ... before the extension of later pages ("hero.png", "hero-2.png").
std::string PageFile(const std::string& first, size_t page);

// What an export is asked to write; empty for a file not written.
struct ExportRequest {
  std::string png;         // the first page
  std::string json;        // the first page's frames
  std::string multiatlas;  // every page in one file, for Phaser's multiatlas loader
  std::string bitmap;      // what the data files name when no PNG is written: the sheet bitmap
  EngineOptions options;
  std::string tags_json = {};  // the first page's frames and animations, for Phaser's load.aseprite
  std::string godot = {};      // every page as a Godot 3 SpriteFrames resource
  std::string atlas = {};      // every page as a libGDX and Spine text atlas
};

// The data file the window's export writes beside its PNG.
enum class DataFormat {
  kFramesJson,    // NAME.json, the JSON hash (PixiJS, Phaser's load.atlas)
  kTagsJson,      // NAME.json with frame tags (Phaser's load.aseprite)
  kSpriteFrames,  // NAME.tres, Godot 3
  kTextAtlas,     // NAME.atlas, libGDX and Spine
};
inline constexpr int kDataFormats = 4;

// What the window's export writes: the PNG pages from `png` on, and beside them the data of
// `format` (with the tags JSON, one a page).
ExportRequest ExportBeside(const std::string& png, DataFormat format, const EngineOptions& options);

// An export laid out: its pages, and the files of each.
struct ExportPlan {
  ExportRequest request;
  EngineSet set;
  std::vector<std::string> pngs;   // one a page, when a PNG is written
  std::vector<std::string> jsons;  // one a page, when JSON is written
  std::vector<std::string> tags_jsons = {};  // one a page, when the tags JSON is written

  // Every file the export writes, the first page's first.
  std::vector<std::string> Outputs() const;
};

using ExportPlanResult = std::variant<ExportPlan, LayoutRefusal>;

// Lays out the pages of the program's sheet (the clean sheet and its transparent colour) as
// `request` asks.
ExportPlanResult PlanExport(const Program& program, const ExportRequest& request);

// The animations the tags JSON of `plan` leaves out, since their frames lie on several pages.
std::vector<std::string> AnimationsLeftOutOfTags(const Program& program, const ExportPlan& plan);

// PlanExport of a sheet of `width` by `height` that is not in memory, for a request without
// engine options: the one page is the sheet as it stands, which needs no pixel to lay out.
ExportPlanResult PlanExportAsItStands(const ProgramState& state, int32_t width, int32_t height,
                                      const ExportRequest& request);

// Stages every file of `plan` in `files`, so that they change in the same step as whatever else
// `files` holds. On failure *failed_path names the file concerned.
IoResult StageSheetExport(const Program& program, const ExportPlan& plan, SaveSet& files, std::string* failed_path);

// Writes every file of `plan` as one step: all or none. On failure *failed_path names the file
// that could not be written and no file has changed.
IoResult ExportSheet(const Program& program, const ExportPlan& plan, std::string* failed_path);

// ExportSheet of a plan from PlanExportAsItStands, the PNG's rows read from the sheet bitmap's
// file as the PNG writer asks for them, so that the sheet is never held whole. Rows that fail
// (bitmap.failed()) fail the export before anything changes, *failed_path naming the bitmap.
IoResult ExportSheetRows(const ProgramState& state, const ExportPlan& plan, const BmpRowFile& bitmap,
                         std::string* failed_path);

}  // namespace moz
