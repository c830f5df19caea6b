#pragma once
// Where the programs find the files they are shipped with (the help text, the sample's sheets):
// beside the programs in the build's run folder, in "<prefix>/share/mozaret" once installed.

#include <string>

namespace moz {

// The shared folder of the installed programs, "<prefix>/share/mozaret/" for a program in
// "<prefix>/bin"; empty when the running program's own path is unknown.
std::string InstalledDataFolder();

// `folder` + `name` when that file exists, otherwise the installed copy when that exists,
// otherwise `folder` + `name` (for the caller to report as missing).
std::string FindDataFile(const std::string& folder, const std::string& name);

}  // namespace moz
