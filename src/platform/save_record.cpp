/*
 * Writes a SaveRecord as text and reads it back strictly. The text is a header carrying a one-byte
 * direction, an entry count, and for each entry an existed flag followed by three length-prefixed
 * paths, ending in "end". RecordReader is a cursor over the text; each read either advances it or
 * fails, and any failure rejects the whole record. Paths in the record's own folder are stored as
 * bare names and joined back onto the record's folder when decoded.
 */
#include "platform/save_record.h"

#include <climits>
#include <filesystem>
#include <utility>

namespace moz {

namespace {

// The direction follows the header; records of the first version only went forward.
constexpr const char* kHeader = "mozaret-save 2 ";
// This header carries no direction byte; such records decode as forward and not turnable.
constexpr const char* kFirstVersionHeader = "mozaret-save 1\n";
// A count above this rejects the record before any entry is read.
constexpr size_t kMostEntries = 1000;

std::string FolderOf(const std::string& path) { return path.substr(0, path.rfind('/') + 1); }

// A path as the record keeps it: its name alone when it lies in the record's folder, otherwise
// a full path.
std::string RecordedPath(const std::string& path, const std::string& record) {
  // A path with no '/' has folder "", so bare names match a record that is also bare. When the
  // folders differ, the path becomes absolute and normalised, or stays as given if that fails.
  if (path.empty() || FolderOf(path) == FolderOf(record)) return path.substr(path.rfind('/') + 1);
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return error ? path : absolute.lexically_normal().string();
}

std::string ResolvedPath(const std::string& recorded, const std::string& record) {
  if (recorded.empty()) return recorded;
  // A path without '/' is a name in the record's folder, and empty stays empty because it means
  // "no staged file" or "no backup".
  return recorded.find('/') == std::string::npos ? FolderOf(record) + recorded : recorded;
}

// Length-prefixed, for example "a/b" becomes "3:a/b\n", so paths may hold ':' or newlines.
void PutField(std::string& out, const std::string& field) { out += std::to_string(field.size()) + ":" + field + "\n"; }

class RecordReader {
 public:
  explicit RecordReader(const std::string& text) : text_(text) {}
  std::optional<size_t> Number() {
    const size_t end = text_.find_first_of(":\n", at_);
    // Digits run up to ':' or '\n'; at least one is required and at most nine, so n cannot
    // overflow size_t.
    if (end == std::string::npos || end == at_ || end - at_ > 9) return std::nullopt;
    size_t n = 0;
    for (size_t i = at_; i < end; ++i) {
      if (text_[i] < '0' || text_[i] > '9') return std::nullopt;
      n = n * 10 + static_cast<size_t>(text_[i] - '0');
    }
    at_ = end + 1;
    return n;
  }
  // A path: no longer than the system takes, and no NUL, which would end it early.
  std::optional<std::string> Field() {
    const std::optional<size_t> size = Number();
    // The length must be below PATH_MAX, all the bytes must be present, and a '\n' must follow
    // them exactly.
    if (!size || *size >= PATH_MAX || at_ + *size + 1 > text_.size() || text_[at_ + *size] != '\n') return std::nullopt;
    std::string field = text_.substr(at_, *size);
    if (field.find('\0') != std::string::npos) return std::nullopt;
    at_ += *size + 1;
    return field;
  }
  bool Literal(const std::string& expected) {
    if (text_.compare(at_, expected.size(), expected) != 0) return false;
    at_ += expected.size();
    return true;
  }
  std::optional<char> Char() { return at_ < text_.size() ? std::optional<char>(text_[at_++]) : std::nullopt; }
  bool AtEnd() const { return at_ == text_.size(); }

 private:
  const std::string& text_;
  size_t at_ = 0;
};

std::optional<SaveDirection> ReadDirection(RecordReader& in) {
  if (in.Literal(kFirstVersionHeader)) return SaveDirection::kForward;
  if (!in.Literal(kHeader)) return std::nullopt;
  const std::optional<char> mark = in.Char();
  if (!mark || !in.Literal("\n")) return std::nullopt;
  // Only the three enum letters count as a direction mark; any other byte rejects the record.
  for (SaveDirection d : {SaveDirection::kStaging, SaveDirection::kForward, SaveDirection::kBack}) {
    if (*mark == static_cast<char>(d)) return d;
  }
  return std::nullopt;
}

std::optional<SaveEntry> ReadEntry(RecordReader& in, const std::string& record, bool staging) {
  SaveEntry e;
  if (in.Literal("1\n")) {
    e.existed = true;
  } else if (!in.Literal("0\n")) {
    return std::nullopt;
  }
  const auto target = in.Field();
  const auto staged = in.Field();
  const auto backup = in.Field();
  // Every entry needs a target, and only a staging record may leave the backup empty.
  if (!target || !staged || !backup || target->empty() || (backup->empty() && !staging)) return std::nullopt;
  e.target = ResolvedPath(*target, record);
  e.staged = ResolvedPath(*staged, record);
  e.backup = ResolvedPath(*backup, record);
  return e;
}

}  // namespace

// The direction byte sits right after the header, at offset 15.
size_t SaveDirectionOffset() { return std::char_traits<char>::length(kHeader); }

std::string EncodeSaveRecord(const SaveRecord& record, const std::string& record_path) {
  std::string out = kHeader;
  out += static_cast<char>(record.direction);
  out += '\n';
  out += std::to_string(record.entries.size()) + "\n";
  for (const SaveEntry& e : record.entries) {
    out += e.existed ? "1\n" : "0\n";
    PutField(out, RecordedPath(e.target, record_path));
    PutField(out, RecordedPath(e.staged, record_path));
    PutField(out, RecordedPath(e.backup, record_path));
  }
  out += "end\n";
  return out;
}

std::optional<SaveRecord> DecodeSaveRecord(const std::string& text, const std::string& record_path) {
  RecordReader in(text);
  SaveRecord record;
  // Only a record in the first version's format is not turnable.
  record.turnable = !text.starts_with(kFirstVersionHeader);
  const std::optional<SaveDirection> direction = ReadDirection(in);
  // The count is read only after a valid header.
  const std::optional<size_t> count = direction ? in.Number() : std::nullopt;
  if (!count || *count > kMostEntries) return std::nullopt;
  record.direction = *direction;
  for (size_t i = 0; i < *count; ++i) {
    std::optional<SaveEntry> e = ReadEntry(in, record_path, record.direction == SaveDirection::kStaging);
    if (!e) return std::nullopt;
    record.entries.push_back(std::move(*e));
  }
  // Bytes after "end\n" make the whole text invalid.
  if (!in.Literal("end\n") || !in.AtEnd()) return std::nullopt;
  return record;
}

}  // namespace moz
