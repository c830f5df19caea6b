#pragma once
// Names made from paths: a sheet's CurrentFile and a picture's Name.

#include <string>

namespace moz {

// The text without its extension, looking back from its end: a dot met before any "/" cuts
// the text there ("/work/hero.Gat" gives "/work/hero"); a "/" met first gives the whole text
// followed by ".bmp"; neither gives the empty text.
std::string Ext_Cut(const std::string& text);

// A picture's name from its file: Ext_Cut of the file name without its folder ("hero.bmp"
// gives "hero", a name without a dot gives the empty name).
std::string PictureNameOf(const std::string& path);

// The folder a file lies in, without a trailing "/" ("/work/hero.bmp" gives "/work", "/a" gives
// "/"); the empty text for a name without a folder.
std::string FolderOf(const std::string& path);

// `path` made absolute from the current folder and without "." and ".." parts, as the open
// dialog gives a picture's path; `path` itself when the current folder is unknown.
std::string FullPath(const std::string& path);

}  // namespace moz
