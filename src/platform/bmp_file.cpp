#include "platform/bmp.h"
#include "platform/file_io.h"

namespace moz {

BmpResult ReadBmpFile(const std::string& path) {
  std::string reason;
  const auto bytes = ReadWholeFile(path, &reason);
  if (!bytes) return BmpError{reason};
  return DecodeBmp(*bytes);
}

}  // namespace moz
