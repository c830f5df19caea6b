// The PNG reader: libspng checks the chunks, checksums and compressed stream; what is left here
// is keeping a header alone from making us allocate, and mapping alpha to the transparent colour.

#include <spng.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/bmp.h"
#include "platform/png.h"

namespace moz {

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Deflate turns at most 1032 bytes into one compressed byte, so a file cannot hold more pixel
// data than 1032 times its length; a header asking for more is a damaged file.
constexpr uint64_t kMaxDeflateRatio = 1032;
// What the chunks other than the picture may take once inflated (text, colour profiles).
constexpr size_t kMaxAncillaryBytes = size_t{16} << 20;

constexpr int kOpaqueFrom = 128;

struct ContextFree {
  void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};
using Context = std::unique_ptr<spng_ctx, ContextFree>;

PictureError Refused(const std::string& what, int error) { return PictureError{what + ": " + spng_strerror(error)}; }

int ChannelsOf(uint8_t colour_type) {
  switch (colour_type) {
    case SPNG_COLOR_TYPE_TRUECOLOR: return 3;
    case SPNG_COLOR_TYPE_GRAYSCALE_ALPHA: return 2;
    case SPNG_COLOR_TYPE_TRUECOLOR_ALPHA: return 4;
    default: return 1;  // grey, palette
  }
}

// The least number of bytes the inflated pixel data of this header holds.
uint64_t LeastPixelBytes(const spng_ihdr& ihdr) {
  const uint64_t bits = uint64_t{ihdr.width} * ihdr.height * ChannelsOf(ihdr.color_type) * ihdr.bit_depth;
  return bits / 8;
}

// RGBA bytes, read in place into the pixels they were decoded into: alpha below half becomes
// the transparent colour, the rest keeps its colour without alpha.
void ToColours(uint32_t* pixels, size_t count, Colour transparent) {
  auto* bytes = reinterpret_cast<const uint8_t*>(pixels);
  const auto see_through = static_cast<uint32_t>(transparent & kRgbMask);
  for (size_t i = 0; i < count; ++i) {
    pixels[i] = bytes[3] < kOpaqueFrom ? see_through : static_cast<uint32_t>(Rgb(bytes[0], bytes[1], bytes[2]));
    bytes += 4;
  }
}

// A PNG whose header has been read, and that header.
struct Opened {
  Context ctx;
  spng_ihdr ihdr;
};

// A file that libspng reads from its start through `read_at`, as it decodes.
struct Stream {
  const PngReadAt& read_at;
  size_t size;
  size_t offset = 0;
};

int ReadFromStream(spng_ctx*, void* user, void* into, size_t length) {
  Stream& stream = *static_cast<Stream*>(user);
  if (length > stream.size - stream.offset) return SPNG_IO_EOF;
  if (!stream.read_at(stream.offset, length, static_cast<uint8_t*>(into))) return SPNG_IO_ERROR;
  stream.offset += length;
  return 0;
}

// The first `available` bytes of a file of `size`, its header read and refused when it asks for
// more pixels than this program accepts or than the file can hold. The rest of the file is read
// from `stream` when given, else it is those bytes.
std::variant<Opened, PictureError> Open(const uint8_t* data, size_t available, size_t size, Stream* stream = nullptr) {
  if (!HasPngSignature(data, available)) return PictureError{"not a PNG file"};
  Context ctx(spng_ctx_new(0));
  if (!ctx) return PictureError{"out of memory"};
  spng_set_image_limits(ctx.get(), kBmpMaxSide, kBmpMaxSide);
  spng_set_chunk_limits(ctx.get(), size, kMaxAncillaryBytes);
  if (stream) {
    spng_set_png_stream(ctx.get(), ReadFromStream, stream);
  } else {
    spng_set_png_buffer(ctx.get(), data, available);
  }
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
  // Mutated inputs seldom keep their chunk CRCs and zlib's Adler-32 right: let them reach the
  // decoder instead of being refused at the first chunk.
  spng_set_crc_action(ctx.get(), SPNG_CRC_USE, SPNG_CRC_USE);
#endif
  spng_ihdr ihdr{};
  if (const int error = spng_get_ihdr(ctx.get(), &ihdr)) return Refused("bad header", error);
  const uint64_t pixels = uint64_t{ihdr.width} * ihdr.height;
  if (pixels > static_cast<uint64_t>(kBmpMaxPixels)) return PictureError{"picture too large"};
  if (LeastPixelBytes(ihdr) > kMaxDeflateRatio * size) return PictureError{"pixel data larger than the file can hold"};
  return Opened{std::move(ctx), ihdr};
}

// The picture of an opened PNG, decoded whole.
PictureResult DecodeWhole(const Opened& opened, Colour transparent) {
  spng_ctx* ctx = opened.ctx.get();
  const spng_ihdr& ihdr = opened.ihdr;
  const uint64_t pixels = uint64_t{ihdr.width} * ihdr.height;
  Image image(static_cast<int32_t>(ihdr.width), static_cast<int32_t>(ihdr.height));
  if (const int error = spng_decode_image(ctx, image.pixels.data(), pixels * 4, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS)) {
    return Refused("bad pixel data", error);
  }
  if (const int error = spng_decode_chunks(ctx)) return Refused("bad end of file", error);
  ToColours(image.pixels.data(), image.pixels.size(), transparent);
  return image;
}

// An interlaced picture's rows are finished only by its last pass: the rows `sink` wants are
// kept meanwhile, and no other, then handed over top row first.
PictureSizeResult DecodeInterlacedRows(const Opened& opened, Colour transparent, PictureRowSink& sink) {
  spng_ctx* ctx = opened.ctx.get();
  const auto width = static_cast<int32_t>(opened.ihdr.width);
  const auto height = static_cast<int32_t>(opened.ihdr.height);
  sink.Begin(width, height);
  std::vector<int32_t> kept_as(static_cast<size_t>(height), -1);
  int32_t kept_rows = 0;
  for (int32_t y = 0; y < height; ++y) {
    if (sink.RowFor(y)) kept_as[static_cast<size_t>(y)] = kept_rows++;
  }
  std::vector<uint32_t> kept(static_cast<size_t>(kept_rows) * static_cast<size_t>(width));
  std::vector<uint32_t> unwanted(static_cast<size_t>(width));
  if (const int error = spng_decode_image(ctx, nullptr, 0, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS | SPNG_DECODE_PROGRESSIVE)) {
    return Refused("bad pixel data", error);
  }
  int error = 0;
  do {
    spng_row_info info{};
    error = spng_get_row_info(ctx, &info);
    if (error != 0) break;
    // Each pass writes its own pixels of the row, leaving the others as earlier passes left them.
    const int32_t slot = info.row_num < opened.ihdr.height ? kept_as[info.row_num] : -1;
    uint32_t* row = slot < 0 ? unwanted.data() : kept.data() + static_cast<size_t>(slot) * static_cast<size_t>(width);
    error = spng_decode_row(ctx, row, size_t{opened.ihdr.width} * 4);
  } while (error == 0);
  if (error != SPNG_EOI) return Refused("bad pixel data", error);
  if (const int end_error = spng_decode_chunks(ctx)) return Refused("bad end of file", end_error);
  for (int32_t y = 0; y < height; ++y) {
    if (kept_as[static_cast<size_t>(y)] < 0) continue;
    uint32_t* row = kept.data() + static_cast<size_t>(kept_as[static_cast<size_t>(y)]) * static_cast<size_t>(width);
    ToColours(row, opened.ihdr.width, transparent);
    std::copy_n(row, width, sink.RowFor(y));
    sink.RowDone(y);
  }
  return PictureSize{width, height};
}

// The picture of an opened PNG handed to `sink` row by row, as DecodePngRows says.
PictureSizeResult DecodeRows(const Opened& opened, Colour transparent, PictureRowSink& sink) {
  spng_ctx* ctx = opened.ctx.get();
  const spng_ihdr& ihdr = opened.ihdr;
  if (ihdr.interlace_method != SPNG_INTERLACE_NONE) return DecodeInterlacedRows(opened, transparent, sink);

  const auto width = static_cast<int32_t>(ihdr.width);
  const auto height = static_cast<int32_t>(ihdr.height);
  sink.Begin(width, height);
  if (const int error = spng_decode_image(ctx, nullptr, 0, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS | SPNG_DECODE_PROGRESSIVE)) {
    return Refused("bad pixel data", error);
  }
  std::vector<uint32_t> unwanted(ihdr.width);
  for (int32_t y = 0; y < height; ++y) {
    uint32_t* wanted = sink.RowFor(y);
    uint32_t* row = wanted ? wanted : unwanted.data();
    const int error = spng_decode_row(ctx, row, size_t{ihdr.width} * 4);
    if (error != 0 && error != SPNG_EOI) return Refused("bad pixel data", error);
    if (!wanted) continue;
    ToColours(row, ihdr.width, transparent);
    sink.RowDone(y);
  }
  if (const int error = spng_decode_chunks(ctx)) return Refused("bad end of file", error);
  return PictureSize{width, height};
}

}  // namespace

