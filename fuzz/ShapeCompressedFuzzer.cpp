// The compressed form: any bytes as the zlib stream of a compressed shape, under a
// header whose length comes from the input too. Inflating ends, within the limits,
// whatever the stream and the header say; when the stream is whole and no longer than its
// header, the outcome is that of the inflated bytes read as they are.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <zlib.h>

#include "ShapeOutcome.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace dravik::fuzz;
  if (size < 4) {
    return 0;
  }
  std::uint32_t length = 0;
  for (int i = 0; i < 4; ++i) {
    length |= static_cast<std::uint32_t>(data[i]) << (8 * i);
  }
  const std::string_view stream(reinterpret_cast<const char*>(data + 4), size - 4);
  std::string file = "SIMISA@F";
  file.append(reinterpret_cast<const char*>(data), 4);
  file += "@@@@";
  file += stream;
  const ShapeOutcome outcome = ReadOutcome(file);

  // Inflate it here too, to the header's length at most.
  const std::size_t limit = FuzzLimits().maxBytes;
  if (length > limit) {
    FUZZ_CHECK(!outcome.read);
    return 0;
  }
  std::string inflated(length, '\0');
  uLongf got = length;
  uLong used = static_cast<uLong>(stream.size());
  const int result = uncompress2(reinterpret_cast<Bytef*>(inflated.data()), &got,
                                 reinterpret_cast<const Bytef*>(stream.data()), &used);
  if (result == Z_OK) {
    inflated.resize(got);
    // The inflated bytes, read as a plain (8-bit) shape with the same sub-header.
    const ShapeOutcome plain = ReadOutcome("SIMISA@@@@@@@@@@" + inflated);
    if (plain.read || outcome.read) {
      FUZZ_CHECK(SameOutcome(plain, outcome));
    }
  } else if (result == Z_DATA_ERROR) {
    FUZZ_CHECK(!outcome.read);
  }
  return 0;
}
