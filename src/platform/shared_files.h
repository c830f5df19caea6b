#pragma once
// Where the programs find the files they are shipped with (the help text, the sample's sheets):
// in the start folder, beside the programs (the build's run folder), in "<prefix>/share/mozaret"
// once installed.

#include <functional>
#include <string>
#include <vector>

namespace moz {

// The folder of the running program with one trailing "/"; empty when its path is unknown.
std::string ProgramFolder();

// The shared folder of the installed programs, "<prefix>/share/mozaret/" for a program in
// "<prefix>/bin"; empty when the running program's own path is unknown.
std::string InstalledDataFolder();

// Where shipped files are looked for, in order: `folder` (the start folder), the program's own
// folder (a build started from elsewhere), then the installed shared folder.
std::vector<std::string> DataFolders(const std::string& folder);

// The first of `folders` (empty ones left out) that `holds`; the first folder when none does.
std::string FirstFolderHolding(const std::vector<std::string>& folders,
                               const std::function<bool(const std::string&)>& holds);

// The first copy of `name` in DataFolders(folder), otherwise `folder` + `name` (for the caller
// to report as missing).
std::string FindDataFile(const std::string& folder, const std::string& name);

}  // namespace moz
