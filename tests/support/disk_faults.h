#pragma once
// Faults injected into the calls that change the disk (platform/disk_steps.h).

#include <cerrno>
#include <functional>
#include <string>
#include <utility>

#include "platform/disk_steps.h"

namespace moz::test {

// Injects faults for the life of the guard.
class DiskFaults {
 public:
  explicit DiskFaults(disk::FaultHook hook) { disk::SetFaultsForTesting(std::move(hook)); }
  ~DiskFaults() { disk::SetFaultsForTesting(nullptr); }
  DiskFaults(const DiskFaults&) = delete;
  DiskFaults& operator=(const DiskFaults&) = delete;
};

inline const disk::Fault kEio{disk::Fault::kFail, EIO};
inline const disk::Fault kKill{disk::Fault::kStop, 0};

// Counts the calls to the disk and answers the k-th with `fault`, and every later one whose
// step `also` accepts too. `fired` tells whether there was a k-th call. Hand it over with
// std::ref to read `fired` afterwards.
struct FaultAt {
  size_t k;
  disk::Fault fault;
  std::function<bool(disk::Step)> also = [](disk::Step) { return false; };
  size_t at = 0;
  bool fired = false;
  disk::Fault operator()(disk::Step step, const std::string&) {
    const size_t now = at++;
    if (now == k || (now > k && also(step))) {
      fired = true;
      return fault;
    }
    return {};
  }
};

}  // namespace moz::test
