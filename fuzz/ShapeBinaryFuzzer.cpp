// The binary form of a shape: any bytes after the binary header. Reading ends with an
// extent or a cause, and the same blocks compressed read to the same outcome.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "ShapeOutcome.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace dravik::fuzz;
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  const std::string inner = "JINX0s1b______\r\n" + std::string(body);
  const ShapeOutcome plain = ReadOutcome("SIMISA@@@@@@@@@@" + inner);
  FUZZ_CHECK(SameOutcome(plain, ReadOutcome(CompressedFile(inner, inner.size()))));
  return 0;
}
