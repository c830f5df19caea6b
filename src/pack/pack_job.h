#pragma once
// A packing run: a new sheet, the pictures added to it by the add command, and the sheet saved,
// as in Mozaret, with the checks a build pipeline needs. Every picture must be readable and every output
// writable; otherwise the run writes nothing and earlier outputs of the same name stay.

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "pack/pack_options.h"

namespace moz::pack {

// Told how far a run has got; called once per picture, so implementations keep it cheap.
class Progress {
 public:
  virtual ~Progress() = default;
  virtual void PicturePlaced(int32_t placed, int32_t total) = 0;
  virtual void Saving() = 0;
};

struct [[nodiscard]] PackResult {
  bool ok = false;
  std::vector<std::string> errors;  // one line each, naming the file concerned
};

// `standard_input` is what "--list -" reads.
PackResult Pack(const PackRequest& request, std::istream& standard_input, Progress* progress = nullptr);

// Writes a saved catalogue's sheet bitmap as a PNG, and its frames as JSON when asked, as one
// step: both or neither.
PackResult PackFrom(const FromRequest& request);

}  // namespace moz::pack
