#include "sample/sample_files.h"

#include <filesystem>
#include <new>
#include <utility>

#include "catalogue/catalogue_file.h"
#include "catalogue/program.h"
#include "catalogue/sheet_files.h"
#include "platform/file_io.h"
#include "platform/save_set.h"
#include "platform/shared_files.h"
#include "sample/sample_player.h"

namespace moz {

namespace {

constexpr Colour kWhite = 0xFFFFFF;

std::string FolderOf(const std::string& base) {
  const size_t slash = base.rfind('/');
  return slash == std::string::npos ? std::string() : base.substr(0, slash + 1);
}

// Rectangles from the file are drawn as stored, so one far outside the sheet would make every
// later copy work on sizes the file invented.
bool RectanglesInside(const Catalogue& catalogue, int32_t w, int32_t h) {
  for (const ImageRecord& r : catalogue.records()) {
    if (r.X < 0 || r.Y < 0 || r.Width < 0 || r.Height < 0) return false;
    if (int64_t{r.X} + r.Width > w || int64_t{r.Y} + r.Height > h) return false;
  }
  return true;
}

bool LoadTakingSize(Surface& surface, const std::string& path) {
  surface.SetAutoSize(true);
  const bool loaded = surface.Load(path).ok;
  surface.SetAutoSize(false);
  return loaded;
}

int Unreadable(PictureSet& set, const std::string& path) {
  set.failed_file = path;
  return kBitmapUnreadable;
}

// Mozaret's own mask making, so the result is the ".Msk" Mozaret would have saved.
void ComputeMask(Services& services, const std::string& folder, Colour transparent, const Surface& sheet,
                 Surface& mask, Surface& scratch) {
  mask.Resize(sheet.Width(), sheet.Height());
  mask.HandOver(sheet);
  Program mozaret(services);
  mozaret.state.StartFolder = folder;
  mozaret.state.settings.Mask_Back_Color = transparent;
  Mask_Make(mozaret, scratch, mask);
}

// White where the mask is black, the sheet's colours elsewhere: the ".Dsp" Mozaret saves.
void ComputeDisplayImage(const Surface& mask, Surface& scratch, Surface& sheet) {
  const Rect whole{0, 0, scratch.Width(), scratch.Height()};
  scratch.PaintPicture(mask, whole, whole, NOTSRCCOPY);
  scratch.Snapshot();
  sheet.PaintPicture(scratch, whole, whole, SRCPAINT);
  sheet.Snapshot();
}

int LoadMaskAndDisplay(Services& services, const std::string& base, Colour transparent, PictureSet& set,
                       SetSurfaces s) {
  s.scratch->Resize(s.sheet.Width(), s.sheet.Height());
  const std::string mask_path = ResolveExtensionCase(base, ".Msk");
  if (FileExists(mask_path)) {
    if (!LoadTakingSize(*s.mask, mask_path)) return Unreadable(set, mask_path);
  } else {
    ComputeMask(services, FolderOf(base), transparent, s.sheet, *s.mask, *s.scratch);
  }
  const std::string display_path = ResolveExtensionCase(base, ".Dsp");
  if (FileExists(display_path)) {
    if (!LoadTakingSize(s.sheet, display_path)) return Unreadable(set, display_path);
  } else if (transparent != kWhite) {  // with white, the sheet already is the display image
    ComputeDisplayImage(*s.mask, *s.scratch, s.sheet);
  }
  return kDone;
}

}  // namespace

std::string DataFolderFor(const std::string& current_folder) {
  std::string folder = current_folder + "/";
  if (folder.size() >= 2 && folder.compare(folder.size() - 2, 2, "//") == 0) folder.pop_back();
  return folder;
}

std::string DataFolder() {
  std::error_code error;
  const std::filesystem::path current = std::filesystem::current_path(error);
  const std::string here = DataFolderFor(error ? std::string(".") : current.string());
  // Sheets in the current folder are played; without them, those beside the program or
  // installed with it.
  const auto holds_sheets = [](const std::string& folder) {
    return FileExists(ResolveExtensionCase(folder + kCharaSetName, ".Gat"));
  };
  return FirstFolderHolding(DataFolders(here), holds_sheets);
}

int Gat_Read(Services& services, const std::string& base, PictureSet& set) {
  // A save of this name cut short is finished first, so the files read are one set.
  if (!FinishInterruptedSave(base)) return kCatalogueDamaged;
  const std::string path = ResolveExtensionCase(base, ".Gat");
  if (!FileExists(path)) return kNoCatalogue;
  BusyPointer busy(services);
  const FileForReading file(path);
  CatalogueParse parsed;
  try {
    if (file.ok()) parsed = ReadCatalogue(file);
  } catch (const std::bad_alloc&) {
    return kCatalogueDamaged;  // more pictures declared than memory holds: no sheet to play
  }
  if (!parsed.ok) return kCatalogueDamaged;
  set.catalogue.records() = std::move(parsed.contents.records);
  set.transparent = parsed.contents.settings.Mask_Back_Color;
  return kDone;
}

int Gat_Set_Load(Services& services, const std::string& base, bool full, PictureSet& set, SetSurfaces surfaces) {
  PictureSet read;
  if (const int code = Gat_Read(services, base, read); code != kDone) return code;
  BusyPointer busy(services);
  const std::string sheet_path = ResolveExtensionCase(base, ".Bmp");
  if (!LoadTakingSize(surfaces.sheet, sheet_path)) return Unreadable(set, sheet_path);
  if (!RectanglesInside(read.catalogue, surfaces.sheet.Width(), surfaces.sheet.Height())) return kCatalogueDamaged;
  if (full) {
    const int code = LoadMaskAndDisplay(services, base, read.transparent, set, surfaces);
    if (code != kDone) return code;
  }
  set.catalogue = std::move(read.catalogue);
  set.transparent = read.transparent;
  return kDone;
}

int32_t Pic_Find(const std::string& name, const Catalogue& catalogue) {
  for (int32_t n = 1; n <= catalogue.Count(); ++n) {
    if (catalogue[n].Name == name) return n;
  }
  return kNoSuchPicture;
}

int Pic_Draw(const Surface& source, const Catalogue& catalogue, const std::string& name, int32_t x, int32_t y,
             int32_t& width, int32_t& height, uint32_t rop, Surface& target) {
  const int32_t n = Pic_Find(name, catalogue);
  if (n <= 0) return n;
  const ImageRecord& picture = catalogue[n];
  if (width == 0) width = picture.Width;
  if (height == 0) height = picture.Height;
  target.PaintPicture(source, Rect{x, y, width, height}, Rect{picture.X, picture.Y, picture.Width, picture.Height},
                      rop);
  target.Snapshot();
  return kDone;
}

}  // namespace moz
