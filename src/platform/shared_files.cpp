#include "platform/shared_files.h"

#include <filesystem>
#include <system_error>

#include "platform/file_io.h"

namespace moz {

std::string InstalledDataFolder() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || program.empty()) return {};
  // MOZARET_DATA_FROM_BIN: the shared folder relative to the programs' folder, set by the build.
  return (program.parent_path() / MOZARET_DATA_FROM_BIN).lexically_normal().string() + "/";
}

std::string FindDataFile(const std::string& folder, const std::string& name) {
  const std::string here = folder + name;
  if (FileExists(here)) return here;
  const std::string installed_folder = InstalledDataFolder();
  if (!installed_folder.empty() && FileExists(installed_folder + name)) return installed_folder + name;
  return here;
}

}  // namespace moz
