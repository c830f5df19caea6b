#pragma once
// The one program state that every window reads and writes: the catalogue of pictures, the
// selection, the sheet settings and the values by which windows talk to each other.

#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/image_record.h"
#include "catalogue/timing.h"
#include "platform/image.h"

namespace moz {

// Flags of the program state: 9 for yes, 0 for no.
constexpr int16_t kYes = 9;
constexpr int16_t kNo = 0;

// Pictures numbered 1 to Count().
class Catalogue {
 public:
  int32_t Count() const { return static_cast<int32_t>(records_.size()); }
  ImageRecord& operator[](int32_t n) { return records_[static_cast<size_t>(n - 1)]; }
  const ImageRecord& operator[](int32_t n) const { return records_[static_cast<size_t>(n - 1)]; }
  bool Has(int32_t n) const { return n >= 1 && n <= Count(); }

  std::vector<ImageRecord>& records() { return records_; }
  const std::vector<ImageRecord>& records() const { return records_; }
  void Clear() { records_.clear(); }

 private:
  std::vector<ImageRecord> records_;
};

// Selected picture numbers in the order of selection, numbered 1 to Count(). Element 1 is what
// single-picture commands act on and a range's anchor; the last is the current picture.
class Selection {
 public:
  int32_t Count() const { return static_cast<int32_t>(numbers_.size()); }
  bool Empty() const { return numbers_.empty(); }
  int32_t operator[](int32_t i) const { return numbers_[static_cast<size_t>(i - 1)]; }
  int32_t First() const { return numbers_.front(); }
  int32_t Last() const { return numbers_.back(); }
  // The last element, or 0 when nothing is selected.
  int32_t LastOrNone() const { return numbers_.empty() ? 0 : numbers_.back(); }
  // Position (1-based) of picture n, 0 when it is not selected.
  int32_t PositionOf(int32_t n) const;

  void SelectOnly(int32_t n) { numbers_.assign(1, n); }
  // Sets element 1, making the selection one element long first when it is empty.
  void SetFirst(int32_t n) {
    if (numbers_.empty()) numbers_.push_back(n);
    numbers_.front() = n;
  }
  void Append(int32_t n) { numbers_.push_back(n); }
  void KeepFirst() { numbers_.resize(numbers_.empty() ? 0 : 1); }
  void Clear() { numbers_.clear(); }
  void RemoveAt(int32_t position) { numbers_.erase(numbers_.begin() + (position - 1)); }

  const std::vector<int32_t>& numbers() const { return numbers_; }

 private:
  std::vector<int32_t> numbers_;
};

struct SheetSettings {
  int32_t SheetWidth = 0;
  Colour Win_Back_Color = Rgb(128, 128, 128);
  Colour Pic_Back_Color = Rgb(0, 0, 0);
  int16_t Read_Syu = 0;
  int32_t Size_W = 80;
  int32_t Size_H = 80;
  int16_t Stretch = 0;
  int16_t Center = 1;
  int16_t Mask = 0;
  Colour Mask_Back_Color = Rgb(255, 255, 255);
  Colour Pic_Sel_Color = Rgb(255, 0, 0);

  friend bool operator==(const SheetSettings&, const SheetSettings&) = default;
};

// A sheet's files as they are spelt on disk.
struct SheetFiles {
  std::string base;       // the path without extension, as CurrentFile holds it
  std::string catalogue;  // the ".Gat"
  std::string bitmap;     // the sheet bitmap, ".Bmp"
};

struct ProgramState {
  Catalogue catalogue;
  Selection selection;
  SheetSettings settings;

  std::string DialogMode;
  std::string StartFolder;   // ends in exactly one "/"
  std::string CurrentFile;   // full path without extension; empty until saved or loaded
  // The catalogue and sheet bitmap as the sheet was opened from or saved to, which saving
  // writes again; ignored once CurrentFile names another base (see SaveTargets).
  SheetFiles FileSpellings;
  // Where the picture dialogs start: the folder pictures were last chosen from in this run.
  // Not kept between runs; until then the dialogs start where the window system remembers.
  std::string PictureFolder;
  int16_t Dirty = kNo;
  int16_t NewSheetResult = 0;
  int16_t DialogResult = 0;
  int32_t TargetNo = 0;
  int32_t FrameNo = 0;
  std::string SearchText;
  int32_t AnchorNo = 0;
  int32_t ViewWidth = 0;
  int32_t ViewHeight = 0;
  // Screen pixels across a sheet pixel in the sheet view, one of the zoom factors; the viewers
  // open at it.
  int ViewZoom = 1;
  int32_t PixelTwipsX = 15;
  int32_t PixelTwipsY = 15;
  int16_t LoadDone = kNo;
  // How the sheet's animations play, as its timing file keeps it (pictures' times are in
  // their records).
  AnimationPlays plays;
};

}  // namespace moz
