#pragma once
// How a sheet's animations play: a display time for any picture, and for any animation (the
// pictures of one stem, as the frames JSON names them) its direction and whether it loops.
// Kept beside the catalogue in a text file of the set ("NAME.timing"), written only when
// something is recorded, so that a sheet without timing has only its usual files:
//
//   # comments and blank lines are ignored
//   frame 120 run_01              a picture's time in ms (10 to 60000), by its frame key
//   animation pingpong loop run   an animation's direction (forward, reverse or pingpong)
//                                 and loop or once, by its name
//
// The name is the rest of the line, so it may hold blanks.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/image_record.h"

namespace moz {

inline constexpr int32_t kLeastDisplayMs = 10;
inline constexpr int32_t kMostDisplayMs = 60000;
inline constexpr const char* kTimingExtension = ".timing";

enum class PlayDirection { kForward, kReverse, kPingpong };

struct AnimationPlay {
  PlayDirection direction = PlayDirection::kForward;
  bool loop = true;

  friend bool operator==(const AnimationPlay&, const AnimationPlay&) = default;
};

// By animation name.
using AnimationPlays = std::map<std::string, AnimationPlay>;

const char* DirectionName(PlayDirection direction);

// Why a timing file is not taken: the file, or the word of a line at fault.
enum class TimingFault {
  kNone,
  kUnreadable,    // the file cannot be read
  kTooLarge,      // larger than a timing file of any sheet can be
  kUnknownKind,   // a line neither "frame" nor "animation"
  kBadTime,       // not a time from 10 to 60000 ms
  kNoPicture,     // no picture has that frame key
  kBadDirection,  // not forward, reverse or pingpong
  kBadLoop,       // neither loop nor once
  kNoAnimation,   // the pictures make no animation of that name
};

// What a timing file says, checked against the pictures it is for.
struct TimingParse {
  bool ok = false;
  int line = 0;        // when !ok, the line at fault (1 from the first); 0 for the whole file
  std::string reason;  // when !ok, English, as mozaret-pack says it
  std::vector<int32_t> display_ms;  // a picture's time, by picture; 0 for none
  AnimationPlays plays;
  TimingFault fault = TimingFault::kNone;
  std::string word;  // the word or name at fault
};

// The text of the timing file `path`; nullopt, with why in *reason and *fault, when it cannot
// be read or is larger than a timing file of any sheet can be (it is read no further).
std::optional<std::string> ReadTimingFile(const std::string& path, std::string* reason, TimingFault* fault = nullptr);

// Why `parsed` was not taken, as the window says it; empty when the file could not be read,
// which the window's message says by itself.
std::string TimingReasonJapanese(const TimingParse& parsed);

// `records` are the pictures in their order; frame keys and animation names are those the
// frames JSON gives them.
TimingParse ParseTiming(const std::string& text, const std::vector<ImageRecord>& records);

// Whether anything is recorded: a picture's time or the way of playing of an animation that
// the pictures make.
bool HasTiming(const std::vector<ImageRecord>& records, const AnimationPlays& plays);

// The file's text: every recorded animation the pictures make, then every picture with a
// time, in their order.
std::string TimingText(const std::vector<ImageRecord>& records, const AnimationPlays& plays);

}  // namespace moz
