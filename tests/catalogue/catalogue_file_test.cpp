/*
 * Tests the catalogue's byte layout, which is little-endian throughout. It is a 26-byte settings
 * head, then a 32-bit record count at offset 26, then the records from offset 30, then a 10-byte
 * settings trailer. EncodeCatalogue builds the bytes in memory, and WriteCatalogue passes the same
 * bytes to a sink in pieces. DecodeCatalogue parses a buffer and ReadCatalogue parses a file; each
 * returns a CatalogueParse whose ok flag and reason report a refusal. Expected bytes are built by
 * hand with Bytes, Append and I32, and ThreadReads measures how far a file read really went.
 */
#include "catalogue/catalogue_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <string>

#include "support/temp_dir.h"

namespace moz {
namespace {

// Each int keeps only its low 8 bits, so -1 becomes 0xFF.
std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
  std::vector<uint8_t> out;
  for (int v : values) out.push_back(static_cast<uint8_t>(v));
  return out;
}

void Append(std::vector<uint8_t>& to, const std::vector<uint8_t>& more) { to.insert(to.end(), more.begin(), more.end()); }

// Little-endian, with negatives in two's complement: -32096 gives A0 82 FF FF.
std::vector<uint8_t> I32(int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  return Bytes({static_cast<int>(u & 0xFF), static_cast<int>((u >> 8) & 0xFF), static_cast<int>((u >> 16) & 0xFF),
                static_cast<int>(u >> 24)});
}

// Most fields are non-default, so a field dropped or read from the wrong offset changes the bytes.
SheetSettings SomeSettings() {
  SheetSettings s;
  s.SheetWidth = 300;
  s.Win_Back_Color = 0x808080;
  s.Pic_Back_Color = 0x010203;
  s.Read_Syu = 1;
  s.Size_W = 64;
  s.Size_H = 48;
  s.Stretch = 2;
  s.Center = 0;
  s.Mask = 1;
  s.Mask_Back_Color = 0xFFFFFF;
  s.Pic_Sel_Color = 0x0000FF;
  return s;
}

// 40 = 26-byte head + 4-byte count + 10-byte trailer.
TEST(CatalogueFile, EmptyCatalogueIsFortyBytes) {
  const std::vector<uint8_t> bytes = EncodeCatalogue(SomeSettings(), {});
  std::vector<uint8_t> expected;
  Append(expected, I32(300));
  Append(expected, I32(0x808080));
  Append(expected, I32(0x010203));
  // Read_Syu takes two bytes, not four.
  Append(expected, Bytes({1, 0}));
  Append(expected, I32(64));
  Append(expected, I32(48));
  // Stretch and Center, two bytes each, end the head at offset 26.
  Append(expected, Bytes({2, 0, 0, 0}));
  // The record count, zero here, at offsets 26 to 29.
  Append(expected, I32(0));
  // The trailer starts with Mask as two bytes.
  Append(expected, Bytes({1, 0}));
  Append(expected, I32(0xFFFFFF));
  Append(expected, I32(0x0000FF));
  EXPECT_EQ(bytes, expected);
  ASSERT_EQ(bytes.size(), 40u);
}

TEST(CatalogueFile, TextsAreCodePage932CodesOnePerCharacter) {
  // Width and Height (7, 8) are built before X and Y (5, 6), but in the bytes X and Y come first.
  const ImageRecord record{"あa", "C:\\a.bmp", 7, 8, 5, 6, kStateInSheet};
  const std::vector<uint8_t> bytes = EncodeCatalogue(SomeSettings(), {record});
  // FileName first: a 16-bit character count of 8, then one 32-bit code per character.
  std::vector<uint8_t> expected = Bytes({8, 0});
  for (int c : {0x43, 0x3A, 0x5C, 0x61, 0x2E, 0x62, 0x6D, 0x70}) Append(expected, I32(c));
  // Name: a count of 2, then あ as 0x82A0 sign-extended to FFFF82A0 and stored low byte first, then
  // 'a'.
  Append(expected, Bytes({2, 0, 0xA0, 0x82, 0xFF, 0xFF, 0x61, 0, 0, 0}));
  for (int v : {5, 6, 7, 8}) Append(expected, I32(v));  // X, Y, then Width, Height
  // The 20 is two 16-bit counts plus four 32-bit numbers; the 40 is ten characters at four bytes
  // each.
  ASSERT_EQ(bytes.size(), 40u + 20 + 4 * 10);
  // Skips the 30 bytes of head and count and the 10-byte trailer.
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 30, bytes.end() - 10), expected);
}

