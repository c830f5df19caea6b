// The PNG writer: one RGBA row at a time into libspng, which hands the compressed stream on as
// it is made, so no picture-sized buffer is made besides the picture.

#include <spng.h>

#include <memory>
#include <string>

#include "platform/png.h"

namespace moz {

namespace {

struct ContextFree {
  void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};
using Context = std::unique_ptr<spng_ctx, ContextFree>;

int ToSink(spng_ctx*, void* user, void* src, size_t length) {
  const auto& sink = *static_cast<const PngSink*>(user);
  return sink(static_cast<const uint8_t*>(src), length) ? 0 : SPNG_IO_ERROR;
}

void FillRgbaRow(const uint32_t* src, int32_t width, uint32_t see_through, uint8_t* row) {
  for (int32_t x = 0; x < width; ++x) {
    const uint32_t c = src[x];  // 0x00BBGGRR
    row[0] = static_cast<uint8_t>(c);
    row[1] = static_cast<uint8_t>(c >> 8);
    row[2] = static_cast<uint8_t>(c >> 16);
    row[3] = c == see_through ? 0 : 255;
    row += 4;
  }
}

bool Failed(std::string* reason, const std::string& text) {
  if (reason) *reason = text;
  return false;
}

}  // namespace

bool WritePngRgba(const Image& image, Colour transparent, int level, const PngSink& sink, std::string* reason) {
  if (image.width <= 0 || image.height <= 0) return Failed(reason, "a PNG cannot hold a picture without pixels");
  Context ctx(spng_ctx_new(SPNG_CTX_ENCODER));
  if (!ctx) return Failed(reason, "out of memory");
  spng_set_png_stream(ctx.get(), ToSink, const_cast<PngSink*>(&sink));
  spng_set_option(ctx.get(), SPNG_IMG_COMPRESSION_LEVEL, level);
  // Every row through the Sub filter: sheets of flat art and of gradients both pack well and
  // fast so; no filter at all made gradients ten times larger and three times slower, and
  // choosing a filter for each row took four times as long (figures in the README).
  spng_set_option(ctx.get(), SPNG_FILTER_CHOICE, SPNG_FILTER_CHOICE_SUB);

  spng_ihdr ihdr{};
  ihdr.width = static_cast<uint32_t>(image.width);
  ihdr.height = static_cast<uint32_t>(image.height);
  ihdr.bit_depth = 8;
  ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
  int error = spng_set_ihdr(ctx.get(), &ihdr);
  if (!error) error = spng_encode_image(ctx.get(), nullptr, 0, SPNG_FMT_PNG, SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE);

  const auto see_through = static_cast<uint32_t>(transparent & kRgbMask);
  std::vector<uint8_t> row(static_cast<size_t>(image.width) * 4);
  for (int32_t y = 0; y < image.height && !error; ++y) {
    FillRgbaRow(image.Row(y), image.width, see_through, row.data());
    error = spng_encode_row(ctx.get(), row.data(), row.size());
  }
  // The last row ends the image: libspng then writes the end of the file and says so.
  if (error == SPNG_EOI) return true;
  return Failed(reason, error == SPNG_IO_ERROR ? "not written" : std::string("cannot encode the PNG: ") + spng_strerror(error));
}

std::optional<std::vector<uint8_t>> EncodePngRgba(const Image& image, Colour transparent, int level,
                                                  std::string* reason) {
  std::vector<uint8_t> out;
  const PngSink append = [&out](const uint8_t* data, size_t size) {
    out.insert(out.end(), data, data + size);
    return true;
  };
  if (!WritePngRgba(image, transparent, level, append, reason)) return std::nullopt;
  return out;
}

}  // namespace moz
