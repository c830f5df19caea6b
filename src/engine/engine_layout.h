#pragma once
// The pages that game engines load, laid out from the catalogue and the sheet: each frame with
// its transparent border cut or not, its edge pixels repeated around it, transparent padding
// between frames and at the pages' edges, in catalogue order in rows, on as many pages of at
// most a given size as the frames need. With every option at its default the one page is the
// sheet itself, as the sheet bitmap holds it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "catalogue/image_record.h"
#include "platform/bmp.h"
#include "platform/image.h"

namespace moz {

constexpr int32_t kMaxPadding = 64;
constexpr int32_t kMaxExtrude = 16;
constexpr int32_t kMinPageSize = 64;
constexpr int32_t kMaxPageSize = 65535;
// The largest texture side of many WebGL renderers (phones: 4,096); a larger page is written
// with a warning when no largest page size was asked for.
constexpr int32_t kWarnedPageSide = 8192;
// The most pixels a page may have: what the program's own picture readers take.
constexpr int64_t kMaxPagePixels = kBmpMaxPixels;

// Where a sprite is anchored, as a fraction of its picture's width and height (0 to 1).
struct Pivot {
  double x = 0;
  double y = 0;

  friend bool operator==(const Pivot&, const Pivot&) = default;
};

// "X,Y", each a decimal number from 0 to 1 ("0.5,1"); nothing when it is not.
std::optional<Pivot> ParsePivot(const std::string& text);
// A number of the pivot as the JSON and the settings write it: the shortest text that reads
// back as the same value ("0.5", "1").
std::string PivotNumber(double value);
std::string PivotText(const Pivot& pivot);  // "X,Y"

struct EngineOptions {
  int32_t padding = 0;   // transparent pixels between frames and at the pages' edges
  int32_t extrude = 0;   // times each frame's edge pixels are repeated outwards
  bool trim = false;     // cut each frame's wholly transparent border
  std::optional<Pivot> pivot;
  int32_t max_size = 0;  // no page side longer than this; 0 for no limit

  // True when any option is set: the frames then go on pages of their own instead of the sheet.
  bool Shaped() const { return padding != 0 || extrude != 0 || trim || pivot || max_size != 0; }

  friend bool operator==(const EngineOptions&, const EngineOptions&) = default;
};

// One frame as an engine sees it.
struct EngineFrame {
  Rect sheet;            // its pixels in the sheet
  size_t page = 0;
  Rect frame;            // the same pixels on their page ("frame")
  Rect source;           // the same pixels within the picture ("spriteSourceSize")
  int32_t source_w = 0;  // the picture's size ("sourceSize")
  int32_t source_h = 0;
  bool trimmed = false;  // some border was cut
  int32_t duration_ms = 0;  // how long it shows in an animation; 0 when no time is recorded
};

struct EnginePage {
  int32_t width = 0;
  int32_t height = 0;
  size_t first = 0;  // its frames, [first, end) in catalogue order
  size_t end = 0;
};

struct EngineSet {
  std::vector<EnginePage> pages;
  std::vector<EngineFrame> frames;  // one a picture, in catalogue order
  int32_t extrude = 0;
  std::optional<Pivot> pivot;
  bool shaped = false;  // false: the one page is the sheet cut to its pictures' width
};

// Why the frames cannot be laid out, or written in a format asked for.
struct LayoutRefusal {
  enum Why {
    kPictureTooLarge,
    kPageTooLarge,
    kAtlasRegionName,  // a picture's region name is not read back from a text atlas
    kAtlasPageName,    // nor is a page's path (`picture` is the page)
  } why = kPictureTooLarge;
  size_t picture = 0;  // kPictureTooLarge, kAtlasRegionName: its index in the catalogue
  int32_t width = 0;   // that picture's frame with its extrusion and padding, or the page
  int32_t height = 0;
};

using LayoutResult = std::variant<EngineSet, LayoutRefusal>;

// The widest extent of the pictures in the sheet: the sheet as the PNG shows it is cut there.
int32_t PicturesWidth(const std::vector<ImageRecord>& records);

// The set as the sheet holds it: one page of `width` by `height`, every frame where its picture
// lies, whole.
EngineSet SheetAsItIs(const std::vector<ImageRecord>& records, int32_t width, int32_t height);

// Lays out the pictures of `records` in `sheet`; with no option set, the sheet as it is, cut
// to the pictures' width. Rows are as wide as the largest page size, or else as the pictures
// reach in the sheet (so that a sheet saved and read again gives the same pages);
// `transparent` is the colour that is see-through (the border trimming cuts, the padding's
// colour).
LayoutResult LayOutPages(const std::vector<ImageRecord>& records, const Image& sheet, Colour transparent,
                         const EngineOptions& options);

// The part of the picture at `rect` in `sheet` left when its wholly `transparent` rows and
// columns at the edges are cut, relative to `rect`; one transparent pixel of a picture that is
// transparent throughout.
Rect TrimmedPart(const Image& sheet, Rect rect, Colour transparent);

// The rows of page `page` of a shaped set, each made as it is asked for: the transparent colour,
// and every frame from `sheet` with its edge pixels repeated `set.extrude` times around it. A
// page is written a row at a time, never held whole. Rows may be made from several threads.
class PageRows {
 public:
  PageRows(const EngineSet& set, size_t page, const Image& sheet, Colour transparent);

  // Row y of the page into `into`, room for the page's width.
  void Row(int32_t y, uint32_t* into) const;

 private:
  // A row of frames, from the top of their rings to the bottom of the tallest.
  struct Band {
    int32_t top = 0;
    int32_t bottom = 0;
    size_t first = 0;
    size_t end = 0;
  };

  const EngineSet& set_;
  const Image& sheet_;
  int32_t width_;
  uint32_t see_through_;
  std::vector<Band> bands_;  // top to bottom
};

}  // namespace moz
