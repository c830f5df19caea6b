#pragma once
// The sheet as game engines load it: a PNG, see-through exactly where the sheet has its
// transparent colour, and its frames and animations as JSON.

#include <string>

#include "catalogue/program.h"
#include "platform/file_io.h"
#include "platform/save_set.h"

namespace moz {

// The JSON written beside `png`: its name with the extension (if any) replaced by ".json".
std::string FramesJsonBeside(const std::string& png);

// Stages the sheet as a save writes it (cut to the pictures' width) in `files`, so that the
// outputs change in the same step as whatever else `files` holds: the PNG when `png` is not
// empty, the frames when `json` is not, naming the PNG when there is one and else `bitmap`.
// On failure *failed_path names the file concerned.
IoResult StageSheetExport(const Program& program, const std::string& png, const std::string& json,
                          const std::string& bitmap, SaveSet& files, std::string* failed_path);

// Writes the PNG and the JSON naming it as one step: both or neither. On failure
// *failed_path names the file that could not be written and no file has changed.
IoResult ExportSheet(const Program& program, const std::string& png, const std::string& json,
                     std::string* failed_path);

}  // namespace moz
