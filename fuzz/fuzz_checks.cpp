/*
 * Cross-checks the BMP, PNG and catalogue readers on one fuzz input. Each *Fault function decodes
 * the same bytes in several ways: whole, streamed, row by row, from the header alone, and through
 * an encode-then-decode round trip. It returns a message naming the first disagreement, or
 * nullopt. AbortOn turns such a message into a crash that the fuzzer records. For input the
 * readers refuse, only agreement on the refusal is checked.
 */
#include "fuzz_checks.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <variant>

#include "catalogue/catalogue_file.h"
#include "platform/bmp.h"
#include "platform/picture_file.h"
#include "platform/png.h"

namespace moz::fuzz {
namespace {

bool SameResult(const BmpResult& a, const BmpResult& b) {
  if (a.index() != b.index()) return false;
  const Image* image_a = std::get_if<Image>(&a);
  // Two errors count as equal by kind alone; only two Images are compared in full.
  return image_a == nullptr || *image_a == std::get<Image>(b);
}

// The streamed decoder sees the first `available` bytes at once and reads the rest on demand,
// as a file is read; the split point follows the input so that every header length is tried.
bool StreamedMatchesWhole(const uint8_t* data, size_t size, const BmpResult& whole) {
  // The last byte picks the split: with 100 bytes ending in 10, available is min(100, 14 + 20) =
  // 34. The range runs from 14, the BMP file header, to 524; empty input gives 0.
  const size_t available = size == 0 ? 0 : std::min<size_t>(size, 14 + size_t{data[size - 1]} * 2);
  const BmpReadAt read_at = [&](size_t offset, size_t count, uint8_t* into) {
    // The bound is written as count > size - offset so that offset + count cannot overflow.
    if (offset > size || count > size - offset) return false;
    std::memcpy(into, data + offset, count);
    return true;
  };
  const std::optional<BmpResult> streamed = DecodeBmpStreamed(data, available, size, read_at);
  // A streamed decoder that gives no result is not compared.
  return !streamed || SameResult(*streamed, whole);
}

// The size read from the first bytes alone is the decoded picture's.
bool HeaderGivesTheSize(const uint8_t* data, size_t size, const PictureResult& decoded) {
  const Image* image = std::get_if<Image>(&decoded);
  if (!image) return true;
  // Only the first kSizeHeadBytes are given, but the full size is passed as the file length.
  const PictureSizeResult header = PictureSizeOf(data, std::min(size, kSizeHeadBytes), size);
  const PictureSize* read = std::get_if<PictureSize>(&header);
  return read && read->width == image->width && read->height == image->height;
}

// Decoding row by row gives the whole picture, and checking a file without wanting a row of
// it refuses exactly what decoding refuses. `decode_rows(sink)` decodes the input into `sink`.
template <typename DecodeRows>
bool RowsMatchWhole(const PictureResult& whole, DecodeRows decode_rows) {
  WholePicture rows;
  if (!SameResult(TakePicture(decode_rows(rows), rows), whole)) return false;
  NoRows none;
  // The NoRows sink stores nothing, so only refusal against acceptance is compared.
  return std::holds_alternative<PictureError>(decode_rows(none)) == std::holds_alternative<PictureError>(whole);
}

}  // namespace

std::optional<std::string> BmpReaderFault(const uint8_t* data, size_t size) {
  const BmpResult whole = DecodeBmp(data, size);
  if (!StreamedMatchesWhole(data, size, whole)) return "streamed decoding differs from whole decoding";
  if (!RowsMatchWhole(whole, [&](PictureRowSink& sink) { return DecodeBmpRows(data, size, sink); })) {
    return "decoding row by row differs from whole decoding";
  }
  if (!HeaderGivesTheSize(data, size, whole)) return "the size read from the header differs from the decoded size";
  const Image* image = std::get_if<Image>(&whole);
  // A refused picture has no pixels left to check.
  if (!image) return std::nullopt;
  if (image->pixels.size() != static_cast<size_t>(image->width) * static_cast<size_t>(image->height)) {
    return "pixel count differs from width x height";
  }
  // Re-encoding as 24-bit and decoding must give back the identical Image.
  if (!SameResult(DecodeBmp(EncodeBmp24(*image)), whole)) return "a decoded picture does not survive writing and reading";
  return std::nullopt;
}

std::optional<std::string> PngReaderFault(const uint8_t* data, size_t size) {
  constexpr Colour kSeeThrough = Rgb(255, 0, 255);
  const PictureResult read = DecodePicture(data, size, kSeeThrough);
  if (!HeaderGivesTheSize(data, size, read)) return "the size read from the header differs from the decoded size";
  // The row-by-row PNG check runs only on input with the PNG signature, since DecodePicture is
  // also called on input without it.
  if (HasPngSignature(data, size) && !RowsMatchWhole(read, [&](PictureRowSink& sink) { return DecodePngRows(data, size, kSeeThrough, sink); })) {
    return "decoding row by row differs from whole decoding";
  }
  const Image* image = std::get_if<Image>(&read);
  if (!image) return std::nullopt;
  if (image->pixels.size() != static_cast<size_t>(image->width) * static_cast<size_t>(image->height)) {
    return "pixel count differs from width x height";
  }
  const auto written = EncodePng(*image, kSeeThrough);
  // An encoder that refuses a picture the decoder accepted counts as a fault too.
  if (!written || !SameResult(DecodePicture(*written, kSeeThrough), read)) {
    return "a decoded picture does not survive writing and reading";
  }
  return std::nullopt;
}

std::optional<std::string> CatalogueReaderFault(const uint8_t* data, size_t size) {
  const CatalogueParse parsed = DecodeCatalogue(data, size);
  // Input the catalogue reader refuses is not a fault.
  if (!parsed.ok) return std::nullopt;
  const std::vector<uint8_t> written = EncodeCatalogue(parsed.contents.settings, parsed.contents.records);
  const CatalogueParse reread = DecodeCatalogue(written);
  if (!reread.ok) return "a written catalogue is refused";
  // The input's own bytes may differ from `written`; only the second encoding must match the
  // first.
  if (EncodeCatalogue(reread.contents.settings, reread.contents.records) != written) {
    return "writing a catalogue twice gives different bytes";
  }
  return std::nullopt;
}

void AbortOn(const std::optional<std::string>& fault) {
  if (!fault) return;
  std::fprintf(stderr, "broken: %s\n", fault->c_str());
  std::abort();
}

}  // namespace moz::fuzz
