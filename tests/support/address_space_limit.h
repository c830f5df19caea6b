#pragma once
// Makes memory run out without privileges: an address-space limit a little above what the
// process has mapped, for the life of the guard.

#include <sys/resource.h>

#include <cstddef>
#include <fstream>
#include <string>

namespace moz::test {

// Lets the process map only `headroom` bytes more than it has mapped now, for its lifetime.
class AddressSpaceLimit {
 public:
  explicit AddressSpaceLimit(size_t headroom) {
    getrlimit(RLIMIT_AS, &saved_);
    rlimit limited = saved_;
    limited.rlim_cur = MappedBytes() + headroom;
    setrlimit(RLIMIT_AS, &limited);
  }
  ~AddressSpaceLimit() { setrlimit(RLIMIT_AS, &saved_); }
  AddressSpaceLimit(const AddressSpaceLimit&) = delete;
  AddressSpaceLimit& operator=(const AddressSpaceLimit&) = delete;

 private:
  static size_t MappedBytes() {
    std::ifstream status("/proc/self/status");
    std::string field;
    size_t kib = 0;
    while (status >> field) {
      if (field == "VmSize:" && status >> kib) break;
      status.ignore(1 << 10, '\n');
    }
    return kib * 1024;
  }
  rlimit saved_{};
};

}  // namespace moz::test
