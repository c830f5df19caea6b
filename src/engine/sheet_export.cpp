/*
 * Plans and writes a sheet export. PlanExport lays out the pages, while PlanExportAsItStands takes
 * the sheet as it is; both give one PNG, frames JSON and tags JSON name per page and refuse names
 * a text atlas would not read back. ExportSheet stages the PNGs, then the data files, into one
 * SaveSet and commits only if every stage succeeded. ExportSheetRows does the same but takes page
 * 0's PNG rows from a bitmap file. Before each file is staged, `failed_path` is set to that file,
 * so a failure names it.
 */
#include "engine/sheet_export.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>

#include "catalogue/file_names.h"
#include "engine/engine_animations.h"
#include "engine/frames_json.h"
#include "engine/multiatlas_json.h"
#include "engine/sprite_frames.h"
#include "engine/tags_json.h"
#include "engine/text_atlas.h"
#include "platform/png.h"

namespace moz {

namespace {

namespace fs = std::filesystem;

// `file` as a file in `from_file`'s folder refers to it.
std::string PathFrom(const std::string& from_file, const std::string& file) {
  const fs::path full = FullPath(file);
  // lexically_relative gives an empty path when no relative path exists, and the full path is used
  // then. Example: /a/b/s.png seen from /a/s.json becomes "b/s.png".
  const fs::path relative = full.lexically_relative(fs::path(FullPath(from_file)).parent_path());
  return relative.empty() ? full.string() : relative.string();
}

// `file` with its extension (if any) replaced by `extension`.
std::string FileBeside(const std::string& file, const char* extension) {
  const fs::path path(file);
  // Example: "sheet.png" becomes "sheet.json", and "sheet" becomes "sheet.json".
  return path.has_extension() ? fs::path(path).replace_extension(extension).string() : file + extension;
}

std::vector<std::string> PageFiles(const std::string& first, size_t pages) {
  std::vector<std::string> files;
  // An empty name means that kind of file was not asked for, so no page gets one.
  if (first.empty()) return files;
  for (size_t page = 0; page < pages; ++page) files.push_back(PageFile(first, page));
  return files;
}

// The bitmap of page `page` as the file `from` refers to it.
SheetBitmap BitmapOf(const ExportPlan& plan, size_t page, const std::string& from) {
  const EnginePage& p = plan.set.pages[page];
  // With page PNGs, the data refers to them as RGBA8888. Otherwise it refers to the request's
  // bitmap as RGB888.
  const bool png = !plan.pngs.empty();
  return SheetBitmap{PathFrom(from, png ? plan.pngs[page] : plan.request.bitmap), p.width, p.height,
                     png ? "RGBA8888" : "RGB888", {}};
}

// Stages the PNG of page `page`, its rows made by `pass`.
IoResult StagePng(const ExportPlan& plan, size_t page, const PngPass& pass, Colour transparent, SaveSet& files,
                  std::string* failed_path) {
  const EnginePage& p = plan.set.pages[page];
  *failed_path = plan.pngs[page];
  std::string reason;
  IoResult staged = files.Stage(plan.pngs[page], [&](StagedWriter& writer) {
    return WritePngPasses(p.width, p.height, pass, transparent, writer.Sink(), &reason);
  });
  // A write that failed says why; an encoding that failed says why through `reason`.
  if (!staged && staged.error == 0 && !reason.empty()) staged.reason = reason;
  return staged;
}

IoResult StagePngs(const Program& program, const ExportPlan& plan, SaveSet& files, std::string* failed_path) {
  const Image& sheet = program.sheet.picMain_Dump.picture();
  const Colour transparent = program.state.settings.Mask_Back_Color;
  for (size_t page = 0; page < plan.pngs.size(); ++page) {
    std::optional<PageRows> shaped;
    if (plan.set.shaped) shaped.emplace(plan.set, page, sheet, transparent);
    // Unshaped, the page is the sheet's rows as far as the pictures reach.
    const PngRows rows = [&](int32_t y, uint32_t* scratch) -> const uint32_t* {
      if (!shaped) return sheet.Row(y);
      shaped->Row(y, scratch);
      return scratch;
    };
    // Every pass gets the same row source, and the first page that fails stops the export.
    if (IoResult staged = StagePng(plan, page, [&rows] { return rows; }, transparent, files, failed_path); !staged) {
      return staged;
    }
  }
  return {};
}

IoResult StageJsons(const ExportPlan& plan, const FrameNames& names, SaveSet& files, std::string* failed_path) {
  for (size_t page = 0; page < plan.jsons.size(); ++page) {
    // Each JSON refers to its bitmap relative to its own folder.
    SheetBitmap bitmap = BitmapOf(plan, page, plan.jsons[page]);
    if (page == 0) {
      for (size_t other = 1; other < plan.jsons.size(); ++other) {
        // The other pages' JSON files are named as seen from the first JSON's folder.
        bitmap.related.push_back(PathFrom(plan.jsons[0], plan.jsons[other]));
      }
    }
    *failed_path = plan.jsons[page];
    const IoResult staged = files.Stage(plan.jsons[page], [&](StagedWriter& writer) {
      return WriteFramesJson(plan.set, page, names, bitmap, writer.Sink());
    });
    if (!staged) return staged;
  }
  return {};
}

// Every page's bitmap as the file `from` refers to it.
std::vector<SheetBitmap> BitmapsOf(const ExportPlan& plan, const std::string& from) {
  std::vector<SheetBitmap> pages;
  for (size_t page = 0; page < plan.set.pages.size(); ++page) pages.push_back(BitmapOf(plan, page, from));
  return pages;
}

IoResult StageMultiAtlas(const ExportPlan& plan, const FrameNames& names, SaveSet& files, std::string* failed_path) {
  const std::string& file = plan.request.multiatlas;
  // Page paths are relative to the multi-atlas file, which Phaser joins to its own path.
  const std::vector<SheetBitmap> pages = BitmapsOf(plan, file);
  *failed_path = file;
  return files.Stage(file, [&](StagedWriter& writer) { return WriteMultiAtlasJson(plan.set, names, pages, writer.Sink()); });
}

IoResult StageTagsJsons(const ExportPlan& plan, const std::vector<EngineAnimation>& animations, SaveSet& files,
                        std::string* failed_path) {
  for (size_t page = 0; page < plan.tags_jsons.size(); ++page) {
    const SheetBitmap bitmap = BitmapOf(plan, page, plan.tags_jsons[page]);
    *failed_path = plan.tags_jsons[page];
    const IoResult staged = files.Stage(plan.tags_jsons[page], [&](StagedWriter& writer) {
      return WriteTagsJson(plan.set, page, animations, bitmap, writer.Sink());
    });
    if (!staged) return staged;
  }
  return {};
}

IoResult StageSpriteFrames(const ExportPlan& plan, const FrameNames& names, const std::vector<EngineAnimation>& animations,
                           SaveSet& files, std::string* failed_path) {
  const std::string& file = plan.request.godot;
  std::vector<std::string> pages;
  // The SpriteFrames writer needs only each page's path, relative to the .tres file.
  for (const SheetBitmap& page : BitmapsOf(plan, file)) pages.push_back(page.path);
  *failed_path = file;
  return files.Stage(file, [&](StagedWriter& writer) {
    return WriteSpriteFrames(plan.set, names, animations, pages, writer.Sink());
  });
}

IoResult StageTextAtlas(const ExportPlan& plan, const FrameNames& names, SaveSet& files, std::string* failed_path) {
  const std::string& file = plan.request.atlas;
  const std::vector<SheetBitmap> pages = BitmapsOf(plan, file);
  const std::vector<AtlasRegion> regions = AtlasRegions(names);
  *failed_path = file;
  return files.Stage(file, [&](StagedWriter& writer) {
    return WriteTextAtlas(plan.set, regions, pages, AtlasFilter(plan.request.options), writer.Sink());
  });
}

// Whatever a text atlas would not read back as it was written.
std::optional<LayoutRefusal> AtlasRefusal(const ProgramState& state, const ExportPlan& plan) {
  // Names are derived again from the catalogue, since a plan holds no names.
  const FrameNames names = FrameNamesOf(state.catalogue.records());
  if (const std::optional<size_t> picture = UnreadableRegion(AtlasRegions(names))) {
    return LayoutRefusal{LayoutRefusal::kAtlasRegionName, *picture, 0, 0};
  }
  const std::vector<SheetBitmap> pages = BitmapsOf(plan, plan.request.atlas);
  for (size_t page = 0; page < pages.size(); ++page) {
    // The refusal carries the page index in its `picture` field.
    if (!ReadsBackInAtlas(pages[page].path)) return LayoutRefusal{LayoutRefusal::kAtlasPageName, page, 0, 0};
  }
  return std::nullopt;
}

// Every file of `plan` beside its PNGs: the frames JSONs, the multi-atlas, the tags JSONs, the
// SpriteFrames and the text atlas, as far as it names them.
IoResult StageFrameFiles(const ProgramState& state, const ExportPlan& plan, SaveSet& files, std::string* failed_path) {
  const ExportRequest& r = plan.request;
  // With no data file asked for, names and animations are not derived at all.
  if (plan.jsons.empty() && plan.tags_jsons.empty() && r.multiatlas.empty() && r.godot.empty() && r.atlas.empty()) {
    return {};
  }
  const FrameNames names = FrameNamesOf(state.catalogue.records());
  const std::vector<EngineAnimation> animations = EngineAnimations(names, state.plays);
  // Files are staged in a fixed order: frames JSONs, multi-atlas, tags JSONs, SpriteFrames, text
  // atlas. The first failure returns, with `failed_path` naming that file.
  if (IoResult staged = StageJsons(plan, names, files, failed_path); !staged) return staged;
  if (!r.multiatlas.empty()) {
    if (IoResult staged = StageMultiAtlas(plan, names, files, failed_path); !staged) return staged;
  }
  if (IoResult staged = StageTagsJsons(plan, animations, files, failed_path); !staged) return staged;
  if (!r.godot.empty()) {
    if (IoResult staged = StageSpriteFrames(plan, names, animations, files, failed_path); !staged) return staged;
  }
  return r.atlas.empty() ? IoResult{} : StageTextAtlas(plan, names, files, failed_path);
}

// Every file of `plan`, staged by `stage`, written as one step.
IoResult WriteAsOneStep(const ExportPlan& plan, const std::function<IoResult(SaveSet&)>& stage, std::string* failed_path) {
  const std::vector<std::string> outputs = plan.Outputs();
  // The SaveSet takes the first output, followed by the whole list.
  SaveSet files(outputs.front(), outputs);
  IoResult written = stage(files);
  // Commit runs only after every file has staged, and reports its own failing file through
  // `failed_path`.
  if (written) written = files.Commit(failed_path);
  return written;
}

// The PNG's rows read from the sheet bitmap, a reader of its own for each of the writer's passes.
PngPass PassesOver(const BmpRowFile& bitmap) {
  return [&bitmap] {
    // Each pass gets a new reader, so passes do not share a reading position.
    return PngRows([reader = bitmap.NewReader()](int32_t y, uint32_t* scratch) mutable -> const uint32_t* {
      return reader.Row(y, scratch);
    });
  };
}

ExportPlan PlanOf(const ExportRequest& request, EngineSet set) {
  // Each kind of file gets one name per page, or none when its request field is empty.
  ExportPlan plan{request, std::move(set), {}, {}};
  plan.pngs = PageFiles(request.png, plan.set.pages.size());
  plan.jsons = PageFiles(request.json, plan.set.pages.size());
  plan.tags_jsons = PageFiles(request.tags_json, plan.set.pages.size());
  return plan;
}

}  // namespace

std::string FramesJsonBeside(const std::string& png) { return FileBeside(png, ".json"); }

ExportRequest ExportBeside(const std::string& png, DataFormat format, const EngineOptions& options) {
  // The PNG is always named, plus one data file beside it. Example: "out/sheet.png" with
  // kSpriteFrames names "out/sheet.tres".
  ExportRequest request{png, "", "", "", options};
  switch (format) {
    case DataFormat::kFramesJson: request.json = FileBeside(png, ".json"); break;
    case DataFormat::kTagsJson: request.tags_json = FileBeside(png, ".json"); break;
    case DataFormat::kSpriteFrames: request.godot = FileBeside(png, ".tres"); break;
    case DataFormat::kTextAtlas: request.atlas = FileBeside(png, ".atlas"); break;
  }
  return request;
}

std::string PageFile(const std::string& first, size_t page) {
  // Example: "sheet.png" gives "sheet-2.png" for page 1 and stays "sheet.png" for page 0. "sheet"
  // gives "sheet-2". The folder is kept.
  if (page == 0) return first;
  const fs::path path(first);
  const std::string number = "-" + std::to_string(page + 1);
  if (!path.has_extension()) return first + number;
  return fs::path(path).replace_filename(path.stem().string() + number + path.extension().string()).string();
}

// The PNG, frames JSON and tags JSON come page by page, followed by the files that cover all
// pages.
std::vector<std::string> ExportPlan::Outputs() const {
  std::vector<std::string> outputs;
  for (size_t page = 0; page < set.pages.size(); ++page) {
    if (page < pngs.size()) outputs.push_back(pngs[page]);
    if (page < jsons.size()) outputs.push_back(jsons[page]);
    if (page < tags_jsons.size()) outputs.push_back(tags_jsons[page]);
  }
  for (const std::string* whole : {&request.multiatlas, &request.godot, &request.atlas}) {
    if (!whole->empty()) outputs.push_back(*whole);
  }
  return outputs;
}

ExportPlanResult PlanExport(const Program& program, const ExportRequest& request) {
  const ProgramState& state = program.state;
  LayoutResult laid_out = LayOutPages(state.catalogue.records(), program.sheet.picMain_Dump.picture(),
                                      state.settings.Mask_Back_Color, request.options);
  // A layout refusal is returned as it is. The atlas names are checked only when a text atlas is
  // asked for.
  if (auto* refused = std::get_if<LayoutRefusal>(&laid_out)) return *refused;
  ExportPlan plan = PlanOf(request, std::move(std::get<EngineSet>(laid_out)));
  if (!request.atlas.empty()) {
    if (const std::optional<LayoutRefusal> refused = AtlasRefusal(state, plan)) return *refused;
  }
  return plan;
}

ExportPlanResult PlanExportAsItStands(const ProgramState& state, int32_t width, int32_t height,
                                      const ExportRequest& request) {
  const std::vector<ImageRecord>& records = state.catalogue.records();
  // The sheet is taken as it is, with its width capped at the pictures' width, whatever options
  // the request holds.
  ExportPlan plan = PlanOf(request, SheetAsItIs(records, std::min(PicturesWidth(records), width), height));
  if (!request.atlas.empty()) {
    if (const std::optional<LayoutRefusal> refused = AtlasRefusal(state, plan)) return *refused;
  }
  return plan;
}

std::vector<std::string> AnimationsLeftOutOfTags(const Program& program, const ExportPlan& plan) {
  // With one tags file, every animation's frames are on its page, so none is left out.
  if (plan.tags_jsons.size() < 2) return {};
  const FrameNames names = FrameNamesOf(program.state.catalogue.records());
  return AnimationsAcrossPages(plan.set, EngineAnimations(names, program.state.plays));
}

IoResult StageSheetExport(const Program& program, const ExportPlan& plan, SaveSet& files, std::string* failed_path) {
  // The PNGs are staged before the data files.
  if (IoResult staged = StagePngs(program, plan, files, failed_path); !staged) return staged;
  return StageFrameFiles(program.state, plan, files, failed_path);
}

IoResult ExportSheet(const Program& program, const ExportPlan& plan, std::string* failed_path) {
  return WriteAsOneStep(plan, [&](SaveSet& files) { return StageSheetExport(program, plan, files, failed_path); },
                        failed_path);
}

IoResult ExportSheetRows(const ProgramState& state, const ExportPlan& plan, const BmpRowFile& bitmap,
                         std::string* failed_path) {
  return WriteAsOneStep(plan, [&](SaveSet& files) {
    if (!plan.pngs.empty()) {
      // Only page 0's PNG is written, its rows read from `bitmap`.
      IoResult staged = StagePng(plan, 0, PassesOver(bitmap), state.settings.Mask_Back_Color, files, failed_path);
      // A failed bitmap read turns the result into EIO naming the bitmap file, even if the PNG
      // staged, because its rows came from that read.
      if (bitmap.failed()) {
        *failed_path = state.FileSpellings.bitmap;
        staged = IoFailure(EIO);
      }
      if (!staged) return staged;
    }
    return StageFrameFiles(state, plan, files, failed_path);
  }, failed_path);
}

}  // namespace moz
