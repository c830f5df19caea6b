/*
 * Reads and writes the text form of a sheet's timing: a display time for pictures and a way of
 * playing for animations. ParseTiming splits the text into lines and feeds each one to a
 * TimingReader, which checks every name against the frame keys and animation names of the records.
 * It stops at the first bad line and reports the fault, the word at fault and the line. TimingText
 * goes the other way and writes only what is recorded, in a form ParseTiming reads back.
 * ReadTimingFile refuses oversized files before loading them.
 */
#include "catalogue/timing.h"

#include <charconv>
#include <set>
#include <unordered_map>

#include "catalogue/frame_names.h"
#include "platform/file_io.h"

namespace moz {

namespace {

// A line for each of 16.7 million pictures with a long name is far less.
constexpr size_t kMostTimingBytes = size_t{256} << 20;

// Tries each of the three directions by its written name, so a match must be exact and in lower
// case; any other word gives nullopt.
std::optional<PlayDirection> DirectionNamed(const std::string& word) {
  for (const PlayDirection d : {PlayDirection::kForward, PlayDirection::kReverse, PlayDirection::kPingpong}) {
    if (word == DirectionName(d)) return d;
  }
  return std::nullopt;
}

// The line without a carriage return at its end and the blanks around it.
std::string Trimmed(std::string line) {
  // ParseTiming splits only on '\n', so files with CRLF line ends leave a '\r' that would
  // otherwise stick to the last word.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  const size_t first = line.find_first_not_of(" \t");
  // A line of blanks becomes empty, which Read skips like a comment.
  if (first == std::string::npos) return {};
  const size_t last = line.find_last_not_of(" \t");
  return line.substr(first, last + 1 - first);
}

// Takes the first word off `rest`; empty when there is none.
std::string TakeWord(std::string& rest) {
  // For "120 run 01" the word is "120" and rest becomes "run 01": blanks inside the rest stay, so
  // a name may hold them. With no blank at all, the whole line is the word and rest becomes empty.
  const size_t end = rest.find_first_of(" \t");
  std::string word = rest.substr(0, end);
  rest = end == std::string::npos ? std::string() : Trimmed(rest.substr(end));
  return word;
}

std::optional<int32_t> DisplayMsOf(const std::string& word) {
  int32_t ms = 0;
  // The whole word must be a number: "120ms" stops early and is refused, and so is "5", which is
  // below the 10 ms least.
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), ms);
  if (error != std::errc() || end != word.data() + word.size() || ms < kLeastDisplayMs || ms > kMostDisplayMs) {
    return std::nullopt;
  }
  return ms;
}

class TimingReader {
 public:
  // Keys come in record order, so index i names records[i] and indexes display_ms. A key that
  // repeats maps to its last picture.
  explicit TimingReader(const std::vector<ImageRecord>& records) {
    const std::vector<std::string> keys = FrameKeys(records);
    for (size_t i = 0; i < keys.size(); ++i) picture_of_[keys[i]] = i;
    for (const Animation& a : Animations(records, keys)) animations_.insert(a.name);
    // A parse is good until Failed marks it otherwise.
    parse_.ok = true;
    parse_.display_ms.assign(records.size(), 0);
  }

  // Reads one line; false, with the reason, when it is wrong.
  bool Read(const std::string& text) {
    std::string rest = Trimmed(text);
    // Only a '#' at the start of the trimmed line makes a comment; a '#' later on is part of the
    // name.
    if (rest.empty() || rest[0] == '#') return true;
    const std::string kind = TakeWord(rest);
    if (kind == "frame") return ReadFrame(rest);
    if (kind == "animation") return ReadAnimation(rest);
    return Wrong(TimingFault::kUnknownKind, kind, "'" + kind + "' is neither 'frame' nor 'animation'");
  }

  // Both ways out move parse_ away, so the reader is spent after either.
  TimingParse Result() && { return std::move(parse_); }
  TimingParse Failed(int line) && {
    parse_.ok = false;
    parse_.line = line;
    return std::move(parse_);
  }

 private:
  bool ReadFrame(std::string rest) {
    const std::string ms_word = TakeWord(rest);
    const std::optional<int32_t> ms = DisplayMsOf(ms_word);
    if (!ms) return Wrong(TimingFault::kBadTime, ms_word, "'" + ms_word + "' is not a time from 10 to 60000 ms");
    const auto picture = picture_of_.find(rest);
    if (picture == picture_of_.end()) return Wrong(TimingFault::kNoPicture, rest, "no picture is named '" + rest + "'");
    // A second frame line for the same picture replaces the first time.
    parse_.display_ms[picture->second] = *ms;
    return true;
  }

