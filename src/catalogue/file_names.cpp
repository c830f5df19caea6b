#include "catalogue/file_names.h"

#include <filesystem>
#include <string_view>

namespace moz {

std::string Ext_Cut(const std::string& text) {
  const size_t at = text.find_last_of("./");
  if (at == std::string::npos) return {};
  if (text[at] == '.') return text.substr(0, at);
  return text + ".bmp";
}

std::string PictureNameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return Ext_Cut(slash == std::string::npos ? path : path.substr(slash + 1));
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? "/" : path.substr(0, slash);
}

namespace {

// Whether lexical normalisation would give `path` back as it is: absolute, with no empty, "."
// or ".." component and no slash at the end. Most paths are, and the check is far cheaper.
bool IsNormalAbsolute(std::string_view path) {
  return path.size() > 1 && path.front() == '/' && path.back() != '/' && path.find("//") == std::string_view::npos &&
         path.find("/./") == std::string_view::npos && path.find("/../") == std::string_view::npos &&
         !path.ends_with("/.") && !path.ends_with("/..");
}

}  // namespace

std::string FullPath(const std::string& path) {
  if (IsNormalAbsolute(path)) return path;
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return error ? path : absolute.lexically_normal().string();
}

}  // namespace moz
