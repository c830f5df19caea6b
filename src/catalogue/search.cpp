#include "catalogue/search.h"

#include <algorithm>

namespace moz {

bool NameMatches(const std::string& name, const std::string& text) {
  // Both texts are UTF-8, where a whole character's bytes never occur inside another
  // character's, so a byte match is a character match.
  return !name.empty() && name.find(text) != std::string::npos;
}

int32_t FindName(const Catalogue& catalogue, const std::string& text, int32_t from) {
  for (int32_t n = std::max(from, 1); n <= catalogue.Count(); ++n) {
    if (NameMatches(catalogue[n].Name, text)) return n;
  }
  return 0;
}

int32_t NextSearchStart(const Selection& selection) { return selection.LastOrNone() + 1; }

}  // namespace moz