  bool ReadAnimation(std::string rest) {
    const std::string direction_word = TakeWord(rest);
    const std::optional<PlayDirection> direction = DirectionNamed(direction_word);
    if (!direction) {
      return Wrong(TimingFault::kBadDirection, direction_word,
                   "'" + direction_word + "' is not forward, reverse or pingpong");
    }
    // The order is fixed: direction, then loop or once, then the name as the rest of the line.
    const std::string loop_word = TakeWord(rest);
    if (loop_word != "loop" && loop_word != "once") {
      return Wrong(TimingFault::kBadLoop, loop_word, "'" + loop_word + "' is neither loop nor once");
    }
    if (!animations_.contains(rest)) return Wrong(TimingFault::kNoAnimation, rest, "no animation is named '" + rest + "'");
    // A later line for the same animation replaces the earlier play.
    parse_.plays[rest] = AnimationPlay{*direction, loop_word == "loop"};
    return true;
  }

  // Keeps the fault for the caller and returns false so that each check can return it directly.
  bool Wrong(TimingFault fault, const std::string& word, std::string reason) {
    parse_.fault = fault;
    parse_.word = word;
    parse_.reason = std::move(reason);
    return false;
  }

  std::unordered_map<std::string, size_t> picture_of_;
  std::set<std::string> animations_;
  TimingParse parse_;
};

// The plays of animations the pictures still make: deleting or renaming pictures may end one.
AnimationPlays LivePlays(const std::vector<ImageRecord>& records, const AnimationPlays& plays) {
  // Skips working out frame keys and animations when nothing is recorded.
  if (plays.empty()) return {};
  AnimationPlays live;
  for (const Animation& a : Animations(records, FrameKeys(records))) {
    // A play whose animation no longer exists, for example after its pictures were renamed, is
    // dropped.
    if (const auto play = plays.find(a.name); play != plays.end()) live.insert(*play);
  }
  return live;
}

}  // namespace

const char* DirectionName(PlayDirection direction) {
  switch (direction) {
    case PlayDirection::kReverse: return "reverse";
    case PlayDirection::kPingpong: return "pingpong";
    // kForward, and any value outside the three, fall through to "forward".
    case PlayDirection::kForward: break;
  }
  return "forward";
}

std::optional<std::string> ReadTimingFile(const std::string& path, std::string* reason, TimingFault* fault) {
  const FileForReading file(path, reason);
  if (!file.ok()) {
    if (fault) *fault = TimingFault::kUnreadable;
    return std::nullopt;
  }
  // The size is checked before ReadAll, so a file that is too large is never loaded.
  if (file.size() > kMostTimingBytes) {
    *reason = "larger than any timing file";
    if (fault) *fault = TimingFault::kTooLarge;
    return std::nullopt;
  }
  const std::vector<uint8_t> bytes = file.ReadAll();
  return std::string(bytes.begin(), bytes.end());
}

std::string TimingReasonJapanese(const TimingParse& parsed) {
  // The word at fault is quoted in Japanese corner brackets.
  const std::string word = "「" + parsed.word + "」";
  switch (parsed.fault) {
    case TimingFault::kTooLarge: return "再生速度のファイルとしては大きすぎます";
    case TimingFault::kUnknownKind: return word + "は frame でも animation でもありません";
    case TimingFault::kBadTime: return word + "は 10～60000 ミリ秒の時間ではありません";
    case TimingFault::kNoPicture: return word + "という名前の画像がありません";
    case TimingFault::kBadDirection: return word + "は forward、reverse、pingpong のどれでもありません";
    case TimingFault::kBadLoop: return word + "は loop でも once でもありません";
    case TimingFault::kNoAnimation: return word + "という名前のアニメーションがありません";
    case TimingFault::kUnreadable:
    // An unreadable file and no fault both give an empty reason.
    case TimingFault::kNone: break;
  }
  return {};
}

TimingParse ParseTiming(const std::string& text, const std::vector<ImageRecord>& records) {
  TimingReader reader(records);
  size_t start = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;  // an editor's byte-order mark
  for (int line = 1; start < text.size(); ++line) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    // Reading stops at the first bad line; nothing after it is checked.
    if (!reader.Read(text.substr(start, end - start))) return std::move(reader).Failed(line);
    start = end + 1;
  }
  return std::move(reader).Result();
}

bool HasTiming(const std::vector<ImageRecord>& records, const AnimationPlays& plays) {
  for (const ImageRecord& r : records) {
    // One picture with a time is enough, with or without plays.
    if (r.DisplayMs > 0) return true;
  }
  return !LivePlays(records, plays).empty();
}

std::string TimingText(const std::vector<ImageRecord>& records, const AnimationPlays& plays) {
  // The heading begins with '#', so ParseTiming skips it when the text is read back.
  std::string text = "# Mozaret timing: frame MS NAME, animation forward|reverse|pingpong loop|once NAME\n";
  // The plays come from a std::map, so animations are written in name order.
  for (const auto& [name, play] : LivePlays(records, plays)) {
    text += std::string("animation ") + DirectionName(play.direction) + (play.loop ? " loop " : " once ") + name + "\n";
  }
  const std::vector<std::string> keys = FrameKeys(records);
  for (size_t i = 0; i < records.size(); ++i) {
    // Pictures without a time (0) are left out, and the display_ms of a read-back parse is again 0
    // for them.
    if (records[i].DisplayMs > 0) text += "frame " + std::to_string(records[i].DisplayMs) + " " + keys[i] + "\n";
  }
  return text;
}

}  // namespace moz
