#include "catalogue/composition.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "catalogue/cell_fitting.h"
#include "catalogue/move_plan.h"
#include "catalogue/pictures_ahead.h"
#include "catalogue/reports.h"
#include "catalogue/row_packing.h"
#include "catalogue/sheet_background.h"
#include "platform/picture_file.h"
#include "platform/picture_limits.h"

namespace moz {

namespace {

// Loads a decoded picture on `surface` at its own size, as loading its file would.
bool LoadAtItsSize(Surface& surface, PictureResult picture) {
  Image* image = std::get_if<Image>(&picture);
  if (!image) return false;
  surface.SetAutoSize(true);
  surface.SetPicture(std::move(*image));
  surface.SetAutoSize(false);
  surface.Snapshot();
  return true;
}

// The pictures still to be read, in catalogue order, decoded ahead: at their own size, or
// each read into its cell on the sheet's background.
PicturesAhead NewPicturesOf(const Program& program) {
  std::vector<std::string> files;
  for (const ImageRecord& r : program.state.catalogue.records()) {
    if (r.State == kStateToRead) files.push_back(r.FileName);
  }
  const SheetSettings settings = program.state.settings;  // the second thread's own copy
  if (settings.Read_Syu == 0) {
    return PicturesAhead(std::move(files), [settings](const std::string& file) {
      return ReadPictureFile(file, settings.Mask_Back_Color);
    });
  }
  return PicturesAhead(std::move(files), [settings, back = program.sheet.picMain.BackColor()](const std::string& file) {
    return ReadIntoCell(file, settings, back);
  });
}

// Produces the next picture to be read on picMain_Work, at its own size or fitted into its
// cell; false when its file cannot be read as a picture.
bool ReadNewPicture(Program& program, PicturesAhead& pictures, ImageRecord& record) {
  Surface& work = program.sheet.picMain_Work;
  if (!LoadAtItsSize(work, pictures.Next())) return false;
  record.Width = work.Width();
  record.Height = work.Height();
  record.State = kStateInSheet;
  return true;
}

// Places a picture of w by h on picMain, which widens and grows to hold it; nothing when the
// sheet would pass the size limit (then picMain has not grown, and *refused is that size).
std::optional<RowPacking::Spot> PlaceOnSheet(Program& program, RowPacking& packing, int32_t w, int32_t h,
                                             std::pair<int64_t, int64_t>* refused) {
  Surface& picMain = program.sheet.picMain;
  const RowPacking::Spot spot = packing.Place(w, h);
  if (!SheetSizeAllowed(packing.width(), packing.height())) {
    *refused = {packing.width(), packing.height()};
    return std::nullopt;
  }
  if (packing.width() != picMain.Width()) program.state.settings.SheetWidth = static_cast<int32_t>(packing.width());
  picMain.Resize(static_cast<int32_t>(packing.width()), static_cast<int32_t>(packing.height()));
  return spot;
}

// Drops the records whose files could not be read, renumbering the selection to match.
void DropUnreadable(ProgramState& state, const std::vector<int32_t>& dropped) {
  std::vector<ImageRecord>& records = state.catalogue.records();
  std::vector<int32_t> new_number(records.size() + 1, 0);
  std::vector<ImageRecord> kept;
  kept.reserve(records.size());
  size_t d = 0;
  for (int32_t n = 1; n <= static_cast<int32_t>(records.size()); ++n) {
    if (d < dropped.size() && dropped[d] == n) {
      ++d;
      continue;
    }
    kept.push_back(std::move(records[static_cast<size_t>(n - 1)]));
    new_number[static_cast<size_t>(n)] = static_cast<int32_t>(kept.size());
  }
  records = std::move(kept);

  Selection renumbered;
  for (int32_t n : state.selection.numbers()) {
    const bool names_record = n >= 1 && n < static_cast<int32_t>(new_number.size());
    if (!names_record) {
      renumbered.Append(n);  // the 0 left by deleting everything stays as it was
    } else if (new_number[static_cast<size_t>(n)] != 0) {
      renumbered.Append(new_number[static_cast<size_t>(n)]);
    }
  }
  state.selection = renumbered;
}

// Whether picMain shows the clean sheet itself, at its size, so that composing can work in it.
bool ShowsTheCleanSheet(const SheetSurfaces& sheet) {
  const Surface& clean = sheet.picMain_Dump;
  const bool shared = &sheet.picMain.image() == &clean.picture() && &sheet.picMain.picture() == &clean.picture();
  return shared && clean.Width() == sheet.picMain.Width() && clean.Height() == sheet.picMain.Height();
}

// Whether any picture of `records` is in the sheet already, for the composition to keep.
bool AnyInSheet(const std::vector<ImageRecord>& records) {
  return std::any_of(records.begin(), records.end(), [](const ImageRecord& r) { return r.State != kStateToRead; });
}

// Whether every picture already in the sheet comes before every new one and keeps its place at
// the sheet's width, as when pictures are added at the end: the composition can then work in
// the clean sheet itself rather than build a second one.
bool EveryPlaceKept(const SheetSurfaces& sheet, const Catalogue& catalogue) {
  if (!ShowsTheCleanSheet(sheet) || !AnyInSheet(catalogue.records())) return false;
  const Surface& clean = sheet.picMain_Dump;
  const int32_t width = sheet.picMain.Width();
  RowPacking packing(width, clean.Height());
  bool new_ones = false;
  for (const ImageRecord& r : catalogue.records()) {
    if (r.State == kStateToRead) {
      new_ones = true;
      continue;
    }
    if (new_ones) return false;
    const int32_t h = std::max(r.Height, 0);
    const RowPacking::Spot spot = packing.Place(std::max(r.Width, 0), h);
    const bool moves = r.X != spot.x || r.Y != spot.y;
    if (packing.width() != width || moves || spot.y + h > clean.Height()) return false;
  }
  return true;
}

// Calls `run(row, from, to)` for every run of pixels of `image` outside the rectangles `kept`
// (in catalogue order, so row by row of the sheet, left to right), in the rows of `rows`.
template <typename Run>
void ForEachGap(const Image& image, const std::vector<Rect>& kept, RowSpan rows, Run run) {
  const int32_t last = std::min(image.height, rows.bottom);
  int32_t bottom = 0;
  for (size_t first = 0; first < kept.size();) {
    const int32_t top = kept[first].y;
    size_t end = first;
    int32_t row_bottom = top;
    for (; end < kept.size() && kept[end].y == top; ++end) row_bottom = std::max(row_bottom, top + kept[end].h);
    for (int32_t y = std::max(top, rows.top); y < std::min(row_bottom, last); ++y) {
      int32_t x = 0;
      for (size_t k = first; k < end; ++k) {
        if (y >= top + kept[k].h) continue;
        if (x < kept[k].x) run(y, x, kept[k].x);
        x = std::max(x, kept[k].x + kept[k].w);
      }
      if (x < image.width) run(y, x, image.width);
    }
    bottom = std::max(bottom, row_bottom);
    first = end;
  }
  for (int32_t y = std::max(bottom, rows.top); y < last; ++y) run(y, 0, image.width);
}

// A composition in the clean sheet itself: the shown sheet becomes the clean sheet's only holder
// and keeps every picture where it is. Clearing around them keeps what it overwrote, so that a
// refused composition can give the clean sheet back as it was.
class InCleanSheet {
 public:
  explicit InCleanSheet(SheetSurfaces& sheet)
      : sheet_(sheet), width_(sheet.picMain.Width()), height_(sheet.picMain.Height()) {
    if (const KnownBackground* known = BackgroundKnown(sheet, sheet.picMain.BackColor())) known_ = *known;
    HoldCleanSheetAlone(sheet);
  }

