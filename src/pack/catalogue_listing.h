#pragma once
// A saved catalogue's pictures as mozaret-pack --info prints them.

#include <string>
#include <vector>

#include "catalogue/image_record.h"

namespace moz::pack {

// Columns No., Name, X, Y, Width, Height, File; numbers right-aligned, the name padded to the
// widest name's display width, the file last and unpadded.
std::string CatalogueTable(const std::vector<ImageRecord>& records);

// An array with one object per picture: no, name, x, y, width, height, file.
std::string CatalogueJson(const std::vector<ImageRecord>& records);

}  // namespace moz::pack
