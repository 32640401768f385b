// The text form of a shape: any bytes after the text header. Reading ends with an extent
// or a cause; the same text as 8-bit, as UTF-16 and compressed reads to the same outcome.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "ShapeOutcome.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace dravik::fuzz;
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  const std::string text = "SIMISA@@@@@@@@@@JINX0s1t______\r\n" + std::string(body);
  const ShapeOutcome narrow = ReadOutcome(text);

  // Every byte as one UTF-16 character: the same characters.
  std::string wide = "\xFF\xFE";
  for (char c : text) {
    wide += c;
    wide += '\0';
  }
  FUZZ_CHECK(SameOutcome(narrow, ReadOutcome(wide)));

  const std::string inner = "JINX0s1t______\r\n" + std::string(body);
  FUZZ_CHECK(SameOutcome(narrow, ReadOutcome(CompressedFile(inner, inner.size()))));
  return 0;
}
