#pragma once
// The sample player's file layer: the picture sets it reads from the catalogue, sheet, mask and
// display files that Mozaret saves, and the drawing of a named picture of a set.

#include <cstdint>
#include <string>

#include "catalogue/program_state.h"
#include "platform/services.h"
#include "platform/surface.h"

namespace moz {

// Result codes of loading and drawing. The player shows any code but kDone as a bare number.
constexpr int kDone = 0;
constexpr int kNoCatalogue = 1;     // no catalogue file
constexpr int kNoSuchPicture = -1;  // no picture of that name in the set
// The catalogue file cannot be read in full: it ends before its declared records, or a
// picture's rectangle lies outside the sheet bitmap.
constexpr int kCatalogueDamaged = 2;
// A sheet, mask or display bitmap is missing or cannot be loaded; PictureSet::failed_file
// names it, and the player says so in words.
constexpr int kBitmapUnreadable = 3;

// The data of one base name. Surfaces belong to the player; a set only describes them.
struct PictureSet {
  Catalogue catalogue;     // pictures 1 to Count(); Name, X, Y, Width and Height are used
  Colour transparent = 0;  // the Mask_Back_Color stored with the catalogue
  std::string failed_file; // the bitmap behind kBitmapUnreadable
};

// The folder the data files are looked for in: `current_folder` followed by exactly one "/".
std::string DataFolderFor(const std::string& current_folder);
// DataFolderFor the process's current folder when the sheets are there, otherwise the program's
// own folder or the folder the sheets are installed in when they are there, otherwise the
// current folder again.
std::string DataFolder();

// Reads base + ".Gat" (spelt so when that file exists, otherwise in any letter case, as for
// every file of a set) into `set`. On any code but kDone the set
// is left as it was, so nothing is ever drawn from a half-read catalogue.
int Gat_Read(Services& services, const std::string& base, PictureSet& set);

// The surfaces one set loads into. `mask` and `scratch` are used only by a full load.
struct SetSurfaces {
  Surface& sheet;
  Surface* mask = nullptr;
  Surface* scratch = nullptr;
};

// Reads the catalogue and loads the sheet base + ".Bmp". A full load (the character set) also
// gives `mask` the mask and `sheet` the display image, from base + ".Msk" and ".Dsp" when they
// exist and otherwise computed as Mozaret computes them when it saves those files. A computed
// mask passes through "temp.bmp" beside the set's files, as in Mozaret: a file of that name that
// is already there is left alone.
int Gat_Set_Load(Services& services, const std::string& base, bool full, PictureSet& set, SetSurfaces surfaces);

// The number of the first picture named exactly `name`, or kNoSuchPicture.
int32_t Pic_Find(const std::string& name, const Catalogue& catalogue);

// Draws picture `name` of `source` onto `target` at (x, y), stretched to width by height and
// combined by `rop`; the drawn result becomes the target's picture. A width or height of 0
// becomes the picture's own and is written back, so later calls keep that size.
int Pic_Draw(const Surface& source, const Catalogue& catalogue, const std::string& name, int32_t x, int32_t y,
             int32_t& width, int32_t& height, uint32_t rop, Surface& target);

}  // namespace moz
