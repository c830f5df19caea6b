#pragma once
// What is known of the clean sheet's background, so that changes look only where pictures went.
//
// Composing leaves nothing but background outside the pictures, and undo and redo put a sheet
// back exactly: each notes that fact, and composing and recording a change then look for
// anything to clear or keep only in the rows of pictures that came or went, never over the
// whole sheet's background. A sheet opened from its files may hold anything between its
// pictures, so nothing is known of it until it has been looked at once. Any change to the clean
// sheet's image leaves what was noted unused, never wrong.

#include <vector>

#include "catalogue/image_record.h"
#include "catalogue/program.h"
#include "catalogue/sheet_runs.h"

namespace moz {

// The pixels a record covers: none across a negative size, which a damaged catalogue may hold.
Rect CoveredRect(const ImageRecord& r);
// Where the pictures of `records` that are in the sheet lie, in catalogue order.
std::vector<Rect> PlacesInSheet(const std::vector<ImageRecord>& records);

// Notes that every pixel of the clean sheet as it is now outside `places` is `back`.
void NoteBackgroundOutside(SheetSurfaces& sheet, Colour back, std::vector<Rect> places);

// What was noted of the clean sheet as it is now with the background `back`; nothing when that
// is not known.
const KnownBackground* BackgroundKnown(const SheetSurfaces& sheet, Colour back);

// Whether every pixel of the clean sheet outside `places` is known to be `back`: the places
// noted are among them.
bool BackgroundKnownOutside(const SheetSurfaces& sheet, Colour back, const std::vector<Rect>& places);

// The rows of the places of `known` that `kept` leaves out: outside `kept`, anything but the
// background noted lies in them.
RowSpan RowsLeftOut(const KnownBackground& known, const std::vector<Rect>& kept);

// The rows of the clean sheet in which pixels outside `kept` may be other than `back`: those
// RowsLeftOut gives, or every row when nothing is known.
RowSpan RowsBeyondBackground(const SheetSurfaces& sheet, Colour back, const std::vector<Rect>& kept);

}  // namespace moz
