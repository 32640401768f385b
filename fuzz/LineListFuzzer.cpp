// The line list's load and save on any bytes: a load followed by a save gives back the
// file but for its line breaks, in 8-bit text byte for byte, in UTF-16 code unit for code
// unit (a last odd byte aside).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "text/UnicodeStrings.h"

namespace {

constexpr std::string_view kMark = "\xFF\xFE";
constexpr char16_t kCr = u'\r';
constexpr char16_t kLf = u'\n';

// The text with every line ended by CR LF, as a save writes it: CR LF, a lone LF and a
// lone CR each end a line, and a last line without a break gets one.
template <typename Char>
std::basic_string<Char> WithCrLf(std::basic_string_view<Char> text) {
  std::basic_string<Char> out;
  out.reserve(text.size() + 2);
  bool lineOpen = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const Char c = text[i];
    if (c == Char(kCr) || c == Char(kLf)) {
      if (c == Char(kCr) && i + 1 < text.size() && text[i + 1] == Char(kLf)) {
        ++i;
      }
      out += Char(kCr);
      out += Char(kLf);
      lineOpen = false;
    } else {
      out += c;
      lineOpen = true;
    }
  }
  if (lineOpen) {
    out += Char(kCr);
    out += Char(kLf);
  }
  return out;
}

// Little-endian code units; a last odd byte is dropped.
std::u16string Units(std::string_view bytes) {
  std::u16string units;
  units.reserve(bytes.size() / 2);
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    units += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                   static_cast<unsigned char>(bytes[i + 1]) << 8);
  }
  return units;
}

std::size_t LineBreaks(std::string_view text) {
  std::size_t n = 0;
  for (std::size_t p = 0; (p = text.find("\r\n", p)) != std::string_view::npos; p += 2) {
    ++n;
  }
  return n;
}

bool SameLines(const dravik::TUnicodeStrings& a, const dravik::TUnicodeStrings& b) {
  if (a.Count() != b.Count()) {
    return false;
  }
  for (int i = 0; i < a.Count(); ++i) {
    if (a.Strings(i) != b.Strings(i)) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const bool utf16 = bytes.substr(0, 2) == kMark;

  dravik::TUnicodeStringList list;
  list.LoadFromBytes(bytes);
  FUZZ_CHECK(list.Unicode() == utf16);
  for (int i = 0; i < list.Count(); ++i) {
    FUZZ_CHECK(list.Strings(i).find_first_of("\r\n") == std::string::npos);
  }

  const std::string saved = list.SaveToBytes();
  if (utf16) {
    const std::u16string expected = WithCrLf(std::u16string_view(Units(bytes.substr(2))));
    FUZZ_CHECK(saved.substr(0, 2) == kMark);
    FUZZ_CHECK(Units(std::string_view(saved).substr(2)) == expected);
    FUZZ_CHECK(saved.size() == 2 + 2 * expected.size());
    FUZZ_CHECK(list.GetWideText() == expected);
  } else {
    const std::string expected = WithCrLf(bytes);
    FUZZ_CHECK(saved == expected);
    FUZZ_CHECK(list.Text() == expected);
    FUZZ_CHECK(static_cast<std::size_t>(list.Count()) == LineBreaks(expected));
  }

  // What was saved loads as the same lines and saves as the same bytes.
  dravik::TUnicodeStringList again;
  again.LoadFromBytes(saved);
  FUZZ_CHECK(again.Unicode() == utf16);
  FUZZ_CHECK(SameLines(again, list));
  FUZZ_CHECK(again.SaveToBytes() == saved);

  // The wide text goes back to the same lines in either form.
  dravik::TUnicodeStringList wide;
  wide.SetUnicode(utf16);
  wide.SetWideText(list.GetWideText());
  FUZZ_CHECK(SameLines(wide, list));
  return 0;
}
