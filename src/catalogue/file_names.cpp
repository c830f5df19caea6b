#include "catalogue/file_names.h"

#include <filesystem>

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

std::string FullPath(const std::string& path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return error ? path : absolute.lexically_normal().string();
}

}  // namespace moz
