#pragma once
// What every fuzzed input must satisfy. The fuzzers call these for each input, and the test run
// replays the seed corpus through them, so an input that once broke a reader stays checked.
// Each gives the property an input breaks, or nothing; a refused input is not a fault.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace moz::fuzz {

// The BMP reader: decoding whole and decoding streamed give the same picture or both refuse;
// a decoded picture has the size read from the headers alone;
// a decoded picture written as 24-bit BMP and read again gives the same pixels.
std::optional<std::string> BmpReaderFault(const uint8_t* data, size_t size);

// The PNG reader, behind the call that chooses the reader by the first bytes: a decoded picture
// has the size read from the header alone, and written as a PNG with the same transparent
// colour and read again gives the same pixels.
std::optional<std::string> PngReaderFault(const uint8_t* data, size_t size);

// The catalogue reader: a file it accepts, written again, reads back to the same contents, and
// writing those once more gives the same bytes.
std::optional<std::string> CatalogueReaderFault(const uint8_t* data, size_t size);

// Stops the fuzzer with the fault, so that it keeps the input.
void AbortOn(const std::optional<std::string>& fault);

}  // namespace moz::fuzz