TEST(CatalogueFile, CharactersAndTheirCodes) {
  struct Case {
    const char* text;
    std::vector<int32_t> codes;
  };
  const std::vector<Case> cases = {
      {"ab", {0x61, 0x62}},
      {"ｱ", {0xB1}},                 // half-width katakana: one byte
      {"あ", {-32096}},              // 0x82A0 sign-extended
      {"漢", {static_cast<int16_t>(0x8ABF)}},
      {"€", {63}},                   // not in the code page: "?"
      {"a😀b", {0x61, 63, 0x62}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ImageRecord r{c.text, "", 0, 0, 0, 0, kStateInSheet};
    const std::vector<uint8_t> bytes = EncodeCatalogue(SheetSettings{}, {r});
    // An empty FileName (count 0), then the Name count; a single byte is enough for these short
    // lists.
    std::vector<uint8_t> expected = Bytes({0, 0, static_cast<int>(c.codes.size()), 0});
    for (int32_t code : c.codes) Append(expected, I32(code));
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 30, bytes.begin() + 30 + static_cast<long>(expected.size())),
              expected);
    CatalogueParse back = DecodeCatalogue(bytes);
    ASSERT_TRUE(back.ok);
    // Code 63 is '?', written for characters outside the code page, so only names without it are
    // expected to come back unchanged.
    const bool representable = std::find(c.codes.begin(), c.codes.end(), 63) == c.codes.end();
    if (representable) {
      EXPECT_EQ(back.contents.records[0].Name, c.text);
    }
  }
}

TEST(CatalogueFile, ReadingAndWritingAgainGivesTheSameBytes) {
  // Non-ASCII text, a space in the path, empty texts and zero sizes all have to survive.
  const std::vector<ImageRecord> records = {{"勇者", "/home/u/絵/hero 1.bmp", 32, 48, 0, 0, kStateInSheet},
                                            {"", "", 0, 0, 32, 0, kStateInSheet},
                                            {"ab", "/x.bmp", 10, 10, 0, 48, kStateInSheet}};
  const std::vector<uint8_t> bytes = EncodeCatalogue(SomeSettings(), records);
  CatalogueParse parsed = DecodeCatalogue(bytes);
  ASSERT_TRUE(parsed.ok) << parsed.reason;
  EXPECT_EQ(parsed.contents.settings, SomeSettings());
  EXPECT_EQ(parsed.contents.records, records);
  // Re-encoding what was parsed must give byte-identical output.
  EXPECT_EQ(EncodeCatalogue(parsed.contents.settings, parsed.contents.records), bytes);
}

TEST(CatalogueFile, AWrittenCatalogueIsTheEncodedOneInPiecesAndStopsWhereTheSinkFails) {
  // Enough records for several pieces: the catalogue of a large sheet is never held whole.
  std::vector<ImageRecord> records;
  for (int i = 0; i < 2000; ++i) records.push_back({"sprite" + std::to_string(i), "/sprites/s.bmp", 8, 8, i * 8, 0, kStateInSheet});
  std::vector<uint8_t> joined;
  size_t pieces = 0;
  size_t largest = 0;
  // The sink gets consecutive pieces; returning true asks for the next.
  EXPECT_TRUE(WriteCatalogue(SomeSettings(), records, [&](const uint8_t* data, size_t size) {
    joined.insert(joined.end(), data, data + size);
    ++pieces;
    largest = std::max(largest, size);
    return true;
  }));
  EXPECT_EQ(joined, EncodeCatalogue(SomeSettings(), records));
  // At least three pieces, and none reaching half the total, so the whole catalogue is never
  // gathered into one piece.
  EXPECT_GT(pieces, 2u);
  EXPECT_LT(largest, joined.size() / 2);

  size_t calls = 0;
  // This sink accepts the first piece and refuses the second; WriteCatalogue then returns false
  // and calls it no more.
  EXPECT_FALSE(WriteCatalogue(SomeSettings(), records, [&calls](const uint8_t*, size_t) { return ++calls < 2; }));
  EXPECT_EQ(calls, 2u) << "nothing more is written after a failed piece";
}

TEST(CatalogueFile, NegativeTextLengthReadsAsEmptyAndTrailingBytesAreIgnored) {
  std::vector<uint8_t> bytes = EncodeCatalogue(SheetSettings{}, {{"", "", 1, 1, 0, 0, kStateInSheet}});
  // Offset 30 is the first record's FileName count, set to -1 as a 16-bit value.
  bytes[30] = 0xFF;  // FileName length -1
  bytes[31] = 0xFF;
  bytes.push_back(0x99);
  CatalogueParse parsed = DecodeCatalogue(bytes);
  ASSERT_TRUE(parsed.ok);
  // The original count was 0 as well, so the rest of the record still lines up.
  EXPECT_EQ(parsed.contents.records[0].FileName, "");
}

TEST(CatalogueFile, DamagedFilesAreRefused) {
  const std::vector<uint8_t> good = EncodeCatalogue(SomeSettings(), {{"name", "/a.bmp", 1, 2, 3, 4, kStateInSheet}});
  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
  };
  // 0xFF in all four bytes gives count -1; 0x7F in the top byte gives 0x7F000001 records; 2 claims
  // a record the bytes lack; the last cases set FileName's count to 0x7FFF and drop the trailer.
  const std::vector<Case> cases = {
      {"negative count", [](auto& b) { std::fill(b.begin() + 26, b.begin() + 30, 0xFF); }},
      {"count the bytes cannot hold", [](auto& b) { b[29] = 0x7F; }},
      {"count one too many", [](auto& b) { b[26] = 2; }},
      {"text longer than the file", [](auto& b) { b[30] = 0xFF; b[31] = 0x7F; }},
      {"trailer missing", [](auto& b) { b.resize(b.size() - 10); }},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = good;
    c.damage(bytes);
    EXPECT_FALSE(DecodeCatalogue(bytes).ok) << c.name;
  }
}

