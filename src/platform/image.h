#pragma once
// A plain 24-bit raster in the program's own colour format, shared by the codec and surfaces.

#include <cstdint>
#include <string>
#include <utility>
#include <variant>

#include "platform/pixel_buffer.h"

namespace moz {

// A colour as the catalogue file and settings keep it: 0x00BBGGRR, red in the low byte.
using Colour = int32_t;

constexpr Colour kRgbMask = 0x00FFFFFF;

constexpr Colour Rgb(int r, int g, int b) { return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16); }
constexpr int RedOf(Colour c) { return c & 0xFF; }
constexpr int GreenOf(Colour c) { return (c >> 8) & 0xFF; }
constexpr int BlueOf(Colour c) { return (c >> 16) & 0xFF; }

// A rectangle of pixels: left, top, width and height.
struct Rect {
  int32_t x = 0;
  int32_t y = 0;
  int32_t w = 0;
  int32_t h = 0;

  friend bool operator==(const Rect&, const Rect&) = default;
};

// Row-major pixels, `width` per row, top row first; each pixel is a Colour with a zero top byte.
struct Image {
  int32_t width = 0;
  int32_t height = 0;
  PixelBuffer pixels;

  Image() = default;
  Image(int32_t w, int32_t h, Colour fill = 0)
      : width(w), height(h), pixels(static_cast<size_t>(w) * static_cast<size_t>(h), static_cast<uint32_t>(fill)) {}

  uint32_t* Row(int32_t y) { return pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width); }
  const uint32_t* Row(int32_t y) const { return pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width); }
  Colour At(int32_t x, int32_t y) const { return static_cast<Colour>(Row(y)[x]); }
  bool Contains(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < width && y < height; }

  friend bool operator==(const Image& a, const Image& b) {
    return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
  }
};

// Why a picture file could not be decoded.
struct PictureError {
  std::string reason;  // English, for logs and tests; windows show their own Japanese text
};

using PictureResult = std::variant<Image, PictureError>;

// A picture's size as its headers give it, read without its pixels.
struct PictureSize {
  int32_t width = 0;
  int32_t height = 0;
};
using PictureSizeResult = std::variant<PictureSize, PictureError>;

// Takes a picture's rows as a decoder makes them, top row first, so that a picture can be used
// without ever being held whole.
class PictureRowSink {
 public:
  virtual ~PictureRowSink() = default;
  // The picture's size, told once, after its headers are accepted and before any row.
  virtual void Begin(int32_t width, int32_t height) = 0;
  // Where row y is to be decoded (room for the picture's width), or null when it is not wanted:
  // the decoder may then leave it unread, where its format lets it. It may be asked more than
  // once for a row (to learn which rows are wanted first) and answers the same each time.
  virtual uint32_t* RowFor(int32_t y) = 0;
  // Row y now lies where RowFor said.
  virtual void RowDone(int32_t y) = 0;
};

// The whole picture, every row decoded in place.
class WholePicture final : public PictureRowSink {
 public:
  void Begin(int32_t width, int32_t height) override { image = Image(width, height); }
  uint32_t* RowFor(int32_t y) override { return image.Row(y); }
  void RowDone(int32_t) override {}

  Image image;
};

// The picture that decoding into `whole` gave, or the error that decoding gave instead.
inline PictureResult TakePicture(PictureSizeResult decoded, WholePicture& whole) {
  if (auto* error = std::get_if<PictureError>(&decoded)) return std::move(*error);
  return std::move(whole.image);
}

// No row wanted: decoding only checks the picture.
class NoRows final : public PictureRowSink {
 public:
  void Begin(int32_t, int32_t) override {}
  uint32_t* RowFor(int32_t) override { return nullptr; }
  void RowDone(int32_t) override {}
};

}  // namespace moz
