/*
 * Builds one Make rule: the escaped targets joined by blanks, a colon, then each escaped
 * prerequisite on its own continuation line. Any path with a line break makes the whole text
 * nullopt.
 */
#include "pack/depfile.h"

namespace moz::pack {

namespace {

std::optional<std::string> Escaped(const std::string& path) {
  std::string out;
  size_t backslashes = 0;  // just before the character at hand
  for (const char c : path) {
    if (c == '\n' || c == '\r') return std::nullopt;
    if (c == ' ' || c == '\t' || c == '#') {
      out.append(backslashes + 1, '\\');  // each backslash before it doubled, then its own
    } else if (c == '$') {
      // With the copy added below, each '$' comes out as "$$".
      out += '$';
    }
    backslashes = c == '\\' ? backslashes + 1 : 0;
    out += c;
  }
  return out;
}

bool AppendAll(const std::vector<std::string>& paths, std::string& out) {
  for (const std::string& path : paths) {
    const std::optional<std::string> escaped = Escaped(path);
    if (!escaped) return false;
    out += " \\\n  " + *escaped;
  }
  return true;
}

}  // namespace

std::optional<std::string> DepfileText(const std::vector<std::string>& targets,
                                       const std::vector<std::string>& prerequisites) {
  std::string text;
  for (const std::string& target : targets) {
    const std::optional<std::string> escaped = Escaped(target);
    if (!escaped) return std::nullopt;
    // Single blanks separate the targets.
    text += (text.empty() ? "" : " ") + *escaped;
  }
  text += ":";
  if (!AppendAll(prerequisites, text)) return std::nullopt;
  return text + "\n";
}

}  // namespace moz::pack
