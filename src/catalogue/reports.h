#pragma once
// The messages that tell the user why the core made no change, no save or no open.
// One message box each, in the program's own words.

#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/output_checks.h"
#include "platform/file_io.h"
#include "platform/services.h"

namespace moz {

// Tells the user that memory ran out and nothing was changed.
void ReportOutOfMemory(Services& services);

// Tells the user that a sheet of that size cannot be made, and what became of the request.
void ReportSheetTooLarge(Services& services, int64_t width, int64_t height, const std::string& outcome);

// Tells the user that `files` could not be read as pictures, and what became of them.
void ReportUnreadablePictures(Services& services, const std::vector<std::string>& files, const std::string& outcome);

// Tells the user that `path` could not be written, and why.
void ReportSaveFailure(Services& services, const std::string& path, const IoResult& failure);
// Tells the user that an output was refused before anything was written, and why.
void ReportRefusedOutput(Services& services, const RefusedOutput& refused);

// Why a save record found beside a sheet is not used: it names `refused.reason`, a file that is
// not its save's.
std::string ForeignRecordText(const IoResult& refused);

}  // namespace moz
