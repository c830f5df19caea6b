#include "catalogue/catalogue_file.h"

#include <algorithm>
#include <string>
#include <type_traits>

#include "platform/codepage.h"

namespace moz {

namespace {

// The catalogue's fields in the order the file stores them: the settings, the picture count,
// each picture's texts and numbers, then the mask settings. The writer and the reader both walk
// these lists, so that the two cannot come apart. `field` is called with each member, and
// `Settings`/`Record` may be const.
template <typename Settings, typename Field>
void SettingsBeforeTheRecords(Settings& s, Field&& field) {
  field(s.SheetWidth);
  field(s.Win_Back_Color);
  field(s.Pic_Back_Color);
  field(s.Read_Syu);
  field(s.Size_W);
  field(s.Size_H);
  field(s.Stretch);
  field(s.Center);
}

template <typename Record, typename Field>
void RecordTexts(Record& r, Field&& field) {
  field(r.FileName);
  field(r.Name);
}

template <typename Record, typename Field>
void RecordNumbers(Record& r, Field&& field) {
  field(r.X);
  field(r.Y);
  field(r.Width);
  field(r.Height);
}

template <typename Settings, typename Field>
void SettingsAfterTheRecords(Settings& s, Field&& field) {
  field(s.Mask);
  field(s.Mask_Back_Color);
  field(s.Pic_Sel_Color);
}

constexpr size_t kCountBytes = 4;
constexpr size_t kTextLengthBytes = 2;

// Bytes that a list of fields takes in the file, its texts empty.
template <typename Walk>
size_t BytesOf(Walk walk) {
  size_t bytes = 0;
  walk([&bytes](const auto& v) {
    if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>) {
      bytes += kTextLengthBytes;
    } else {
      bytes += sizeof v;
    }
  });
  return bytes;
}

const SheetSettings kAnySettings;
const ImageRecord kAnyRecord;
// Settings up to and including the count.
const size_t kHeaderBytes = BytesOf([](auto&& f) { SettingsBeforeTheRecords(kAnySettings, f); }) + kCountBytes;
const size_t kTrailerBytes = BytesOf([](auto&& f) { SettingsAfterTheRecords(kAnySettings, f); });
const size_t kRecordNumberBytes = BytesOf([](auto&& f) { RecordNumbers(kAnyRecord, f); });
// What a record takes at least: its numbers and its texts' lengths.
const size_t kRecordFixedBytes = BytesOf([](auto&& f) { RecordTexts(kAnyRecord, f); }) + kRecordNumberBytes;
constexpr size_t kMaxTextLength = 32767;
// A writer with a sink hands on what it has gathered once it holds this much.
constexpr size_t kPieceBytes = size_t{64} << 10;

// Gathers the fields' bytes: all of them, or with a sink, a piece at a time.
class Writer {
 public:
  Writer() = default;
  explicit Writer(const ByteSink& sink) : sink_(&sink) {}

  void I16(int32_t v) {
    out_.push_back(static_cast<uint8_t>(v));
    out_.push_back(static_cast<uint8_t>(v >> 8));
  }
  void I32(int32_t v) {
    I16(v);
    I16(static_cast<int32_t>(static_cast<uint32_t>(v) >> 16));
  }
  void Put(int16_t v) { I16(v); }
  void Put(int32_t v) { I32(v); }
  void Put(const std::string& text) {
    std::vector<int32_t> codes = EncodeCp932Codes(text);
    if (codes.size() > kMaxTextLength) codes.resize(kMaxTextLength);
    I16(static_cast<int32_t>(codes.size()));
    for (int32_t code : codes) I32(code);
  }
  std::vector<uint8_t> Take() { return std::move(out_); }

  // Hands what is gathered to the sink, if there is one: only a full piece, or anything left
  // over at the end; false when the sink fails.
  bool PassOnFullPiece() { return out_.size() < kPieceBytes || PassOn(); }
  bool PassOn() {
    if (!sink_) return true;
    const bool ok = out_.empty() || (*sink_)(out_.data(), out_.size());
    out_.clear();
    return ok;
  }

 private:
  const ByteSink* sink_ = nullptr;
  std::vector<uint8_t> out_;
};

// A catalogue's bytes, field by field: held whole, or read from a file only as far as the
// fields go, so that bytes after the last field are never read, however many there are.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), held_end_(size), size_(size) {}
  explicit Reader(const FileForReading& file) : file_(&file), size_(file.size()) {}

  // Bytes after those read, to the end of the file.
  size_t Left() const { return size_ - pos_; }
  // Whether the next n bytes are there; from a file, they are read if not held yet.
  bool Has(size_t n) { return Left() >= n && (pos_ + n <= held_end_ || Fetch(n)); }
  // The catalogue takes at least `bytes` more from here: a file is read ahead that far at most,
  // so that reads are few and none goes past the last field.
  void TakesAtLeast(size_t bytes) { least_end_ = pos_ + bytes; }

