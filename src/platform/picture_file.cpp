#include "platform/picture_file.h"

#include <algorithm>

#include "platform/bmp.h"
#include "platform/file_io.h"
#include "platform/png.h"

namespace moz {

namespace {

// Files from this size on are decoded as they are read.
constexpr size_t kStreamedFrom = size_t{4} << 20;
constexpr size_t kHeadBytes = size_t{64} << 10;

// A large file decoded as it is read by `decode(head, available, size, read_at)`, or nothing
// when `decode` leaves it to be read whole.
template <typename DecodeStreamed>
auto DecodeLarge(const FileForReading& file, DecodeStreamed decode) -> decltype(decode(nullptr, 0, 0, BmpReadAt{})) {
  std::vector<uint8_t> head(kHeadBytes);
  if (!file.ReadAt(0, head.size(), head.data())) return std::nullopt;
  const BmpReadAt read_at = [&file](size_t offset, size_t count, uint8_t* into) {
    return file.ReadAt(offset, count, into);
  };
  return decode(head.data(), head.size(), file.size(), read_at);
}

// One open for every picture: a large file is decoded as it is read where `decode_streamed`
// can, anything else read whole and decoded by `decode(bytes)`.
template <typename Result, typename Decode, typename DecodeStreamed>
Result ReadFile(const std::string& path, Decode decode, DecodeStreamed decode_streamed) {
  std::string reason;
  const FileForReading file(path, &reason);
  if (!file.ok()) return PictureError{reason};
  if (file.size() >= kStreamedFrom) {
    if (auto streamed = DecodeLarge(file, decode_streamed)) return std::move(*streamed);
  }
  return decode(file.ReadAll());
}

// A whole picture: a large BMP decoded as it is read. A PNG is read whole, as its picture is
// held whole too.
template <typename Decode>
PictureResult ReadWholePicture(const std::string& path, Decode decode) {
  auto bmp_streamed = [](const uint8_t* head, size_t available, size_t size, const BmpReadAt& read_at) {
    return HasPngSignature(head, available) ? std::nullopt : DecodeBmpStreamed(head, available, size, read_at);
  };
  return ReadFile<PictureResult>(path, decode, bmp_streamed);
}

// `size_of(head, available, file_size)` on the file's first bytes.
template <typename SizeOf>
PictureSizeResult ReadSize(const std::string& path, SizeOf size_of) {
  std::string reason;
  const FileForReading file(path, &reason);
  if (!file.ok()) return PictureError{reason};
  uint8_t head[kSizeHeadBytes];
  const size_t available = std::min(file.size(), sizeof head);
  if (!file.ReadAt(0, available, head)) return PictureError{"the file could not be read"};
  return size_of(head, available, file.size());
}

}  // namespace

BmpResult ReadBmpFile(const std::string& path) {
  return ReadWholePicture(path, [](const std::vector<uint8_t>& bytes) { return DecodeBmp(bytes); });
}

PictureResult DecodePicture(const uint8_t* data, size_t size, Colour transparent) {
  if (HasPngSignature(data, size)) return DecodePng(data, size, transparent);
  return DecodeBmp(data, size);
}

PictureSizeResult PictureSizeOf(const uint8_t* start, size_t available, size_t size) {
  if (HasPngSignature(start, available)) return PngSize(start, available, size);
  return BmpSize(start, available, size);
}

PictureSizeResult ReadPictureSize(const std::string& path) { return ReadSize(path, PictureSizeOf); }

PictureSizeResult ReadBmpSize(const std::string& path) { return ReadSize(path, BmpSize); }

bool StartsAsPicture(const std::string& path) {
  const FileForReading file(path, nullptr);
  uint8_t head[8] = {};
  const size_t size = std::min(sizeof head, file.ok() ? file.size() : 0);
  if (size < 2 || !file.ReadAt(0, size, head)) return false;
  return HasPngSignature(head, size) || (head[0] == 'B' && head[1] == 'M');
}

PictureResult ReadPictureFile(const std::string& path, Colour transparent) {
  return ReadWholePicture(path, [transparent](const std::vector<uint8_t>& bytes) { return DecodePicture(bytes, transparent); });
}

PictureSizeResult ReadPictureRows(const std::string& path, Colour transparent, PictureRowSink& sink) {
  auto decode = [&](const std::vector<uint8_t>& bytes) {
    if (HasPngSignature(bytes.data(), bytes.size())) return DecodePngRows(bytes.data(), bytes.size(), transparent, sink);
    return DecodeBmpRows(bytes.data(), bytes.size(), sink);
  };
  auto decode_streamed = [&](const uint8_t* head, size_t available, size_t size,
                             const BmpReadAt& read_at) -> std::optional<PictureSizeResult> {
    if (HasPngSignature(head, available)) return DecodePngRowsStreamed(head, available, size, read_at, transparent, sink);
    return DecodeBmpRowsStreamed(head, available, size, read_at, sink);
  };
  return ReadFile<PictureSizeResult>(path, decode, decode_streamed);
}

std::optional<PictureError> CheckPictureFile(const std::string& path) {
  NoRows none;
  PictureSizeResult checked = ReadPictureRows(path, kRgbMask, none);
  if (auto* error = std::get_if<PictureError>(&checked)) return std::move(*error);
  return std::nullopt;
}

}  // namespace moz
