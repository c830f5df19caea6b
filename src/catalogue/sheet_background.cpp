#include "catalogue/sheet_background.h"

#include <algorithm>
#include <utility>

namespace moz {

Rect CoveredRect(const ImageRecord& r) {
  Rect covered = RectOf(r);
  covered.w = std::max(covered.w, 0);
  covered.h = std::max(covered.h, 0);
  return covered;
}

std::vector<Rect> PlacesInSheet(const std::vector<ImageRecord>& records) {
  std::vector<Rect> places;
  places.reserve(records.size());
  for (const ImageRecord& r : records) {
    if (r.State != kStateToRead) places.push_back(CoveredRect(r));
  }
  return places;
}

void NoteBackgroundOutside(SheetSurfaces& sheet, Colour back, std::vector<Rect> places) {
  sheet.known_background = KnownBackground{sheet.picMain_Dump.ImageVersion(), back, std::move(places)};
}

const KnownBackground* BackgroundKnown(const SheetSurfaces& sheet, Colour back) {
  const std::optional<KnownBackground>& known = sheet.known_background;
  const bool current = known && known->version == sheet.picMain_Dump.ImageVersion() && known->back == back;
  return current ? &*known : nullptr;
}

bool BackgroundKnownOutside(const SheetSurfaces& sheet, Colour back, const std::vector<Rect>& places) {
  const KnownBackground* known = BackgroundKnown(sheet, back);
  if (!known) return false;
  // Every place noted among `places`, in their order: outside `places` lies outside them all.
  auto next = places.begin();
  for (const Rect& noted : known->places) {
    next = std::find(next, places.end(), noted);
    if (next == places.end()) return false;
    ++next;
  }
  return true;
}

RowSpan RowsLeftOut(const KnownBackground& known, const std::vector<Rect>& kept) {
  // The places kept alike at the start and at the end of both lists are no place left out; as a
  // change alters one stretch of the catalogue, what lies between is all that is.
  const std::vector<Rect>& places = known.places;
  const size_t shorter = std::min(places.size(), kept.size());
  size_t first = 0;
  while (first < shorter && places[first] == kept[first]) ++first;
  size_t end = places.size();
  for (size_t k = kept.size(); end > first && k > first && places[end - 1] == kept[k - 1]; --k) --end;
  RowSpan rows{INT32_MAX, 0};
  for (size_t i = first; i < end; ++i) {
    const Rect& r = places[i];
    if (r.w <= 0 || r.h <= 0) continue;
    rows.top = std::min(rows.top, r.y);
    rows.bottom = std::max(rows.bottom, static_cast<int32_t>(std::min<int64_t>(int64_t{r.y} + r.h, INT32_MAX)));
  }
  return rows.Empty() ? RowSpan{} : rows;
}

RowSpan RowsBeyondBackground(const SheetSurfaces& sheet, Colour back, const std::vector<Rect>& kept) {
  const KnownBackground* known = BackgroundKnown(sheet, back);
  return known ? RowsLeftOut(*known, kept) : RowSpan::All();
}

}  // namespace moz
