#pragma once
// PNG reading and writing, through libspng. Pictures have no alpha channel: a sheet marks its
// see-through pixels with one colour, the transparent colour, so reading turns every pixel
// that is mostly transparent into that colour, and writing turns that colour back into alpha.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_io.h"
#include "platform/image.h"

namespace moz {

// True when the bytes start with the PNG signature.
bool HasPngSignature(const uint8_t* data, size_t size);

// Reads every colour type and bit depth, palettes with transparency and interlaced files.
// A pixel whose alpha is below 128 becomes `transparent`; every other pixel keeps its colour
// (16-bit channels their top 8 bits), its alpha ignored. Gamma and colour profiles are not
// applied. Refused: bad signatures, checksums and chunks, pixel data that ends early, and
// sizes beyond what the BMP reader accepts or what the file's length can hold compressed.
PictureResult DecodePng(const uint8_t* data, size_t size, Colour transparent);

// DecodePng's picture handed to `sink` row by row, top row first, holding one row at a time:
// its size, or DecodePng's refusal of the same bytes (which may come after some rows were
// handed over). An interlaced picture is finished only by its last pass, so the rows `sink`
// wants (those a cell takes, when read into one) are held until then, and no others, and handed
// over at the end.
PictureSizeResult DecodePngRows(const uint8_t* data, size_t size, Colour transparent, PictureRowSink& sink);

// The same for a file of `size` bytes whose first `available` (at least the signature) are at
// `start`, read from its start through `read_at` as the decoding goes, so that the file's bytes
// are never held whole either.
using PngReadAt = std::function<bool(size_t offset, size_t size, uint8_t* into)>;
PictureSizeResult DecodePngRowsStreamed(const uint8_t* start, size_t available, size_t size, const PngReadAt& read_at,
                                        Colour transparent, PictureRowSink& sink);

// The picture's size from the file's first `available` bytes (at least the header chunk) of
// `size`, refused where DecodePng would refuse the header.
PictureSizeResult PngSize(const uint8_t* start, size_t available, size_t size);

// Where the bytes of a PNG go as they are made; false stops the writing.
using PngSink = ByteSink;

// Writes `image` as a PNG through `sink` that decodes to its colours, with alpha 0 exactly where
// the pixel is `transparent` and 255 elsewhere: as 8-bit palette indexes when it has at most
// 256 colours (the transparent colour, where a pixel has it, first and alone see-through), else
// as 8-bit RGB whose tRNS chunk names the transparent colour. False (with the reason in
// *reason) for an image without pixels, which PNG cannot hold, or when the sink stops it.
[[nodiscard]] bool WritePng(const Image& image, Colour transparent, const PngSink& sink, std::string* reason = nullptr);

// Where the rows of a picture written as a PNG come from: row y (top row 0), `width` pixels,
// made into `scratch` (room for one row) or wherever it lies already. Asked from two threads at
// once, and for a row more than once: the colours are counted before the rows are written, and
// the lower half starts from the row above it.
using PngRows = std::function<const uint32_t*(int32_t y, uint32_t* scratch)>;

// WritePng of a picture `width` by `height` whose rows `rows` makes as they are needed, so that
// the picture is never held whole.
[[nodiscard]] bool WritePngRows(int32_t width, int32_t height, const PngRows& rows, Colour transparent,
                                const PngSink& sink, std::string* reason = nullptr);

// Makes the rows of one pass over a picture, for a source that reads best in order (a file read a
// block at a time): each pass's rows are asked for on one thread, each row once, from the top
// down (the lower half's pass from the row above it); the colour count is the first pass, the
// upper and lower halves two more at once.
using PngPass = std::function<PngRows()>;

// WritePngRows with a row source of its own for every pass.
[[nodiscard]] bool WritePngPasses(int32_t width, int32_t height, const PngPass& pass, Colour transparent,
                                  const PngSink& sink, std::string* reason = nullptr);

// The same PNG in memory.
[[nodiscard]] std::optional<std::vector<uint8_t>> EncodePng(const Image& image, Colour transparent,
                                                            std::string* reason = nullptr);

}  // namespace moz
