#pragma once
// The catalogue file (".Gat"): the sheet settings and, for every picture, its source file,
// name and rectangle, as little-endian fields with no header and no gaps. Shared with the
// sample player.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/image_record.h"
#include "catalogue/program_state.h"
#include "platform/file_io.h"

namespace moz {

struct CatalogueContents {
  SheetSettings settings;
  std::vector<ImageRecord> records;  // every one in kStateInSheet
};

std::vector<uint8_t> EncodeCatalogue(const SheetSettings& settings, const std::vector<ImageRecord>& records);
// The same bytes handed to `sink` a piece at a time, so that a large catalogue is never held
// whole; false when the sink fails.
bool WriteCatalogue(const SheetSettings& settings, const std::vector<ImageRecord>& records, const ByteSink& sink);

struct CatalogueParse {
  bool ok = false;
  std::string reason;  // English, when !ok
  CatalogueContents contents;
};

// Reads every field; a file that ends before its declared contents, or whose counts the
// remaining bytes cannot hold, is refused before anything is allocated for it. A negative text
// length reads as an empty text. Bytes after the last field are ignored.
CatalogueParse DecodeCatalogue(const uint8_t* data, size_t size);
inline CatalogueParse DecodeCatalogue(const std::vector<uint8_t>& bytes) {
  return DecodeCatalogue(bytes.data(), bytes.size());
}
// The same from a file, read only as far as its fields go: the bytes after the last field,
// however many, are neither read nor held. A file that cannot be read to its last field is
// refused as one cut short there.
CatalogueParse ReadCatalogue(const FileForReading& file);

}  // namespace moz