  // Callers check Has() first.
  int16_t I16() {
    const uint8_t* at = At(2);
    return static_cast<int16_t>(at[0] | (at[1] << 8));
  }
  int32_t I32() {
    const uint8_t* at = At(4);
    const uint32_t v = static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8) |
                       (static_cast<uint32_t>(at[2]) << 16) | (static_cast<uint32_t>(at[3]) << 24);
    return static_cast<int32_t>(v);
  }
  void Get(int16_t& v) { v = I16(); }
  void Get(int32_t& v) { v = I32(); }
  // False when the file ends inside the text.
  bool Get(std::string& text) {
    if (!Has(2)) return false;
    const int16_t length = I16();
    if (length <= 0) {
      text.clear();
      return true;
    }
    if (!Has(static_cast<size_t>(length) * 4)) return false;
    std::vector<int32_t> codes(static_cast<size_t>(length));
    for (int32_t& code : codes) code = I32();
    text = DecodeCp932Codes(codes);
    return true;
  }

 private:
  // A file is read in pieces of at most this, unless a field needs more.
  static constexpr size_t kReadAhead = size_t{64} << 10;

  const uint8_t* At(size_t n) {
    const uint8_t* at = data_ + (pos_ - held_begin_);
    pos_ += n;
    return at;
  }
  // Keeps the bytes held and not yet read, and reads on from the file to hold at least n.
  bool Fetch(size_t n) {
    if (!file_) return false;
    const size_t ahead = std::min(std::max(least_end_, pos_) - pos_, kReadAhead);
    const size_t want = std::min(std::max(n, ahead), Left());
    const size_t kept = held_end_ - pos_;
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(pos_ - held_begin_));
    buffer_.resize(want);
    if (!file_->ReadAt(held_end_, want - kept, buffer_.data() + kept)) return false;
    data_ = buffer_.data();
    held_begin_ = pos_;
    held_end_ = pos_ + want;
    return true;
  }

  const FileForReading* file_ = nullptr;
  std::vector<uint8_t> buffer_;  // what is held of a file
  const uint8_t* data_ = nullptr;
  size_t held_begin_ = 0;  // data_ holds the bytes from held_begin_ to held_end_
  size_t held_end_ = 0;
  size_t size_ = 0;
  size_t pos_ = 0;
  size_t least_end_ = 0;
};

CatalogueParse Refuse(std::string reason) { return CatalogueParse{false, std::move(reason), {}}; }

}  // namespace

namespace {

bool PutCatalogue(Writer& w, const SheetSettings& s, const std::vector<ImageRecord>& records) {
  const auto put = [&w](const auto& v) { w.Put(v); };
  SettingsBeforeTheRecords(s, put);
  w.I32(static_cast<int32_t>(records.size()));
  for (const ImageRecord& r : records) {
    RecordTexts(r, put);
    RecordNumbers(r, put);
    if (!w.PassOnFullPiece()) return false;
  }
  SettingsAfterTheRecords(s, put);
  return w.PassOn();
}

}  // namespace

std::vector<uint8_t> EncodeCatalogue(const SheetSettings& s, const std::vector<ImageRecord>& records) {
  Writer w;
  PutCatalogue(w, s, records);
  return w.Take();
}

bool WriteCatalogue(const SheetSettings& s, const std::vector<ImageRecord>& records, const ByteSink& sink) {
  Writer w(sink);
  return PutCatalogue(w, s, records);
}

namespace {

CatalogueParse Decode(Reader& in) {
  in.TakesAtLeast(kHeaderBytes);
  if (!in.Has(kHeaderBytes)) return Refuse("the file ends inside its settings");
  CatalogueParse result;
  SheetSettings& s = result.contents.settings;
  const auto get = [&in](auto& v) { in.Get(v); };
  SettingsBeforeTheRecords(s, get);
  const int32_t count = in.I32();
  if (count < 0) return Refuse("negative picture count");
  // Every record takes at least its fixed part, so the count is checked before reserving.
  if (static_cast<size_t>(count) > (in.Left() - std::min(in.Left(), kTrailerBytes)) / kRecordFixedBytes) {
    return Refuse("more pictures declared than the file holds");
  }
  std::vector<ImageRecord>& records = result.contents.records;
  records.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    in.TakesAtLeast(static_cast<size_t>(count - i) * kRecordFixedBytes + kTrailerBytes);
    ImageRecord r;
    bool texts_whole = true;
    RecordTexts(r, [&](std::string& text) { texts_whole = texts_whole && in.Get(text); });
    if (!texts_whole || !in.Has(kRecordNumberBytes)) {
      return Refuse("the file ends inside picture " + std::to_string(i + 1));
    }
    RecordNumbers(r, get);
    r.State = kStateInSheet;
    records.push_back(std::move(r));
  }
  in.TakesAtLeast(kTrailerBytes);
  if (!in.Has(kTrailerBytes)) return Refuse("the file ends before its mask settings");
  SettingsAfterTheRecords(s, get);
  result.ok = true;
  return result;
}

}  // namespace

CatalogueParse DecodeCatalogue(const uint8_t* data, size_t size) {
  Reader in(data, size);
  return Decode(in);
}

CatalogueParse ReadCatalogue(const FileForReading& file) {
  Reader in(file);
  return Decode(in);
}

}  // namespace moz
