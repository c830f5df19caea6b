#pragma once
// The files a run or an export may not write, found before anything is written: what a save
// would replace with a regular file, what the same step reads or keeps, and one file named
// twice.

#include <string>
#include <vector>

namespace moz {

enum class OutputRefusal {
  kFolder,          // a folder stands where the file goes
  kNotRegularFile,  // a device, a FIFO, a link leading to none of these or to nothing
  kInput,           // the same file is read by the same step
  kSheetFile,       // the same file is one of the sheet's own files
  kOtherOutput,     // the same file is an earlier output
};

struct RefusedOutput {
  std::string path;
  OutputRefusal why;
  std::string other_output;  // kOtherOutput: the earlier output
};

// Each of `outputs` that may not be written, in their order. Files are the same when the
// system finds one file under both names (links included); outputs that do not exist yet are
// the same when their full paths are. An output that is among `inputs` is refused as read,
// else among `sheet_files` as the sheet's: the same file, or, existing or not, a spelling of
// its name (which a save of the sheet writes or removes).
std::vector<RefusedOutput> RefusedOutputs(const std::vector<std::string>& outputs, const std::vector<std::string>& inputs,
                                          const std::vector<std::string>& sheet_files = {});

// Whether `path` names `file` with the extension in any letter case, in the same folder.
bool IsSpellingOf(const std::string& path, const std::string& file);

}  // namespace moz
