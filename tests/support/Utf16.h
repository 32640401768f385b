#pragma once

#include <string>
#include <string_view>

namespace dravik::test {

// UTF-16 for fixtures and for reading back what was saved, written here rather than taken
// from the code under test, so that a fault in its conversions cannot hide in both the
// fixture and the result. UTF-8 may carry unpaired surrogates in their three-byte form
// (WTF-8), as the program's own text does.

// The code units of UTF-8 text; a byte that begins no sequence becomes U+FFFD.
std::u16string Utf16Units(std::string_view utf8);
// The UTF-8 text of code units; an unpaired surrogate as its three bytes.
std::string Utf8Text(std::u16string_view units);

// Code units as little-endian bytes, without a byte-order mark.
std::string Utf16LeBytes(std::u16string_view units);
// A UTF-16 LE file with its byte-order mark, from UTF-8 text or from code units.
std::string Utf16File(std::string_view utf8);
std::string Utf16File(std::u16string_view units);
// The code units of little-endian bytes after their byte-order mark; "" when the bytes
// do not start with one. A last odd byte is left out.
std::u16string UnitsOfUtf16File(std::string_view bytes);

}  // namespace dravik::test