  void KeepInPlace(const Rect& picture) { kept_.push_back(picture); }

  // Clears everything around the kept pictures to the background, as clearing the sheet and
  // copying them back would. Only runs holding something else are kept for giving back, in
  // vectors sized exactly: the gaps of a sheet this program composed are background already,
  // so usually nothing is kept at all, and where that is known only the rows of pictures no
  // longer kept are looked at.
  void ClearAroundKept() {
    if (cleared_) return;
    Image& image = sheet_.picMain.MutableImage();
    const auto back = static_cast<uint32_t>(sheet_.picMain.BackColor());
    auto holds_other = [&](int32_t y, int32_t from, int32_t to) {
      return std::any_of(image.Row(y) + from, image.Row(y) + to, [back](uint32_t p) { return p != back; });
    };
    const RowSpan rows = known_ ? RowsLeftOut(*known_, kept_) : RowSpan::All();
    size_t runs = 0;
    size_t pixels = 0;
    ForEachGap(image, kept_, rows, [&](int32_t y, int32_t from, int32_t to) {
      if (!holds_other(y, from, to)) return;
      ++runs;
      pixels += static_cast<size_t>(to - from);
    });
    overwritten_runs_.reserve(runs);
    overwritten_.reserve(pixels);
    // From here on nothing allocates: memory running out above leaves the sheet untouched.
    cleared_ = true;
    ForEachGap(image, kept_, rows, [&](int32_t y, int32_t from, int32_t to) {
      if (!holds_other(y, from, to)) return;
      overwritten_runs_.push_back({y, from, to});
      overwritten_.insert(overwritten_.end(), image.Row(y) + from, image.Row(y) + to);
      std::fill(image.Row(y) + from, image.Row(y) + to, back);
    });
    sheet_.picMain.NotifyPixelsChanged();
  }

