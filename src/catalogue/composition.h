#pragma once
// Building the sheet: every picture of the catalogue packed greedily, in catalogue order, into
// rows of the sheet's width.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/program.h"

namespace moz {

// The largest sheet: every sheet composed, opened or saved (and so every mask and display
// bitmap) stays within it. It lies inside what the BMP reader accepts, so everything written
// can be opened again by Mozaret and by sample, and it keeps composing and saving the largest
// sheet (4 bytes a pixel in memory, twice that when a change has to build a second sheet) well
// under 1.5 GB: 2^26 pixels is 256 MiB of sheet, 8192 x 8192 or 2048 x 32768.
constexpr int32_t kSheetMaxSide = 65535;
constexpr int64_t kSheetMaxPixels = int64_t{1} << 26;
constexpr bool SheetSizeAllowed(int64_t width, int64_t height) {
  return width >= 0 && height >= 0 && width <= kSheetMaxSide && height <= kSheetMaxSide &&
         width * height <= kSheetMaxPixels;
}
// Tells the user that a sheet of that size cannot be made, and what became of the request.
void ReportSheetTooLarge(Services& services, int64_t width, int64_t height, const std::string& outcome);

// The size of the sheet that composing the catalogue makes, laid out from the pictures in the
// sheet and the headers of those still to be read, without decoding any, so that a sheet past
// the size limit is refused before anything is read or moved. A picture whose header cannot
// be read takes no place: composing drops it.
std::pair<int64_t, int64_t> LaidOutSheetSize(const Program& program);

// A read size from a catalogue file or the settings store that no cell can have (under 1 x 1,
// or a cell past the sheet size limit) becomes the default 80 x 80, so that 0 x 0 cells and
// cells that cannot be allocated never happen. True when it changed anything.
bool BringReadSizeIntoRange(SheetSettings& settings);

// Where Surface::PaintPicture puts a w2 by h2 picture to fit it into the Size_W by Size_H cell,
// by `Stretch` and `Center`; nothing when nothing of it is drawn.
std::optional<PaintedRows::Placement> PlacementInCell(const SheetSettings& settings, int32_t w2, int32_t h2);

// The picture of `path` fitted into the Size_W by Size_H cell on `back`, by `Stretch` and
// `Center`, its see-through pixels Mask_Back_Color: decoded a row at a time straight into the
// cell, so that however large the picture, only the cell and a row of it are held.
PictureResult ReadIntoCell(const std::string& path, const SheetSettings& settings, Colour back);

// Tells the user that memory ran out and nothing was changed.
void ReportOutOfMemory(Services& services);

// Fills all of picMain with its background colour and makes that its picture.
void Sheet_Clear(Surface& picMain);

// Rebuilds the whole sheet on picMain and picMain_Dump. Pictures in the sheet are copied from
// picMain_Dump; only records in kStateToRead are read from their files. Does nothing while
// picMain is hidden. A file that cannot be read as a picture is reported after the run, and
// its record leaves the catalogue, so the catalogue, the selection and both surfaces agree.
// A sheet (or a cell) that would pass the size limit is refused as soon as the packing meets
// it, before the surface grows: the user is told, the catalogue, the selection and the sheet
// are put back as they were on entry (SheetWidth becomes the sheet's width), and the result
// is false, so that the caller can undo its own change. Memory running out is handled the same
// way, with its own message. `dropped`, when given, receives the numbers (as they were on entry)
// of the records dropped as unreadable.
bool Sheet_Make(Program& program, std::vector<int32_t>* dropped = nullptr);

// Tells the user that `files` could not be read as pictures, and what became of them.
void ReportUnreadablePictures(Services& services, const std::vector<std::string>& files, const std::string& outcome);

}  // namespace moz
