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
  bool up_to_date = false;          // ok, and nothing written: the outputs were as asked for
  bool usage = false;               // failed on what the command line gave (a wrong timing line)
  int32_t pictures = 0;             // packed, when ok
  std::vector<std::string> warnings = {};  // one line each: written, but maybe not what an engine loads
};

// `standard_input` is what "--list -" reads. When the outputs are up to date (see
// pack/build_stamp.h) and `request.force` is not set, nothing is written.
PackResult Pack(const PackRequest& request, std::istream& standard_input, Progress* progress = nullptr);

// The full paths of the files a run reads (its pictures and list files), as a run reads them
// now; what went wrong in *errors when they cannot be had.
std::vector<std::string> RunInputs(const PackRequest& request, std::istream& standard_input,
                                   std::vector<std::string>& errors);

// Writes a saved catalogue's sheet bitmap as a PNG, and its frames as JSON when asked, as one
// step: both or neither.
PackResult PackFrom(const FromRequest& request);

}  // namespace moz::pack
