#pragma once
// The program's version, as mozaret-pack prints it and the frames JSON records it.

#include <string>

namespace moz {

std::string Version();  // "1.0"

}  // namespace moz
