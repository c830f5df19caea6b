/*
 * Returns the version compiled in as MOZARET_VERSION.
 */
#include "catalogue/version.h"

namespace moz {

std::string Version() { return MOZARET_VERSION; }

}  // namespace moz
