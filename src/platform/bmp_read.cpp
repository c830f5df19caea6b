#include "platform/bmp.h"

namespace moz {

BmpResult DecodeBmp(const uint8_t*, size_t) { return BmpError{"not yet"}; }

}  // namespace moz