  // The clean sheet as it was on entry, on both surfaces. Once cleared, every gap around the
  // kept pictures is the background or one of the runs kept, whatever new pictures were
  // painted into it since.
  void RestoreSheetOnEntry() {
    Surface& picMain = sheet_.picMain;
    picMain.Resize(width_, height_);
    if (cleared_) {
      Image& image = picMain.MutableImage();
      const auto back = static_cast<uint32_t>(picMain.BackColor());
      ForEachGap(image, kept_, RowSpan::All(),
                 [&](int32_t y, int32_t from, int32_t to) { std::fill(image.Row(y) + from, image.Row(y) + to, back); });
      const uint32_t* next = overwritten_.data();
      for (const GapRun& run : overwritten_runs_) {
        std::copy_n(next, run.to - run.from, image.Row(run.y) + run.from);
        next += run.to - run.from;
      }
      picMain.NotifyPixelsChanged();
    }
    ShareCleanSheet(sheet_);
  }

 private:
  SheetSurfaces& sheet_;
  const int32_t width_;
  const int32_t height_;
  std::optional<KnownBackground> known_;  // what was known of the sheet's background on entry
  std::vector<Rect> kept_;
  bool cleared_ = false;
  struct GapRun {
    int32_t y, from, to;
  };
  std::vector<GapRun> overwritten_runs_;
  std::vector<uint32_t> overwritten_;  // the pixels of those runs, one after the other
};

// A refused composition: the records and the sheet as they were on entry, frames and all.
void PutBack(Program& program, const std::vector<ImageRecord>& records) {
  SheetSurfaces& sheet = program.sheet;
  program.state.catalogue.records() = records;
  sheet.picMain.TakeSizeAndPicture(sheet.picMain_Dump);
  program.state.settings.SheetWidth = sheet.picMain.Width();
  ShowChangedSheet(program);
}

}  // namespace

std::pair<int64_t, int64_t> LaidOutSheetSize(const Program& program) {
  const SheetSettings& s = program.state.settings;
  RowPacking packing(program.sheet.picMain.Width(), program.sheet.picMain.Height());
  for (const ImageRecord& r : program.state.catalogue.records()) {
    if (r.State != kStateToRead) {
      packing.Place(std::max(r.Width, 0), std::max(r.Height, 0));
      continue;
    }
    const PictureSizeResult header = ReadPictureSize(r.FileName);
    const auto* size = std::get_if<PictureSize>(&header);
    if (!size) continue;
    if (s.Read_Syu == 0) {
      packing.Place(size->width, size->height);
    } else {
      packing.Place(s.Size_W, s.Size_H);
    }
  }
  return {packing.width(), packing.height()};
}

void Sheet_Clear(Surface& picMain) {
  picMain.SetAutoRedraw(true);
  picMain.Box(0, 0, picMain.Width(), picMain.Height(), picMain.BackColor(), true);
  picMain.SetAutoRedraw(false);
  picMain.Snapshot();
}

namespace {

// The sheet cut to its lowest picture and made the clean sheet; the unreadable pictures
// dropped and reported; the view and Dirty brought up to date.
void FinishComposition(Program& program, int32_t lowest_bottom, const std::vector<int32_t>& unreadable,
                       const std::vector<std::string>& unreadable_files, std::vector<int32_t>* dropped) {
  if (dropped) *dropped = unreadable;
  SheetSurfaces& sheet = program.sheet;
  ProgramState& state = program.state;
  if (sheet.picMain.Height() > lowest_bottom) sheet.picMain.SetHeight(lowest_bottom);
  ShareCleanSheet(sheet);
  if (!unreadable.empty()) DropUnreadable(state, unreadable);
  NoteBackgroundOutside(sheet, sheet.picMain.BackColor(), PlacesInSheet(state.catalogue.records()));

  ShowChangedSheet(program);
  state.Dirty = kYes;
  if (!unreadable_files.empty()) {
    ReportUnreadablePictures(program.services, unreadable_files, "シートに入れませんでした");
  }
}

// Copies the rectangle `from` of `source` to (x, y) of another image.
void CopyPixels(const Image& source, const Rect& from, Image& target, int32_t x, int32_t y) {
  for (int32_t r = 0; r < from.h; ++r) std::copy_n(source.Row(from.y + r) + from.x, from.w, target.Row(y + r) + x);
}

// Copies the w by h pixels at `from` to `to` in the same image, the two may overlap.
void MoveWithin(Image& image, const Rect& from, const Rect& to) {
  if (from.x == to.x && from.y == to.y) return;
  const bool downwards = to.y > from.y;
  for (int32_t r = 0; r < from.h; ++r) {
    const int32_t row = downwards ? from.h - 1 - r : r;
    std::memmove(image.Row(to.y + row) + to.x, image.Row(from.y + row) + from.x,
                 static_cast<size_t>(from.w) * sizeof(uint32_t));
  }
}

// A change that moves pictures already in the sheet (inserting, deleting or replacing one
// before the end) composed in the clean sheet itself, rather than beside it in a second sheet.
// The new pictures are read and the whole packing worked out before any pixel moves, so a
// refusal changes nothing; then the pictures move as PlanMoves says. Nothing, leaving
// everything as it was, when that cannot be done or saves nothing: no picture stays in the
// sheet, the packing widens the sheet, or the new pictures and those set aside are large next to
// the sheet (holding them all while they wait would cost more than a second sheet saves).
std::optional<bool> ComposeByMovingInPlace(Program& program, const std::vector<ImageRecord>& records_on_entry,
                                           std::optional<InCleanSheet>& in_clean_sheet, std::vector<int32_t>* dropped) {
  SheetSurfaces& sheet = program.sheet;
  ProgramState& state = program.state;
  std::vector<ImageRecord>& records = state.catalogue.records();
  if (!ShowsTheCleanSheet(sheet) || !AnyInSheet(records)) return std::nullopt;
  const int32_t width = sheet.picMain.Width();
  const int32_t height = sheet.picMain.Height();
  for (const ImageRecord& r : records) {
    const bool inside = r.X >= 0 && r.Y >= 0 && r.X + int64_t{std::max(r.Width, 0)} <= width &&
                        r.Y + int64_t{std::max(r.Height, 0)} <= height;
    if (r.State != kStateToRead && !inside) return std::nullopt;
  }
  auto give_up = [&] {
    records = records_on_entry;
    return std::nullopt;
  };

  PicturesAhead pictures = NewPicturesOf(program);
  const int64_t most_new_pixels = int64_t{width} * height / 4;
  int64_t new_pixels = 0;
  std::vector<std::optional<Image>> new_pictures(records.size());  // and those set aside
  std::vector<int32_t> unreadable;
  std::vector<std::string> unreadable_files;
  std::vector<Rect> from(records.size());
  std::vector<Rect> to(records.size());
  std::vector<size_t> kept;
  std::vector<Rect> placed;  // every picture's new place, in catalogue order
  RowPacking packing(width, height);
  for (size_t i = 0; i < records.size(); ++i) {
    ImageRecord& record = records[i];
    const bool in_sheet = record.State != kStateToRead;
    if (in_sheet) {
      from[i] = Rect{record.X, record.Y, std::max(record.Width, 0), std::max(record.Height, 0)};
      kept.push_back(i);
    } else if (ReadNewPicture(program, pictures, record)) {
      new_pictures[i] = sheet.picMain_Work.picture();
      new_pixels += int64_t{record.Width} * record.Height;
      if (new_pixels > most_new_pixels) return give_up();
    } else {
      unreadable.push_back(static_cast<int32_t>(i) + 1);
      unreadable_files.push_back(record.FileName);
      continue;
    }
    const int32_t w = std::max(record.Width, 0);
    const int32_t h = std::max(record.Height, 0);
    const RowPacking::Spot spot = packing.Place(w, h);
    if (packing.width() != width) return give_up();
    if (!SheetSizeAllowed(width, packing.height())) {
      PutBack(program, records_on_entry);
      ReportSheetTooLarge(program.services, width, packing.height(), "この変更はできません");
      return false;
    }
    to[i] = Rect{static_cast<int32_t>(spot.x), static_cast<int32_t>(spot.y), w, h};
    placed.push_back(to[i]);
    record.X = to[i].x;
    record.Y = to[i].y;
    record.Width = w;
    record.Height = h;
  }

  const MovePlan plan = PlanMoves(from, to, kept);
  for (size_t i : plan.set_aside) {
    new_pixels += int64_t{from[i].w} * from[i].h;
    if (new_pixels > most_new_pixels) return give_up();
  }

  in_clean_sheet.emplace(sheet);
  sheet.picMain.Resize(width, static_cast<int32_t>(packing.height()));
  Image& image = sheet.picMain.MutableImage();
  for (size_t i : plan.set_aside) {
    CopyPixels(image, from[i], new_pictures[i].emplace(from[i].w, from[i].h), 0, 0);
  }
  for (size_t i : plan.order) MoveWithin(image, from[i], to[i]);
  for (size_t i = 0; i < records.size(); ++i) {
    if (new_pictures[i]) CopyPixels(*new_pictures[i], Rect{0, 0, to[i].w, to[i].h}, image, to[i].x, to[i].y);
  }
  const auto back = static_cast<uint32_t>(sheet.picMain.BackColor());
  ForEachGap(image, placed, RowSpan::All(),
             [&](int32_t y, int32_t x0, int32_t x1) { std::fill(image.Row(y) + x0, image.Row(y) + x1, back); });
  sheet.picMain.NotifyPixelsChanged();
  in_clean_sheet.reset();
  FinishComposition(program, static_cast<int32_t>(packing.lowest_bottom()), unreadable, unreadable_files, dropped);
  return true;
}

// `in_clean_sheet` is the caller's, so that memory running out part-way can give the sheet back.
bool ComposeSheet(Program& program, const std::vector<ImageRecord>& records_on_entry,
                  std::optional<InCleanSheet>& in_clean_sheet, std::vector<int32_t>* dropped) {
  SheetSurfaces& sheet = program.sheet;
  ProgramState& state = program.state;
  BusyPointer busy(program.services);
  const SheetSettings& s = state.settings;
  const bool reads_cells = s.Read_Syu != 0 && std::any_of(state.catalogue.records().begin(), state.catalogue.records().end(),
                                                          [](const ImageRecord& r) { return r.State == kStateToRead; });
  if (reads_cells && !SheetSizeAllowed(s.Size_W, s.Size_H)) {
    ReportSheetTooLarge(program.services, s.Size_W, s.Size_H, "画像を読み込めません");
    return false;
  }

  const auto [laid_out_width, laid_out_height] = LaidOutSheetSize(program);
  if (!SheetSizeAllowed(laid_out_width, laid_out_height)) {
    PutBack(program, records_on_entry);
    ReportSheetTooLarge(program.services, laid_out_width, laid_out_height, "この変更はできません");
    return false;
  }

  const bool every_place_kept = EveryPlaceKept(sheet, state.catalogue);
  if (!every_place_kept) {
    if (const std::optional<bool> moved = ComposeByMovingInPlace(program, records_on_entry, in_clean_sheet, dropped)) {
      return *moved;
    }
  }
  // When no picture moves, the sheet is not cleared but kept, and only cleared around them.
  // Otherwise the sheet starts with no rows and grows as pictures are placed: the clean sheet
  // they come from is not copied, nor a blank sheet of its size filled beside it.
  if (every_place_kept) {
    in_clean_sheet.emplace(sheet);
  } else {
    sheet.picMain.SetHeight(0);
  }
  sheet.picMain_Work.SetBackColor(sheet.picMain.BackColor());
  // The sheet grows row by row to the size laid out; its memory is taken once, to that size.
  sheet.picMain.ReserveSize(static_cast<int32_t>(laid_out_width), static_cast<int32_t>(laid_out_height));

  PicturesAhead pictures = NewPicturesOf(program);
  RowPacking packing(sheet.picMain.Width(), sheet.picMain.Height());
  std::vector<int32_t> unreadable;
  std::vector<std::string> unreadable_files;
  std::vector<Surface::Copy> from_clean_sheet;
  for (int32_t i = 1; i <= state.catalogue.Count(); ++i) {
    ImageRecord& record = state.catalogue[i];
    int32_t w = record.Width;
    int32_t h = record.Height;
    const bool in_sheet = record.State != kStateToRead;
    if (!in_sheet && in_clean_sheet) in_clean_sheet->ClearAroundKept();
    if (!in_sheet) {
      if (!ReadNewPicture(program, pictures, record)) {
        unreadable.push_back(i);
        unreadable_files.push_back(record.FileName);
        continue;
      }
      w = sheet.picMain_Work.Width();
      h = sheet.picMain_Work.Height();
    }
    w = std::max(w, 0);
    h = std::max(h, 0);
    std::pair<int64_t, int64_t> refused;
    const auto place = PlaceOnSheet(program, packing, w, h, &refused);
    if (!place) {
      if (in_clean_sheet) in_clean_sheet->RestoreSheetOnEntry();
      PutBack(program, records_on_entry);
      ReportSheetTooLarge(program.services, refused.first, refused.second, "この変更はできません");
      return false;
    }
    const auto x = static_cast<int32_t>(place->x);
    const auto y = static_cast<int32_t>(place->y);
    if (in_sheet && in_clean_sheet) {
      in_clean_sheet->KeepInPlace(Rect{x, y, w, h});  // already where it belongs
    } else if (in_sheet) {
      // The same pixels the work surface would carry from the clean sheet, without the
      // intermediate copy; gathered row by row of the sheet and copied scanline by scanline.
      if (!from_clean_sheet.empty() && from_clean_sheet.back().to.y != y) {
        sheet.picMain.PaintPictures(sheet.picMain_Dump, from_clean_sheet);
        from_clean_sheet.clear();
      }
      from_clean_sheet.push_back({Rect{x, y, w, h}, Rect{record.X, record.Y, w, h}});
    } else {
      sheet.picMain.PaintPicture(sheet.picMain_Work, Rect{x, y, w, h}, Rect{0, 0, w, h});
    }
    record.Width = w;
    record.Height = h;
    record.X = x;
    record.Y = y;
  }

  sheet.picMain.PaintPictures(sheet.picMain_Dump, from_clean_sheet);
  if (in_clean_sheet) in_clean_sheet->ClearAroundKept();
  FinishComposition(program, static_cast<int32_t>(packing.lowest_bottom()), unreadable, unreadable_files, dropped);
  return true;
}

}  // namespace

bool Sheet_Make(Program& program, std::vector<int32_t>* dropped) {
  if (!program.sheet.picMain.Visible()) return true;
  std::vector<ImageRecord> records_on_entry = program.state.catalogue.records();
  std::optional<InCleanSheet> in_clean_sheet;
  try {
    return ComposeSheet(program, records_on_entry, in_clean_sheet, dropped);
  } catch (const std::bad_alloc&) {
    if (in_clean_sheet) in_clean_sheet->RestoreSheetOnEntry();
    PutBack(program, records_on_entry);
    ReportOutOfMemory(program.services);
    return false;
  }
}

}  // namespace moz
