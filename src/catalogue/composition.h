#pragma once
// Composing the sheet from the catalogue's pictures, or putting everything back as it was.
// Every picture is packed greedily, in catalogue order, into rows of the sheet's width.

#include <cstdint>
#include <utility>
#include <vector>

#include "catalogue/program.h"
// The reports Sheet_Make makes, which its callers make too on refusals of their own.
#include "catalogue/reports.h"

namespace moz {

// The size of the sheet that composing the catalogue makes, laid out from the pictures in the
// sheet and the headers of those still to be read, without decoding any, so that a sheet past
// the size limit is refused before anything is read or moved. A picture whose header cannot
// be read takes no place: composing drops it.
std::pair<int64_t, int64_t> LaidOutSheetSize(const Program& program);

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

}  // namespace moz
