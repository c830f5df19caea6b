/*
 * Turns picture names into the keys and animations a sheet's frames go by. FrameKeys gives every
 * record its own key. AnimationsByPicture splits each name into a stem and a trailing number with
 * SplitNumber, groups records by stem in the order each stem first appears, and sorts each group
 * by number value with NumberLess. Animations maps those picture indices through the keys, so
 * FrameKeys must run first on the same records, giving one key per record.
 */
#include "catalogue/frame_names.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace moz {

namespace {

// Where a numbered name belongs: its animation, and its number without leading zeros.
struct NumberedName {
  std::string stem;
  // A view into the name handed to SplitNumber, not a copy, so it lives only as long as that
  // string; AnimationsByPicture turns it into a std::string before returning.
  std::string_view number;
};

// Walks back over the trailing ASCII digits. For "run_01" the digits start at 4, the stem "run_"
// loses its "_" to become "run", and "01" loses its zero to become "1". For "a000" the last zero
// stays, giving "0". No trailing digit, or a stem empty after the drop ("_5", "42"), gives no
// numbered name.
std::optional<NumberedName> SplitNumber(const std::string& name) {
  size_t number_start = name.size();
  while (number_start > 0 && name[number_start - 1] >= '0' && name[number_start - 1] <= '9') --number_start;
  if (number_start == name.size()) return std::nullopt;
  std::string stem = name.substr(0, number_start);
  // Only one separator goes, so "run__1" has the stem "run_".
  if (!stem.empty() && std::string_view("_-.").find(stem.back()) != std::string_view::npos) stem.pop_back();
  if (stem.empty()) return std::nullopt;
  std::string_view number(name);
  number.remove_prefix(number_start);
  while (number.size() > 1 && number.front() == '0') number.remove_prefix(1);
  return NumberedName{std::move(stem), number};
}

// Numbers of any length compared by value: without leading zeros, the shorter is the smaller.
bool NumberLess(std::string_view a, std::string_view b) { return a.size() != b.size() ? a.size() < b.size() : a < b; }

}  // namespace

std::vector<AnimationMembers> AnimationsByPicture(const std::vector<ImageRecord>& records) {
  struct Frame {
    std::string_view number;
    size_t picture;
  };
  std::vector<std::pair<std::string, std::vector<Frame>>> stems;  // in the order of their first frame
  std::unordered_map<std::string, size_t> stem_index;
  for (size_t i = 0; i < records.size(); ++i) {
    std::optional<NumberedName> numbered = SplitNumber(records[i].Name);
    if (!numbered) continue;
    // The index is stored only the first time a stem is met, so a later frame of the same stem
    // joins the first one's group.
    const auto [at, added] = stem_index.try_emplace(numbered->stem, stems.size());
    if (added) stems.emplace_back(std::move(numbered->stem), std::vector<Frame>{});
    stems[at->second].second.push_back({numbered->number, i});
  }
  std::vector<AnimationMembers> animations;
  for (auto& [stem, frames] : stems) {
    // A single numbered name is an ordinary picture, not an animation.
    if (frames.size() < 2) continue;
    // Stable, so frames of equal value, such as "a1" and "a01", keep their picture order.
    std::stable_sort(frames.begin(), frames.end(),
                     [](const Frame& a, const Frame& b) { return NumberLess(a.number, b.number); });
    AnimationMembers& animation = animations.emplace_back(AnimationMembers{stem, {}, {}});
    for (const Frame& f : frames) {
      animation.pictures.push_back(f.picture);
      animation.numbers.emplace_back(f.number);
    }
  }
  return animations;
}

std::vector<Animation> Animations(const std::vector<ImageRecord>& records, const std::vector<std::string>& keys) {
  std::vector<Animation> animations;
  for (const AnimationMembers& members : AnimationsByPicture(records)) {
    Animation& animation = animations.emplace_back(Animation{members.name, {}});
    // `keys` is indexed by picture, so it needs an entry for every record.
    for (const size_t picture : members.pictures) animation.frames.push_back(keys[picture]);
  }
  return animations;
}

std::vector<std::string> FrameKeys(const std::vector<ImageRecord>& records) {
  std::vector<std::string> keys;
  keys.reserve(records.size());
  std::unordered_set<std::string> taken;
  // Where the search for a free suffix of each name resumes: keys are never given back, so
  // every number below it is still taken.
  std::unordered_map<std::string, int> next_suffix;
  for (const ImageRecord& r : records) {
    std::string key = r.Name;
    if (taken.count(key) != 0) {
      // The counter is kept per name across records and left at the last suffix that fitted. For
      // "a a a", the second "a" finds "a~2" free and the counter stays at 2; the third tries
      // "a~2", finds it taken, and moves on to "a~3".
      int& suffix = next_suffix.try_emplace(r.Name, 2).first->second;
      while (taken.count(key = r.Name + "~" + std::to_string(suffix)) != 0) ++suffix;
    }
    // Unchanged names are taken too, so a later duplicate, or a later name equal to a made key, is
    // moved on.
    taken.insert(key);
    keys.push_back(std::move(key));
  }
  return keys;
}

}  // namespace moz
