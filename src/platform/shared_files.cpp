/*
 * Finds shipped files by trying, in order, the caller's folder, the running program's folder and
 * an installed data folder, the last two both derived from the executable's path read through
 * /proc/self/exe.
 */
#include "platform/shared_files.h"

#include <filesystem>
#include <system_error>

#include "platform/file_io.h"

namespace moz {

namespace {

std::filesystem::path ProgramPath() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : program;
}

}  // namespace

std::string ProgramFolder() {
  const std::filesystem::path program = ProgramPath();
  if (program.empty()) return {};
  // lexically_normal folds any "." or ".." parts by text alone, without looking at the disk.
  return program.parent_path().lexically_normal().string() + "/";
}

std::string InstalledDataFolder() {
  const std::filesystem::path program = ProgramPath();
  if (program.empty()) return {};
  // MOZARET_DATA_FROM_BIN: the shared folder relative to the programs' folder, set by the build.
  return (program.parent_path() / MOZARET_DATA_FROM_BIN).lexically_normal().string() + "/";
}

std::vector<std::string> DataFolders(const std::string& folder) { return {folder, ProgramFolder(), InstalledDataFolder()}; }

std::string FirstFolderHolding(const std::vector<std::string>& folders,
                               const std::function<bool(const std::string&)>& holds) {
  for (const std::string& folder : folders) {
    if (!folder.empty() && holds(folder)) return folder;
  }
  // When no folder holds the name, the first entry comes back even if it is empty, so FindDataFile
  // then yields the bare name.
  return folders.empty() ? std::string() : folders.front();
}

std::string FindDataFile(const std::string& folder, const std::string& name) {
  return FirstFolderHolding(DataFolders(folder), [&name](const std::string& f) { return FileExists(f + name); }) + name;
}

}  // namespace moz
