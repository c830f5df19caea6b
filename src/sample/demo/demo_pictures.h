#pragma once
// The pictures of the sample's demo data, drawn here: a small figure walking in four directions,
// a tree, and a day and a night background.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/image.h"

namespace moz {

// The character sheet's transparent colour: nothing in the figure or the tree uses it.
constexpr Colour kDemoTransparent = Rgb(255, 0, 255);

constexpr int32_t kDemoCharaWidth = 32;
constexpr int32_t kDemoCharaHeight = 48;
constexpr int32_t kDemoTreeWidth = 96;
constexpr int32_t kDemoTreeHeight = 112;

struct NamedPicture {
  std::string name;
  Image image;
};

// "Right1" to "Right4", "Left1" to "Left4", "Fow1" to "Fow4", "Back1" to "Back4" and the tree
// "Ki", each on kDemoTransparent.
std::vector<NamedPicture> CharacterPictures();

// "Haikei1" (day) and "Haikei2" (night), `width` by `height`.
std::vector<NamedPicture> BackgroundPictures(int32_t width, int32_t height);

}  // namespace moz
