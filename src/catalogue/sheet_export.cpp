#include "catalogue/sheet_export.h"

#include <algorithm>
#include <filesystem>

#include "catalogue/file_names.h"
#include "catalogue/frames_json.h"
#include "platform/png.h"

namespace moz {

namespace {

namespace fs = std::filesystem;

// The sheet bitmap as the JSON file names it: relative to the JSON file's folder.
std::string SheetPathFrom(const std::string& json_file, const std::string& sheet_file) {
  const fs::path sheet = FullPath(sheet_file);
  const fs::path relative = sheet.lexically_relative(fs::path(FullPath(json_file)).parent_path());
  return relative.empty() ? sheet.string() : relative.string();
}

int32_t PicturesWidth(const std::vector<ImageRecord>& records) {
  int32_t used = 0;
  for (const ImageRecord& r : records) used = std::max(used, r.X + r.Width);
  return used;
}

// The clean sheet's columns left of `width`: a copy only when the sheet is wider, as a sheet
// being built is until it is saved.
const Image& LeftColumns(const Image& sheet, int32_t width, Image& copy) {
  if (width >= sheet.width) return sheet;
  copy = Image(width, sheet.height);
  for (int32_t y = 0; y < sheet.height; ++y) std::copy_n(sheet.Row(y), width, copy.Row(y));
  return copy;
}

}  // namespace

std::string FramesJsonBeside(const std::string& png) {
  const fs::path path(png);
  return path.has_extension() ? fs::path(path).replace_extension(".json").string() : png + ".json";
}

IoResult StageSheetExport(const Program& program, const std::string& png, const std::string& json,
                          const std::string& bitmap, SaveSet& files, std::string* failed_path) {
  const std::vector<ImageRecord>& records = program.state.catalogue.records();
  Image cut;
  const Image& sheet = LeftColumns(program.sheet.picMain_Dump.picture(), PicturesWidth(records), cut);
  if (!png.empty()) {
    *failed_path = png;
    std::string reason;
    IoResult staged = files.Stage(png, [&](StagedWriter& writer) {
      return WritePng(sheet, program.state.settings.Mask_Back_Color, writer.Sink(), &reason);
    });
    // A write that failed says why; an encoding that failed says why through `reason`.
    if (!staged && staged.error == 0 && !reason.empty()) staged.reason = reason;
    if (!staged) return staged;
  }
  if (json.empty()) return {};
  *failed_path = json;
  const SheetBitmap described{SheetPathFrom(json, png.empty() ? bitmap : png), sheet.width, sheet.height,
                              png.empty() ? "RGB888" : "RGBA8888"};
  return files.Stage(json, [&](StagedWriter& writer) { return WriteFramesJson(records, described, writer.Sink()); });
}

IoResult ExportSheet(const Program& program, const std::string& png, const std::string& json,
                     std::string* failed_path) {
  SaveSet files(png, {png, json});
  IoResult written = StageSheetExport(program, png, json, "", files, failed_path);
  if (written) written = files.Commit(failed_path);
  return written;
}

}  // namespace moz
