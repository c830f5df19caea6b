#include "pack/build_stamp.h"

#include <sys/stat.h>

#include <cstdint>
#include <sstream>

#include "catalogue/file_names.h"
#include "platform/file_io.h"

namespace moz::pack {

namespace {

constexpr const char* kHeader = "mozaret-pack stamp 1\n";
// Far beyond the stamp of any run: a larger file is not read.
constexpr size_t kMostStampBytes = size_t{64} << 20;

// A path as a field: its length first, so that any byte may be in it.
std::string Field(const std::string& text) { return std::to_string(text.size()) + ":" + text; }

long long ModifiedNs(const struct stat& st) {
  return static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}

// "size modified path" of an input; nullopt when it cannot be looked at.
std::optional<std::string> InputLine(const char* kind, const std::string& path) {
  struct stat st {};
  const std::string full = FullPath(path);
  if (::stat(full.c_str(), &st) != 0) return std::nullopt;
  return std::string(kind) + " " + std::to_string(st.st_size) + " " + std::to_string(ModifiedNs(st)) + " " +
         Field(full) + "\n";
}

std::string OutputLine(const char* kind, const std::string& path) {
  return std::string(kind) + " " + Field(path.empty() ? "" : FullPath(path)) + "\n";
}

// How the PNG pages are laid out, only when they are shaped, and the engine files, only when
// asked for, so that the stamps of other runs stay as they were.
std::string PagesLines(const PackRequest& request) {
  const EngineOptions& e = request.engine;
  std::string lines;
  if (e.Shaped()) {
    lines = "pages " + std::to_string(e.padding) + " " + std::to_string(e.extrude) + " " + (e.trim ? "1" : "0") + " " +
            (e.pivot ? PivotText(*e.pivot) : "-") + " " + std::to_string(e.max_size) + "\n";
  }
  if (!request.multiatlas.empty()) lines += OutputLine("multiatlas", request.multiatlas);
  if (!request.tags_json.empty()) lines += OutputLine("tags-json", request.tags_json);
  if (!request.godot.empty()) lines += OutputLine("godot", request.godot);
  if (!request.atlas.empty()) lines += OutputLine("atlas", request.atlas);
  return lines;
}

std::string MadeLine(const WrittenFile& f) {
  return "made " + std::to_string(f.size) + " " + std::to_string(f.modified_ns) + " " + std::to_string(f.device) +
         " " + std::to_string(f.inode) + " " + Field(f.path) + "\n";
}

// The files the stamp says were made, each as a line; nullopt when the text after the
// description is not a list of them.
std::optional<std::vector<std::string>> MadeLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find('\n', at);
    if (end == std::string::npos) return std::nullopt;
    lines.push_back(text.substr(at, end + 1 - at));
    at = end + 1;
  }
  if (lines.empty() || lines.back() != "end\n") return std::nullopt;
  lines.pop_back();
  return lines;
}

// The path at the end of a made line.
std::optional<std::string> PathOf(const std::string& line) {
  // made SIZE MODIFIED DEVICE INODE LENGTH:PATH\n
  size_t at = 0;
  for (int spaces = 0; spaces < 5; ++spaces) {
    at = line.find(' ', at);
    if (at == std::string::npos) return std::nullopt;
    ++at;
  }
  const size_t colon = line.find(':', at);
  if (colon == std::string::npos) return std::nullopt;
  const std::string length = line.substr(at, colon - at);
  if (length.empty() || length.size() > 9 || length.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  const size_t n = std::stoul(length);
  if (colon + 1 + n + 1 != line.size()) return std::nullopt;
  return line.substr(colon + 1, n);
}

}  // namespace

std::string StampPath(const std::string& output) { return output + ".mz-stamp"; }

std::optional<std::string> RunDescription(const PackRequest& request, const std::vector<std::string>& pictures,
                                          const std::string& timing) {
  const SheetSettings& s = request.settings;
  std::ostringstream out;
  out << kHeader << "version " << VersionText() << "settings " << s.SheetWidth << ' ' << s.Win_Back_Color << ' '
      << s.Pic_Back_Color << ' ' << s.Read_Syu << ' ' << s.Size_W << ' ' << s.Size_H << ' ' << s.Stretch << ' '
      << s.Center << ' ' << s.Mask << ' ' << s.Mask_Back_Color << ' ' << s.Pic_Sel_Color << "\n"
      << OutputLine("output", request.output) << OutputLine("png", request.png) << OutputLine("json", request.json)
      << OutputLine("depfile", request.depfile) << "frame-ms " << request.frame_ms << "\ntiming " << Field(timing)
      << "\n" << PagesLines(request);
  for (const std::string& picture : pictures) {
    const std::optional<std::string> line = InputLine("picture", picture);
    if (!line) return std::nullopt;
    out << *line;
  }
  for (const std::string& list : request.lists) {
    if (list == "-") continue;  // what it named is among the pictures
    const std::optional<std::string> line = InputLine("list", list);
    if (!line) return std::nullopt;
    out << *line;
  }
  return out.str();
}

WrittenFile WrittenFileOf(const std::string& path, const struct stat& st) {
  return WrittenFile{path, static_cast<long long>(st.st_size), ModifiedNs(st), static_cast<unsigned long long>(st.st_dev),
                     static_cast<unsigned long long>(st.st_ino)};
}

std::optional<WrittenFile> WrittenFileAt(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return WrittenFileOf(path, st);
}

std::string StampText(const std::string& description, const std::vector<WrittenFile>& outputs) {
  std::string text = description;
  for (const WrittenFile& f : outputs) text += MadeLine(f);
  return text + "end\n";
}

bool UpToDate(const std::string& stamp_path, const std::string& description) {
  const FileForReading file(stamp_path);
  if (!file.ok() || file.size() > kMostStampBytes || file.size() < description.size()) return false;
  const std::vector<uint8_t> bytes = file.ReadAll();
  const std::string text(bytes.begin(), bytes.end());
  if (text.compare(0, description.size(), description) != 0) return false;
  const std::optional<std::vector<std::string>> made = MadeLines(text.substr(description.size()));
  if (!made || made->empty()) return false;
  for (const std::string& line : *made) {
    const std::optional<std::string> path = PathOf(line);
    const std::optional<WrittenFile> now = path ? WrittenFileAt(*path) : std::nullopt;
    if (!now || MadeLine(*now) != line) return false;
  }
  return true;
}

}  // namespace moz::pack
