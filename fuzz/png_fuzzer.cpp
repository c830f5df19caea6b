/*
 * Hands each fuzz input to the PNG reader's checks and aborts on any broken property.
 */
#include "fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  moz::fuzz::AbortOn(moz::fuzz::PngReaderFault(data, size));
  return 0;
}
