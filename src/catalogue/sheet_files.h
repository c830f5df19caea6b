#pragma once
// Saving and opening a sheet: the sheet bitmap (".Bmp"), with the mask option the mask
// (".Msk") and display (".Dsp") bitmaps, and the catalogue file (".Gat").

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/program.h"
#include "platform/bmp.h"
#include "platform/file_io.h"
#include "platform/save_set.h"

namespace moz {

// The 1-bit BMP of a surface's image: bit 1 where a pixel is exactly black (0), 0 elsewhere.
std::vector<uint8_t> MonoBmpBytes(const Surface& surface);

// Leaves the mask of `sheet`'s picture on `sheet` (black where it has Mask_Back_Color, white
// elsewhere) and `fill`, a surface of the same size, filled with Mask_Back_Color. The 1-bit
// picture passes through StartFolder's "temp.bmp" while this runs; when that file already
// exists (the user's own) or cannot be written there, it passes through memory instead and the
// file is not touched.
void Mask_Make(Program& program, Surface& fill, Surface& sheet);

// A sheet pixel's colour in the mask: black where it has the transparent colour, white elsewhere.
struct MaskPixel {
  uint32_t transparent;
  uint32_t operator()(uint32_t c) const { return c == transparent ? 0u : 0xFFFFFFu; }
};

// Draws the mask of the whole clean sheet for Mask_Back_Color (the pixels Mask_Make gives) over
// `on`, in one pass into the image it already holds when it has picMain_Dump's size; the mask
// becomes its picture. No other surface and no file is used.
void DrawSheetMask(Program& program, Surface& on);

// Further files replaced in the same step as the sheet's: `outputs` names every one. Each
// function stages some of them, naming on failure the file concerned in *failed_path:
// `stage_beside` those made from the sheet alone, on a second thread while the sheet bitmap is
// staged, and `stage` the rest, once every other file of the save is staged.
struct MoreFiles {
  using Stage = std::function<IoResult(SaveSet& files, std::string* failed_path)>;
  std::vector<std::string> outputs;
  Stage stage_beside;
  Stage stage;
};

// Writes the sheet's files for CurrentFile as one step (SaveSet): the sheet bitmap, the mask
// and display bitmaps with the mask option (without it any ".Msk" and ".Dsp" of that name, in
// any spelling, are removed), the catalogue and whatever `more` adds. The catalogue and
// sheet bitmap are those SaveTargets names, which become FileSpellings. A failure is
// reported to the user, every file of an earlier save stays as it was, and Dirty stays 9.
// True when saved. The mask and display bitmaps hold exactly what Mask_Make and the display
// made from its mask give.
bool Cat_Save(Program& program, const MoreFiles& more = {});


// Whether `path` ends in ".gat" in any letter case.
bool HasCatalogueExtension(const std::string& path);

// The files of the sheet whose catalogue is `catalogue_path`: that very file, and the sheet
// bitmap beside it. The bitmap's extension is spelt in the letter case of the catalogue's when
// that file exists ("x.gat" goes with "x.bmp"), else ".Bmp" when that exists, else in any
// letter case; ".Bmp" where none exists.
SheetFiles SheetFilesOf(const std::string& catalogue_path);

// The files of the sheet `files` names: its catalogue and sheet bitmap, and its mask and
// display bitmaps, whether they exist or not, and in any letter case they exist in.
std::vector<std::string> SheetOwnFiles(const SheetFiles& files);

// The files a save of CurrentFile writes: those the sheet was opened from or last saved to
// when they belong to CurrentFile, otherwise CurrentFile + ".Gat" and ".Bmp".
SheetFiles SaveTargets(const ProgramState& state);

// Opens the catalogue `files.catalogue` and its sheet bitmap `files.bitmap`. On success
// CurrentFile becomes `files.base`, and the next save writes these files again. A file that
// cannot be read, or whose pictures do not fit its bitmap, is reported and changes nothing.
// A save of the sheet cut short is finished first; its record may name `outputs`, files the
// caller writes next in any case, besides the sheet's own.
bool Cat_Load(Program& program, const SheetFiles& files, const std::vector<std::string>& outputs = {});

// What Cat_LoadRows did: opened the sheet, its bitmap's rows in `rows`; refused it (`failed`,
// reported as Cat_Load reports it); or neither, leaving it to Cat_Load, which reads the bitmap
// whole (one run-length coded, saved empty, or refused: Cat_Load tells why).
struct SheetRows {
  std::unique_ptr<BmpRowFile> rows;
  bool failed = false;
};

// Cat_Load for a caller that reads the sheet bitmap's rows as it needs them: the same checks and
// the same program state, but the sheet's surfaces stay empty and its pixels in the file.
SheetRows Cat_LoadRows(Program& program, const SheetFiles& files, const std::vector<std::string>& outputs = {});

// Reports, as Cat_Load does, a sheet bitmap that cannot be read: for rows found unreadable or
// refused as they were read.
void ReportUnreadableBitmap(Services& services, const std::string& bitmap);

}  // namespace moz
