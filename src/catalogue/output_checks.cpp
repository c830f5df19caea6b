/*
 * Finds which planned outputs may not be written, before anything is written. RefusedOutputs first
 * takes the system identity (device and inode) of every output that exists. It then narrows the
 * inputs and sheet files to those sharing one of these identities, so they are looked up only when
 * some output exists. Refusal then tests each output in turn: the save-target check, then the same
 * file as an input, then as a sheet file, then a spelling of a sheet file's name, then an earlier
 * output. The first test that matches decides, so each output is refused for one reason at most.
 */
#include "catalogue/output_checks.h"

#include <strings.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <set>
#include <utility>

#include "catalogue/file_names.h"
#include "platform/save_set.h"

namespace moz {

namespace {

// A file as the system knows it, whatever name it goes by.
using FileId = std::pair<dev_t, ino_t>;

// Gives nothing when stat fails, as for a path that does not exist yet; stat follows links, so a
// link and the file it leads to get one identity.
std::optional<FileId> IdOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return FileId{st.st_dev, st.st_ino};
}

// Two outputs are one file when they are the same existing file or, not existing yet, have
// the same full path.
bool SameOutput(const std::string& a, const std::string& b) {
  const std::optional<FileId> id_a = IdOf(a);
  // An existing output matches only an existing file with the same identity; compared with a path
  // that does not exist, the empty optional never equals it.
  if (id_a) return id_a == IdOf(b);
  std::error_code error;
  // Without an identity, the paths are compared after resolving as much of each as exists.
  return std::filesystem::weakly_canonical(FullPath(a), error) ==
         std::filesystem::weakly_canonical(FullPath(b), error);
}

// Which of `files` are among the outputs found; none is looked at when no output exists yet,
// as on most runs.
std::set<FileId> AmongOutputs(const std::vector<std::string>& files, const std::set<FileId>& outputs_found) {
  std::set<FileId> found;
  // With no existing output, no input or sheet file can be the same file, so none is looked up.
  if (outputs_found.empty()) return found;
  for (const std::string& file : files) {
    const std::optional<FileId> id = IdOf(file);
    if (id && outputs_found.contains(*id)) found.insert(*id);
  }
  return found;
}

struct Kept {
  std::set<FileId> read;
  std::set<FileId> sheet;
  // A reference into the caller's vector: a Kept must not outlive the sheet_files it was built
  // from.
  const std::vector<std::string>& sheet_names;
};

std::optional<RefusedOutput> Refusal(const std::vector<std::string>& outputs, size_t i, const Kept& kept) {
  const std::string& file = outputs[i];
  if (const IoResult allowed = CheckSaveTarget(file); !allowed) {
    // EISDIR means a folder; every other failure of the check is reported as not a regular file.
    return RefusedOutput{file, allowed.error == EISDIR ? OutputRefusal::kFolder : OutputRefusal::kNotRegularFile, ""};
  }
  // Inputs are tested before sheet files, so a file that is both is refused as an input.
  if (const std::optional<FileId> id = IdOf(file)) {
    if (kept.read.contains(*id)) return RefusedOutput{file, OutputRefusal::kInput, ""};
    if (kept.sheet.contains(*id)) return RefusedOutput{file, OutputRefusal::kSheetFile, ""};
  }
  // Names are compared even when the output does not exist, so a sheet file can be caught in
  // another letter case of its extension.
  for (const std::string& sheet_file : kept.sheet_names) {
    if (IsSpellingOf(file, sheet_file)) return RefusedOutput{file, OutputRefusal::kSheetFile, ""};
  }
  // Only earlier outputs are compared, so the first name is kept. For outputs "a.png" then
  // "./a.png", the second is refused and names "a.png".
  for (size_t j = 0; j < i; ++j) {
    if (SameOutput(outputs[j], file)) return RefusedOutput{file, OutputRefusal::kOtherOutput, outputs[j]};
  }
  return std::nullopt;
}

}  // namespace

bool IsSpellingOf(const std::string& path, const std::string& file) {
  const std::filesystem::path a(FullPath(path));
  const std::filesystem::path b(FullPath(file));
  // The stem must match exactly and only the extension ignores case: "d/x.BMP" spells "d/x.Bmp",
  // but "d/X.bmp" does not.
  if (a.stem() != b.stem() || ::strcasecmp(a.extension().c_str(), b.extension().c_str()) != 0) return false;
  std::error_code error;
  return std::filesystem::weakly_canonical(a.parent_path(), error) == std::filesystem::weakly_canonical(b.parent_path(), error);
}

std::vector<RefusedOutput> RefusedOutputs(const std::vector<std::string>& outputs, const std::vector<std::string>& inputs,
                                          const std::vector<std::string>& sheet_files) {
  std::set<FileId> outputs_found;
  for (const std::string& file : outputs) {
    if (const std::optional<FileId> id = IdOf(file)) outputs_found.insert(*id);
  }
  // Both narrowed sets come from outputs_found, which is complete before any output is judged.
  const Kept kept{AmongOutputs(inputs, outputs_found), AmongOutputs(sheet_files, outputs_found), sheet_files};
  std::vector<RefusedOutput> refused;
  for (size_t i = 0; i < outputs.size(); ++i) {
    if (std::optional<RefusedOutput> r = Refusal(outputs, i, kept)) refused.push_back(std::move(*r));
  }
  return refused;
}

}  // namespace moz
