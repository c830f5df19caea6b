#pragma once
// The names a sheet's frames go by outside Mozaret: a unique key for each picture, and the
// animations that numbered names make.

#include <string>
#include <vector>

#include "catalogue/image_record.h"

namespace moz {

// One key per picture, in picture order. Names need not be unique, keys must: a name that an
// earlier key already uses gets "~" and the first number from 2 on that gives an unused key,
// so "a a a~2" becomes "a a~2 a~2~2". The same names in the same order give the same keys.
std::vector<std::string> FrameKeys(const std::vector<ImageRecord>& records);

// Frames named by one stem and a decimal number ("run_01", "run_02") make the animation named by
// the stem, one trailing "_", "-" or "." dropped ("run"), with the keys of its frames ordered by
// the number's value. Frames with the same stem and value ("a1", "a01", or one name twice) all
// stay in, in picture order, so no picture is lost. A stem with one frame makes no animation,
// nor does a name that is all number. Animations come in the order of their first frame.
struct Animation {
  std::string name;
  std::vector<std::string> frames;  // keys as FrameKeys gives them

  friend bool operator==(const Animation&, const Animation&) = default;
};
std::vector<Animation> Animations(const std::vector<ImageRecord>& records, const std::vector<std::string>& keys);

// The same animations by their pictures: each picture's index in `records` and its number
// without leading zeros ("run_01" gives "1"), in the animation's order.
struct AnimationMembers {
  std::string name;
  std::vector<size_t> pictures;
  std::vector<std::string> numbers;
};
std::vector<AnimationMembers> AnimationsByPicture(const std::vector<ImageRecord>& records);

}  // namespace moz
