#pragma once
// Building the sheet: every picture of the catalogue packed greedily, in catalogue order, into
// rows of the sheet's width.

#include <string>
#include <vector>

#include "catalogue/program.h"

namespace moz {

// Fills all of picMain with its background colour and makes that its picture.
void Sheet_Clear(Surface& picMain);

// Rebuilds the whole sheet on picMain and picMain_Dump. Pictures in the sheet are copied from
// picMain_Dump; only records in kStateToRead are read from their files. Does nothing while
// picMain is hidden. A file that cannot be read as a picture is reported after the run, and
// its record leaves the catalogue, so the catalogue, the selection and both surfaces agree.
void Sheet_Make(Program& program);

// Tells the user that `files` could not be read as pictures, and what became of them.
void ReportUnreadablePictures(Services& services, const std::vector<std::string>& files, const std::string& outcome);

}  // namespace moz
