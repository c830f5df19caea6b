#include "catalogue/sheet_files.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <new>
#include <optional>
#include <string_view>
#include <variant>

#include "catalogue/catalogue_file.h"
#include "catalogue/cell_fitting.h"
#include "catalogue/reports.h"
#include "catalogue/sheet_background.h"
#include "platform/bmp.h"
#include "platform/little_endian.h"
#include "platform/picture_limits.h"
#include "platform/save_set.h"
#include "platform/second_thread.h"

namespace moz {

namespace {

constexpr Colour kBlack = 0;

// A file of the save that could not be staged, and why.
struct StageFailure {
  std::string path;
  IoResult result;
};

std::optional<StageFailure> FailureOf(const std::string& path, IoResult staged) {
  if (staged) return std::nullopt;
  return StageFailure{path, std::move(staged)};
}

// Every spelling of `base` + `extension` but `keep`, for removal with the save.
void RemoveOtherSpellings(SaveSet& files, const std::string& base, const std::string& extension,
                          const std::string& keep) {
  for (const std::string& path : ExtensionSpellings(base, extension)) {
    if (path != keep) files.Remove(path);
  }
}

void ReportOpenFailure(Services& services, const std::string& text) {
  services.MessageBox(text, kMsgExclamation, "ファイル読込エラー");
}

int32_t UsedWidth(const Catalogue& catalogue) {
  int32_t used = 0;
  for (const ImageRecord& r : catalogue.records()) used = std::max(used, r.X + r.Width);
  return used;
}

// Whether every picture's rectangle lies inside a bitmap of w by h.
bool RectanglesFit(const std::vector<ImageRecord>& records, int32_t w, int32_t h) {
  for (const ImageRecord& r : records) {
    if (r.X < 0 || r.Y < 0 || r.Width < 0 || r.Height < 0) return false;
    if (int64_t{r.X} + r.Width > w || int64_t{r.Y} + r.Height > h) return false;
  }
  return true;
}

// The 1-bit BMP of `img`: bit 1 where a pixel is `ink`, 0 elsewhere.
std::vector<uint8_t> MonoBmpBytesOf(const Image& img, uint32_t ink) {
  const int32_t w = img.width;
  const int32_t h = img.height;
  const int32_t b = (w - 1) / 8 + 1;  // truncating: a width of 0 still gives 1 byte
  const int32_t s = ((b - 1) / 4) * 4 + 4;
  const size_t rows = static_cast<size_t>(s) * static_cast<size_t>(h);
  std::vector<uint8_t> out(62 + rows, 0);
  uint8_t* p = out.data();
  PutBmpHeaders(p, {w, h, 1, 8, static_cast<uint32_t>(rows), 0});
  Put32(p + 54, 0x00FFFFFF);  // entry 0 white, entry 1 black (already zero)
  const int32_t whole_bytes = w / 8;
  for (int32_t y = h - 1; y >= 0; --y) {
    uint8_t* row = p + 62 + static_cast<size_t>(s) * static_cast<size_t>(h - 1 - y);
    const uint32_t* px = img.Row(y);
    // Eight pixels to a byte, the leftmost in the high bit, without a branch per pixel.
    for (int32_t k = 0; k < whole_bytes; ++k, px += 8) {
      unsigned byte = 0;
      for (int j = 0; j < 8; ++j) byte = (byte << 1) | static_cast<unsigned>(px[j] == ink);
      row[k] = static_cast<uint8_t>(byte);
    }
    for (int32_t x = whole_bytes * 8; x < w; ++x, ++px) {
      if (*px == ink) row[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
    }
  }
  return out;
}

}  // namespace

std::vector<uint8_t> MonoBmpBytes(const Surface& surface) { return MonoBmpBytesOf(surface.image(), kBlack); }

void Mask_Make(Program& program, Surface& fill, Surface& sheet) {
  BusyPointer busy(program.services);
  const Colour transparent = program.state.settings.Mask_Back_Color;
  fill.Box(0, 0, fill.Width(), fill.Height(), transparent, true);
  fill.Snapshot();
  // The sheet combined with the fill by exclusive OR is black exactly where the sheet has the
  // transparent colour, and only its black pixels reach the 1-bit picture, so the bits are
  // taken from the sheet itself without drawing that combination into a sheet-sized copy.
  const std::vector<uint8_t> mono = MonoBmpBytesOf(sheet.image(), static_cast<uint32_t>(transparent & kRgbMask));
  const std::string temp = program.state.StartFolder + "temp.bmp";
  sheet.SetAutoSize(true);
  bool loaded = false;
  if (WriteNewFile(temp, mono).ok) {
    loaded = sheet.Load(temp).ok;
    RemoveFile(temp);
  }
  if (!loaded) {
    BmpResult decoded = DecodeBmp(mono);
    Image* mask = std::get_if<Image>(&decoded);
    // Only a sheet without pixels gives a 1-bit picture that does not decode.
    sheet.SetPicture(mask ? std::move(*mask) : Image(sheet.Width(), sheet.Height()));
  }
  sheet.SetAutoSize(false);
  sheet.Snapshot();
}

void DrawSheetMask(Program& program, Surface& on) {
  BusyPointer busy(program.services);
  const Image& clean = program.sheet.picMain_Dump.picture();
  on.Resize(clean.width, clean.height);
  Image& mask = on.MutableImage();
  const MaskPixel pixel{static_cast<uint32_t>(program.state.settings.Mask_Back_Color & kRgbMask)};
  std::transform(clean.pixels.begin(), clean.pixels.end(), mask.pixels.begin(), pixel);
  on.NotifyPixelsChanged();
  on.Snapshot();
}

namespace {

// Cuts picMain and picMain_Dump to the used width. A shown sheet that is the clean sheet with
// at most frames outlined over it is cut once for both, and keeps its frames.
void CutToUsedWidth(SheetSurfaces& sheet, int32_t width) {
  // Only columns right of every picture go: what was known of the background still holds.
  const KnownBackground* known = BackgroundKnown(sheet, sheet.picMain.BackColor());
  std::optional<KnownBackground> still_known = known ? std::optional<KnownBackground>(*known) : std::nullopt;
  const bool shown_is_clean =
      &sheet.picMain.image() == &sheet.picMain.picture() && &sheet.picMain.picture() == &sheet.picMain_Dump.picture();
  if (shown_is_clean) {
    // The shown sheet lets go of the clean one, which is then cut where it lies.
    const std::vector<Surface::Outline> frames = sheet.picMain.Outlines();
    sheet.picMain.RemoveOutlines();
    sheet.picMain.Resize(0, 0);
    sheet.picMain.ClearPicture();
    sheet.picMain_Dump.SetWidthAndSnapshot(width);
    sheet.picMain.TakeSizeAndPicture(sheet.picMain_Dump);
    for (const Surface::Outline& o : frames) sheet.picMain.DrawOutline(o.x1, o.y1, o.x2, o.y2, o.colour);
  } else {
    sheet.picMain.SetWidthAndSnapshot(width);
    sheet.picMain_Dump.SetWidthAndSnapshot(width);
  }
  if (still_known) NoteBackgroundOutside(sheet, still_known->back, std::move(still_known->places));
}

// The 24-bit bitmap of the clean sheet with every pixel passed through `map`, written straight
// to its staged file in blocks of rows; the failure, if it fails.
template <typename Map>
std::optional<StageFailure> StageBitmap(SaveSet& files, const std::string& path, const Image& clean, Map map) {
  return FailureOf(path, files.Stage(path, [&](StagedWriter& writer) {
    return WriteBmp24(clean, map, writer.Sink());
  }));
}

// The mask and display bitmaps, each made straight from the clean sheet: the same pixels as
// Mask_Make's mask and the display made from it by an inverted copy and an OR, without three
// more sheet-sized surfaces and the 1-bit file in between.
std::optional<StageFailure> StageMaskAndDisplay(const Program& program, SaveSet& files) {
  const Image& clean = program.sheet.picMain_Dump.picture();
  const std::string& base = program.state.CurrentFile;
  const auto transparent = static_cast<uint32_t>(program.state.settings.Mask_Back_Color & kRgbMask);
  constexpr uint32_t kWhite = 0xFFFFFF;
  if (auto failed = StageBitmap(files, base + ".Msk", clean, MaskPixel{transparent})) return failed;
  return StageBitmap(files, base + ".Dsp", clean, [transparent](uint32_t c) { return c == transparent ? kWhite : c; });
}

// What one of `more`'s functions adds to the save; the failure, if it fails.
std::optional<StageFailure> StageMore(SaveSet& files, const MoreFiles::Stage& stage) {
  if (!stage) return std::nullopt;
  std::string failed;
  IoResult staged = stage(files, &failed);
  return FailureOf(failed, std::move(staged));
}

}  // namespace

namespace {

// A device, a FIFO or a folder where a file of the sheet goes is refused before anything is
// written; a save would put a regular file in its place.
bool OutputsAllowed(Program& program, const SheetFiles& targets) {
  std::vector<std::string> outputs = {targets.bitmap, targets.catalogue};
  if (program.state.settings.Mask != 0) {
    outputs.push_back(program.state.CurrentFile + ".Msk");
    outputs.push_back(program.state.CurrentFile + ".Dsp");
  }
  for (const std::string& output : outputs) {
    if (const IoResult allowed = CheckSaveTarget(output); !allowed) {
      ReportSaveFailure(program.services, output, allowed);
      return false;
    }
  }
  return true;
}

bool SaveSheet(Program& program, const MoreFiles& more) {
  BusyPointer busy(program.services);
  ProgramState& state = program.state;
  SheetSurfaces& sheet = program.sheet;
  const int32_t used_width = UsedWidth(state.catalogue);
  if (!SheetSizeAllowed(used_width, sheet.picMain_Dump.Height())) {
    ReportSheetTooLarge(program.services, used_width, sheet.picMain_Dump.Height(), "保存できません");
    return false;
  }
  state.Dirty = kNo;
  state.settings.SheetWidth = used_width;
  CutToUsedWidth(sheet, state.settings.SheetWidth);

  const std::string& base = state.CurrentFile;
  const SheetFiles targets = SaveTargets(state);
  if (!OutputsAllowed(program, targets)) {
    state.Dirty = kYes;
    return false;
  }
  const std::string timing = base + kTimingExtension;
  std::vector<std::string> outputs = {targets.catalogue, targets.bitmap, base + ".Msk", base + ".Dsp", timing};
  outputs.insert(outputs.end(), more.outputs.begin(), more.outputs.end());
  SaveSet files(base, outputs);
  // Most of a save is the system copying the bitmaps' bytes, and deflate's work on a PNG: the
  // mask and display bitmaps (with the mask option) and then the further files made from the
  // sheet alone are staged on a second thread beside the sheet bitmap. Failures are reported in
  // the order of a save on one thread: sheet bitmap, mask and display, catalogue, timing,
  // further files.
  std::optional<StageFailure> masks_failed;
  std::optional<StageFailure> more_failed;
  std::optional<SecondThread> beside;
  if (state.settings.Mask != 0 || more.stage_beside) {
    beside.emplace([&] {
      if (state.settings.Mask != 0) masks_failed = StageMaskAndDisplay(program, files);
      if (!masks_failed) more_failed = StageMore(files, more.stage_beside);
    });
  }
  std::optional<StageFailure> staging_failed =
      StageBitmap(files, targets.bitmap, sheet.picMain_Dump.picture(), [](uint32_t c) { return c; });
  if (beside) beside->Wait();
  if (!staging_failed) staging_failed = std::move(masks_failed);
  if (!staging_failed) {
    staging_failed = FailureOf(targets.catalogue, files.Stage(targets.catalogue, [&](StagedWriter& writer) {
      return WriteCatalogue(state.settings, state.catalogue.records(), writer.Sink());
    }));
  }
  // The timing file is one of the set only while something is recorded.
  if (!staging_failed && HasTiming(state.catalogue.records(), state.plays)) {
    const std::string text = TimingText(state.catalogue.records(), state.plays);
    staging_failed = FailureOf(timing, files.Stage(timing, std::vector<uint8_t>(text.begin(), text.end())));
  } else if (!staging_failed) {
    files.Remove(timing);
  }
  if (!staging_failed) staging_failed = std::move(more_failed);
  if (!staging_failed) staging_failed = StageMore(files, more.stage);
  if (staging_failed) ReportSaveFailure(program.services, staging_failed->path, staging_failed->result);
  bool ok = !staging_failed;
  if (ok) {
    // No mask or display bitmap of an older save, in whatever spelling, stays beside the new
    // sheet for a player to pick up.
    const bool masked = state.settings.Mask != 0;
    RemoveOtherSpellings(files, base, ".Msk", masked ? base + ".Msk" : "");
    RemoveOtherSpellings(files, base, ".Dsp", masked ? base + ".Dsp" : "");
    std::string failed;
    IoResult committed = files.Commit(&failed);
    if (!committed) ReportSaveFailure(program.services, failed, committed);
    ok = committed.ok;
  }
  if (ok) state.FileSpellings = targets;
  if (!ok) state.Dirty = kYes;
  return ok;
}

// A sheet saved empty stores the width 0, in which every picture would get a row of its own: it
// takes the width a new sheet is offered, the visible width.
void TakeNewSheetWidth(Program& program) {
  ProgramState& state = program.state;
  state.settings.SheetWidth = state.ViewWidth;
  for (Surface* s : {&program.sheet.picMain, &program.sheet.picMain_Dump}) s->SetWidth(state.settings.SheetWidth);
}

// The sheet's timing file, when it has one, read for `records`; nothing recorded when it has
// none. A file that cannot be read or has a wrong line is reported, and gives nullopt.
std::optional<TimingParse> ReadTimingOf(const std::string& base, const std::vector<ImageRecord>& records,
                                        Services& services) {
  const std::string path = base + kTimingExtension;
  if (!FileExists(path)) {
    TimingParse none;
    none.ok = true;
    none.display_ms.assign(records.size(), 0);
    return none;
  }
  TimingParse parsed;
  const std::optional<std::string> text = ReadTimingFile(path, &parsed.reason, &parsed.fault);
  if (text) parsed = ParseTiming(*text, records);
  if (!parsed.ok) {
    const std::string where = parsed.line > 0 ? "の" + std::to_string(parsed.line) + "行目" : "";
    const std::string why = TimingReasonJapanese(parsed);
    ReportOpenFailure(services, "再生速度のファイル「" + path + "」" + where + "を読み込めません" +
                                    (why.empty() ? "" : "（" + why + "）") + "！");
    return std::nullopt;
  }
  return parsed;
}

// Finishes a save of the set cut short, so that the files read are one set, and reads its
// catalogue; reports why not.
std::optional<CatalogueContents> ReadSetCatalogue(Services& services, const SheetFiles& files,
                                                  const std::vector<std::string>& outputs) {
  if (const IoResult recovered = FinishInterruptedSave(files.base, outputs); !recovered) {
    if (recovered.error == kForeignSaveRecord) {
      ReportOpenFailure(services, "「" + SaveRecordPath(files.base) + "」（中断された保存の記録）が、その保存のものではないファイル「" +
                                      recovered.reason + "」を指しているため、記録はそのままにして読み込みません！");
    } else {
      ReportOpenFailure(services, "「" + files.base + "」の中断された保存を完了できないため、読み込めません（" + recovered.reason + "）！");
    }
    return std::nullopt;
  }
  const FileForReading gat_file(files.catalogue);
  CatalogueParse parsed = gat_file.ok() ? ReadCatalogue(gat_file) : CatalogueParse{};
  if (!parsed.ok) {
    ReportOpenFailure(services, "画像情報ファイル「" + files.catalogue + "」を読み込めません！");
    return std::nullopt;
  }
  return std::move(parsed.contents);
}

// Whether a sheet bitmap of `width` by `height` may be opened with `records`, and the timing of
// its pictures; reports why not.
std::optional<TimingParse> CheckSheetOf(Services& services, const SheetFiles& files,
                                        const std::vector<ImageRecord>& records, int32_t width, int32_t height) {
  if (!SheetSizeAllowed(width, height)) {
    ReportSheetTooLarge(services, width, height, "読み込めません");
    return std::nullopt;
  }
  if (!RectanglesFit(records, width, height)) {
    ReportOpenFailure(services, "画像情報ファイル「" + files.catalogue + "」の画像の位置がＢＭＰ画像に収まりません！");
    return std::nullopt;
  }
  return ReadTimingOf(files.base, records, services);
}

// The catalogue, settings and timing of a sheet being opened.
void TakeSetContents(ProgramState& state, CatalogueContents contents, TimingParse timing) {
  state.settings = contents.settings;
  BringReadSizeIntoRange(state.settings);
  state.catalogue.records() = std::move(contents.records);
  for (size_t i = 0; i < timing.display_ms.size(); ++i) state.catalogue.records()[i].DisplayMs = timing.display_ms[i];
  state.plays = std::move(timing.plays);
}

// The sheet's pixels on its surfaces, as the settings taken show them.
void TakeSheetPicture(SheetSurfaces& sheet, const SheetSettings& settings, Image picture) {
  sheet.picMain.SetBackColor(settings.Pic_Back_Color);
  sheet.picMain.Resize(settings.SheetWidth, 0);
  sheet.picMain.SetAutoRedraw(true);
  sheet.picMain.SetAutoSize(true);
  sheet.picMain.SetPicture(std::move(picture));
  sheet.picMain.SetAutoSize(false);
  sheet.picMain.SetAutoRedraw(false);
  ShareCleanSheet(sheet);
}

// What opening a sheet leaves besides its contents and pixels: the first picture selected, no
// history, the files the next save writes, and the view shown afresh.
void FinishOpening(Program& program, const SheetFiles& files) {
  ProgramState& state = program.state;
  if (state.settings.SheetWidth <= 0) TakeNewSheetWidth(program);
  if (state.catalogue.Count() != 0) {
    state.selection.SelectOnly(1);
  } else {
    state.selection.Clear();
  }
  state.Dirty = kNo;
  program.history.Clear();
  state.CurrentFile = files.base;
  state.FileSpellings = files;
  if (program.view) {
    program.view->Scroll_Bar_Rep();
    program.view->Sel_Map_Disp(1);
  }
}

// Reads the catalogue and its sheet; the program state changes only once both are good.
bool LoadSheet(Program& program, const SheetFiles& files, const std::vector<std::string>& outputs) {
  BusyPointer busy(program.services);
  Services& services = program.services;
  std::optional<CatalogueContents> contents = ReadSetCatalogue(services, files, outputs);
  if (!contents) return false;
  const std::string& bmp_path = files.bitmap;
  // A sheet past the limit is refused from its headers, before its pixels cost anything.
  if (const PictureSizeResult header = ReadBmpSize(bmp_path); const auto* size = std::get_if<PictureSize>(&header)) {
    if (!SheetSizeAllowed(size->width, size->height)) {
      ReportSheetTooLarge(services, size->width, size->height, "読み込めません");
      return false;
    }
  }
  // Decoded as it is read: the file's bytes and the sheet are not held at once.
  BmpResult bitmap = ReadBmpFile(bmp_path);
  if (std::holds_alternative<BmpError>(bitmap) && contents->records.empty()) {
    // Saved empty, as its headers alone tell: whatever follows them is not read.
    const FileForReading bmp_file(bmp_path);
    std::vector<uint8_t> headers(kBmp24HeaderSize);
    if (bmp_file.ok() && bmp_file.ReadAt(0, headers.size(), headers.data()) && IsEmptyBmp(headers)) bitmap = Image();
  }
  Image* sheet_image = std::get_if<Image>(&bitmap);
  if (!sheet_image) {
    ReportUnreadableBitmap(services, bmp_path);
    return false;
  }
  std::optional<TimingParse> timing = CheckSheetOf(services, files, contents->records, sheet_image->width, sheet_image->height);
  if (!timing) return false;
  TakeSetContents(program.state, std::move(*contents), std::move(*timing));
  TakeSheetPicture(program.sheet, program.state.settings, std::move(*sheet_image));
  FinishOpening(program, files);
  return true;
}

SheetRows LoadSheetRows(Program& program, const SheetFiles& files, const std::vector<std::string>& outputs) {
  Services& services = program.services;
  std::optional<CatalogueContents> contents = ReadSetCatalogue(services, files, outputs);
  if (!contents) return {nullptr, true};
  // A bitmap refused, or saved empty, is Cat_Load's to tell apart.
  BmpRowsOpened opened = OpenBmpRows(files.bitmap);
  if (!opened.rows) return {};
  std::optional<TimingParse> timing =
      CheckSheetOf(services, files, contents->records, opened.rows->width(), opened.rows->height());
  if (!timing) return {nullptr, true};
  TakeSetContents(program.state, std::move(*contents), std::move(*timing));
  FinishOpening(program, files);
  return {std::move(opened.rows), false};
}

}  // namespace

bool Cat_Save(Program& program, const MoreFiles& more) {
  try {
    return SaveSheet(program, more);
  } catch (const std::bad_alloc&) {
    // Nothing is committed before the last step, which allocates nothing more.
    program.state.Dirty = kYes;
    ReportOutOfMemory(program.services);
    return false;
  }
}

namespace {

constexpr std::string_view kCatalogueExtension = ".gat";

// ".bmp" in the letter case of the catalogue's extension (".GAT" gives ".BMP"): the bitmap
// copied along with a catalogue from elsewhere; empty when `extension` is no ".gat".
std::string BitmapExtensionLike(const std::string& extension) {
  if (extension.size() != kCatalogueExtension.size() || !HasCatalogueExtension(extension)) return {};
  std::string bitmap = ".bmp";
  for (size_t i = 1; i < bitmap.size(); ++i) {
    if (std::isupper(static_cast<unsigned char>(extension[i]))) bitmap[i] = static_cast<char>(std::toupper(bitmap[i]));
  }
  return bitmap;
}

}  // namespace

bool HasCatalogueExtension(const std::string& path) {
  return path.size() >= kCatalogueExtension.size() &&
         ::strcasecmp(path.c_str() + path.size() - kCatalogueExtension.size(), kCatalogueExtension.data()) == 0;
}

SheetFiles SheetFilesOf(const std::string& catalogue_path) {
  const size_t at = catalogue_path.find_last_of("./");
  const bool has_extension = at != std::string::npos && catalogue_path[at] == '.';
  std::string base = has_extension ? catalogue_path.substr(0, at) : catalogue_path;
  // A bitmap spelt as the catalogue is comes first, so an older pair copied beside a newer one
  // is opened together, never one file of each.
  const std::string like = has_extension ? BitmapExtensionLike(catalogue_path.substr(at)) : "";
  std::string bitmap = !like.empty() && FileExists(base + like) ? base + like : ResolveExtensionCase(base, ".Bmp");
  return {std::move(base), catalogue_path, std::move(bitmap)};
}

std::vector<std::string> SheetOwnFiles(const SheetFiles& files) {
  std::vector<std::string> own = {files.catalogue, files.bitmap, files.base + ".Msk", files.base + ".Dsp",
                                  files.base + kTimingExtension};
  for (const char* extension : {".Msk", ".Dsp"}) {
    for (std::string& file : ExtensionSpellings(files.base, extension)) own.push_back(std::move(file));
  }
  return own;
}

SheetFiles SaveTargets(const ProgramState& state) {
  if (!state.FileSpellings.base.empty() && state.FileSpellings.base == state.CurrentFile) return state.FileSpellings;
  return {state.CurrentFile, state.CurrentFile + ".Gat", state.CurrentFile + ".Bmp"};
}

bool Cat_Load(Program& program, const SheetFiles& files, const std::vector<std::string>& outputs) {
  try {
    return LoadSheet(program, files, outputs);
  } catch (const std::bad_alloc&) {
    ReportOutOfMemory(program.services);
    return false;
  }
}

SheetRows Cat_LoadRows(Program& program, const SheetFiles& files, const std::vector<std::string>& outputs) {
  try {
    return LoadSheetRows(program, files, outputs);
  } catch (const std::bad_alloc&) {
    ReportOutOfMemory(program.services);
    return {nullptr, true};
  }
}

void ReportUnreadableBitmap(Services& services, const std::string& bitmap) {
  ReportOpenFailure(services, "ＢＭＰ画像ファイル「" + bitmap + "」を読み込めません！");
}

}  // namespace moz
