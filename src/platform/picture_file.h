#pragma once
// Loading a picture file, whatever its format: the file's first bytes choose the codec, never
// its name, so a PNG named .bmp loads and a BMP named .png does too.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/image.h"

namespace moz {

// The filter of every dialog that chooses pictures to load: both formats together, each alone
// and all files.
inline constexpr const char* kPictureFilter =
    "Pictures(*.BMP;*.PNG)|*.bmp;*.png|BMP(*.BMP)|*.bmp|PNG(*.PNG)|*.png|全てのﾌｧｲﾙ(*.*)|*.*";

// What `transparent` is used for: pixels that a format with alpha marks as mostly see-through
// become that colour (PNG, see DecodePng); BMP pictures come out as they are.
PictureResult DecodePicture(const uint8_t* data, size_t size, Colour transparent);
inline PictureResult DecodePicture(const std::vector<uint8_t>& bytes, Colour transparent) {
  return DecodePicture(bytes.data(), bytes.size(), transparent);
}

// Enough of a file's first bytes for any header of either format that gives the size.
inline constexpr size_t kSizeHeadBytes = 512;

// A picture's size from the first `available` bytes (kSizeHeadBytes, or the whole file when
// shorter) of a file of `size`, without decoding it: DecodePicture of the whole file gives a
// picture of this size or an error, and an error here is one DecodePicture gives too.
PictureSizeResult PictureSizeOf(const uint8_t* start, size_t available, size_t size);
// The same for a file, or the reason it cannot be read.
PictureSizeResult ReadPictureSize(const std::string& path);

// Whether the file starts as a picture of a format this program reads (BMP or PNG), by its first
// bytes alone; false for a file that cannot be read.
bool StartsAsPicture(const std::string& path);

// Reads and decodes a picture file; a file that cannot be read gives its reason as an error.
PictureResult ReadPictureFile(const std::string& path, Colour transparent);

// ReadPictureFile's picture handed to `sink` row by row, top row first, without the picture
// ever being held whole (bar an interlaced PNG, see DecodePngRows): its size, or the error
// ReadPictureFile gives for the same file.
PictureSizeResult ReadPictureRows(const std::string& path, Colour transparent, PictureRowSink& sink);

// Why ReadPictureFile would refuse the file, found without holding its picture; nothing when it
// reads.
std::optional<PictureError> CheckPictureFile(const std::string& path);

}  // namespace moz
