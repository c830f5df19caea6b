#pragma once
// What files dropped on the main window bring, and why a drop opens or adds nothing.

#include <optional>
#include <string>
#include <vector>

namespace moz {

// What a drag onto the main window brings, told apart in this one place for the drag and the
// drop: the existing files in the order they were dropped, catalogues (".Gat" in any letter
// case) apart from every other file, which is taken for a picture; and whether there are
// folders, which are never added.
struct Drop {
  std::vector<std::string> catalogues;
  std::vector<std::string> pictures;
  bool folders = false;
  // Whether the drag holds anything the window answers, by opening, adding or a message.
  bool Empty() const { return catalogues.empty() && pictures.empty() && !folders; }
};

// The drop of the local `paths` dragged, in their order: paths that name neither a regular file
// nor a folder (gone, or a device) are left, as the open dialog offers only existing files.
Drop DropOfPaths(const std::vector<std::string>& paths);

// Why `drop` opens or adds nothing (a Japanese message), or nothing when it goes ahead;
// `sheet_shown` false while the title screen shows, where a catalogue alone is still opened.
std::optional<std::string> DropRefusal(const Drop& drop, bool sheet_shown);

}  // namespace moz