TEST(CatalogueFile, EveryCutShortFileIsRefused) {
  const std::vector<uint8_t> good =
      EncodeCatalogue(SomeSettings(), {{"あい", "/a.bmp", 1, 2, 3, 4, kStateInSheet}, {"b", "/b.bmp", 1, 2, 4, 4, kStateInSheet}});
  test::TempDir dir(test::TempDir::kMemory);  // a file written for every cut
  const std::string path = dir.File("cut.Gat");
  // Every prefix, the empty one included, must be refused both from memory and from a file of that
  // length.
  for (size_t n = 0; n < good.size(); ++n) {
    EXPECT_FALSE(DecodeCatalogue(good.data(), n).ok) << "cut at " << n;
    ASSERT_TRUE(WriteFileAtomically(path, good.data(), n));
    EXPECT_FALSE(ReadCatalogue(FileForReading(path)).ok) << "file cut at " << n;
  }
  EXPECT_TRUE(DecodeCatalogue(good).ok);
}

// The bytes this thread has read from files, counted by the system.
class ThreadReads {
 public:
  ThreadReads() : start_(Count()) {}
  // Since the object was made: the count's own read of its numbers is taken off.
  uint64_t Bytes() const { return Count().characters - start_.characters - start_.own; }

 private:
  struct Counted {
    uint64_t characters = 0;
    uint64_t own = 0;
  };
  // Parses rchar, Linux's per-thread count of bytes read, from the thread's io statistics. own
  // holds the size of this read of the statistics, which Bytes takes off the later count.
  static Counted Count() {
    const int fd = open("/proc/thread-self/io", O_RDONLY | O_CLOEXEC);
    char text[512] = {};
    // One byte is left unused so the text stays NUL-terminated for sscanf.
    const ssize_t got = fd < 0 ? -1 : read(fd, text, sizeof text - 1);
    if (fd >= 0) close(fd);
    Counted counted;
    // If the file is missing or the line can't be parsed, the test is failed, yet the zeroed count
    // is still returned.
    if (got <= 0 || std::sscanf(text, "rchar: %" SCNu64, &counted.characters) != 1) ADD_FAILURE() << "no read count";
    counted.own = got > 0 ? static_cast<uint64_t>(got) : 0;
    return counted;
  }
  Counted start_;
};

// A catalogue is read from its file exactly as far as its fields go: whatever follows them, up
// to a sparse 2 GiB, is neither read nor held, and a file that ends short of them is refused.
TEST(CatalogueFile, AFileIsReadExactlyAsFarAsItsFieldsGo) {
  // 3000 records, so the catalogue spans many read-ahead pieces.
  std::vector<ImageRecord> records;  // enough for several pieces read ahead
  for (int i = 0; i < 3000; ++i) {
    records.push_back({"s" + std::to_string(i), "/sprites/s" + std::to_string(i) + ".bmp", 8, 8, i * 8, 0, kStateInSheet});
  }
  const std::vector<uint8_t> good = EncodeCatalogue(SomeSettings(), records);
  const auto whole = static_cast<off_t>(good.size());
  struct Case {
    const char* what;
    off_t size;
    bool ok;
  };
  const Case cases[] = {
      {"exact", whole, true},
      {"one byte more", whole + 1, true},
      {"padded to 2 GiB", off_t{2} << 30, true},
      {"one byte short", whole - 1, false},
      {"cut inside the last record", whole - 20, false},
      {"cut inside the settings", 29, false},
      {"empty", 0, false},
  };
  test::TempDir dir;
  const std::string path = dir.File("sheet.Gat");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Writes at most c.size bytes of the good catalogue; truncate then either adds zeros up to
    // c.size or leaves the cut as it is.
    ASSERT_TRUE(WriteFileAtomically(path, good.data(), std::min(good.size(), static_cast<size_t>(c.size))));
    ASSERT_EQ(truncate(path.c_str(), c.size), 0);  // sparse past the catalogue: costs nothing
    const FileForReading file(path);
    ASSERT_TRUE(file.ok());
    // Created after the file is opened, so only ReadCatalogue's own reads are counted.
    const ThreadReads reads;
    const CatalogueParse parsed = ReadCatalogue(file);
    const uint64_t read = reads.Bytes();
    ASSERT_EQ(parsed.ok, c.ok) << parsed.reason;
    if (c.ok) {
      // Exactly the encoded length: nothing after the trailer is read, even from a 2 GiB file.
      EXPECT_EQ(read, good.size());
      EXPECT_EQ(parsed.contents.settings, SomeSettings());
      EXPECT_EQ(parsed.contents.records, records);
    } else {
      // A refused file may stop early but never reads past its own end.
      EXPECT_LE(read, static_cast<uint64_t>(c.size));
    }
  }
}

}  // namespace
}  // namespace moz
