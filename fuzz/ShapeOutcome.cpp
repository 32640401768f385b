/*
 * Builds a compressed shape file: tag, stated length, filler, then the zlib stream.
 */
#include "ShapeOutcome.h"

#include <cstdint>

#include <zlib.h>

namespace dravik::fuzz {

std::string CompressedFile(std::string_view inner, std::size_t headerLength) {
  uLongf size = compressBound(static_cast<uLong>(inner.size()));
  std::string packed(size, '\0');
  FUZZ_CHECK(compress(reinterpret_cast<Bytef*>(packed.data()), &size,
                      reinterpret_cast<const Bytef*>(inner.data()),
                      static_cast<uLong>(inner.size())) == Z_OK);
  // compress has set size to the real length, below the bound reserved.
  packed.resize(size);
  std::string out = "SIMISA@F";
  // Lowest byte first: 300 becomes 2C 01 00 00.
  for (int i = 0; i < 4; ++i) {
    out += static_cast<char>((static_cast<std::uint32_t>(headerLength) >> (8 * i)) & 0xFF);
  }
  return out + "@@@@" + packed;
}

}  // namespace dravik::fuzz
