#pragma once
// A dependency file in Make's syntax, as compilers write them for Make and Ninja: every output
// a target, every input a prerequisite.

#include <optional>
#include <string>
#include <vector>

namespace moz::pack {

// `targets: prerequisites` with each path escaped as GNU Make and Ninja read it (a blank or a
// '#' after a backslash, with the backslashes before it doubled, and '$' doubled); nullopt
// when a path holds a line break, which neither can read.
std::optional<std::string> DepfileText(const std::vector<std::string>& targets,
                                       const std::vector<std::string>& prerequisites);

}  // namespace moz::pack
