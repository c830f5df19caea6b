/*
 * Sorts the dropped paths with one stat each into catalogues, pictures and a folder flag, then
 * checks the sorted drop in a fixed order, each refusal with its own message: catalogues mixed
 * with pictures, more than one catalogue, no sheet shown, only folders, or no picture that starts
 * as one.
 */
#include "catalogue/drop.h"

#include <sys/stat.h>

#include <algorithm>

#include "catalogue/sheet_files.h"
#include "platform/picture_file.h"

namespace moz {

Drop DropOfPaths(const std::vector<std::string>& paths) {
  Drop drop;
  for (const std::string& path : paths) {
    struct stat st {};
    // A path that cannot be stat'ed is skipped, as neither file nor folder.
    if (::stat(path.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      drop.folders = true;
    } else if (S_ISREG(st.st_mode)) {
      (HasCatalogueExtension(path) ? drop.catalogues : drop.pictures).push_back(path);
    }
  }
  return drop;
}

std::optional<std::string> DropRefusal(const Drop& drop, bool sheet_shown) {
  if (!drop.catalogues.empty() && !drop.pictures.empty()) {
    return "画像情報ファイルと画像は一緒にドロップできません。どちらか一方だけをドロップして下さい！";
  }
  if (drop.catalogues.size() > 1) return "画像情報ファイルは１つずつドロップして下さい！";
  // A single catalogue goes ahead even with no sheet shown, since it is opened rather than added.
  if (!drop.catalogues.empty()) return std::nullopt;
  if (!sheet_shown) {
    return "まだシートがありません。「新規ﾌｧｲﾙ作成」か「既存ﾌｧｲﾙの読み込み」でシートを用意してから、"
           "画像をドロップして下さい！";
  }
  if (drop.pictures.empty()) return "フォルダは追加できません。フォルダの中の画像ファイルをドロップして下さい！";
  // Read only on the drop, not at every move of the drag.
  if (std::none_of(drop.pictures.begin(), drop.pictures.end(), StartsAsPicture)) {
    return "ドロップしたファイルには、読み込める画像（BMP・PNG）がありません！";
  }
  return std::nullopt;
}

}  // namespace moz