bool HasPngSignature(const uint8_t* data, size_t size) {
  return size >= sizeof kSignature && std::memcmp(data, kSignature, sizeof kSignature) == 0;
}

PictureSizeResult PngSize(const uint8_t* start, size_t available, size_t size) {
  std::variant<Opened, PictureError> opened = Open(start, available, size);
  if (auto* error = std::get_if<PictureError>(&opened)) return std::move(*error);
  const spng_ihdr& ihdr = std::get<Opened>(opened).ihdr;
  return PictureSize{static_cast<int32_t>(ihdr.width), static_cast<int32_t>(ihdr.height)};
}

PictureResult DecodePng(const uint8_t* data, size_t size, Colour transparent) {
  std::variant<Opened, PictureError> opened = Open(data, size, size);
  if (auto* error = std::get_if<PictureError>(&opened)) return std::move(*error);
  return DecodeWhole(std::get<Opened>(opened), transparent);
}

PictureSizeResult DecodePngRows(const uint8_t* data, size_t size, Colour transparent, PictureRowSink& sink) {
  std::variant<Opened, PictureError> opened = Open(data, size, size);
  if (auto* error = std::get_if<PictureError>(&opened)) return std::move(*error);
  return DecodeRows(std::get<Opened>(opened), transparent, sink);
}

PictureSizeResult DecodePngRowsStreamed(const uint8_t* start, size_t available, size_t size, const PngReadAt& read_at,
                                        Colour transparent, PictureRowSink& sink) {
  Stream stream{read_at, size};
  std::variant<Opened, PictureError> opened = Open(start, available, size, &stream);
  if (auto* error = std::get_if<PictureError>(&opened)) return std::move(*error);
  return DecodeRows(std::get<Opened>(opened), transparent, sink);
}

}  // namespace moz
