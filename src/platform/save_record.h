#pragma once
// The commit record of a save ("<base>.mz-save"): which files a save replaces, where their new
// versions are staged and their old ones kept, and which way the save goes. Paths in the
// record's own folder are kept as bare names, so the folder may be moved with the record.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace moz {

// One file of a save.
struct SaveEntry {
  std::string target;
  std::string staged;  // empty: the target is removed
  std::string backup;  // empty while staging
  bool existed = false;
};

// kStaging: new files are being written; none is in place, and every staged file of a target
// named is to be removed. kForward: the set is being switched to the new files. kBack: the
// save failed, and the old files are being put back.
enum class SaveDirection : char { kStaging = 'S', kForward = 'F', kBack = 'B' };

struct SaveRecord {
  SaveDirection direction = SaveDirection::kStaging;
  // Records of the first version only went forward, and have no direction to turn.
  bool turnable = true;
  std::vector<SaveEntry> entries;
};

std::string EncodeSaveRecord(const SaveRecord& record, const std::string& record_path);
// nullopt when `text` is not a whole record.
[[nodiscard]] std::optional<SaveRecord> DecodeSaveRecord(const std::string& text, const std::string& record_path);

// Where the direction is written, so that it can be changed in place with one byte.
size_t SaveDirectionOffset();

}  // namespace moz
