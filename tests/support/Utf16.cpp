/*
 * Converts between UTF-8 text, UTF-16 units and the bytes of a little-endian UTF-16 file. Text
 * becomes a file by way of its units, written low byte first behind the byte-order mark;
 * UnitsOfUtf16File and then Utf8Text lead back. Malformed UTF-8 turns into U+FFFD, while a lone
 * surrogate is encoded like any other unit.
 */
#include "support/Utf16.h"

namespace dravik::test {

std::u16string Utf16Units(std::string_view utf8) {
  std::u16string units;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(utf8[k]); };
    const unsigned char b = byte(i);
    // The first byte tells the length; 0 marks a continuation byte (0x80 to 0xBF), which cannot
    // start a character.
    const std::size_t length = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
    bool whole = length != 0 && i + length <= utf8.size();
    for (std::size_t k = 1; whole && k < length; ++k) {
      whole = (byte(i + k) & 0xC0) == 0x80;
    }
    if (!whole) {
      // Only one byte is passed over, so a good character right after a broken one survives: E2 41
      // gives U+FFFD and then "A".
      units.push_back(u'\xFFFD');
      ++i;
      continue;
    }
    // The mask keeps the payload bits of the first byte, 0x0F for length 3. E2 82 AC gives 0x2,
    // then 0x82, then 0x20AC.
    char32_t code = length == 1 ? b : b & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      code = (code << 6) | (byte(i + k) & 0x3F);
    }
    // Beyond 16 bits a surrogate pair is needed: 0x1F600 less 0x10000 is 0xF600, which splits into
    // D83D and DE00.
    if (code >= 0x10000) {
      code -= 0x10000;
      units.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
      units.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
    } else {
      units.push_back(static_cast<char16_t>(code));
    }
    i += length;
  }
  return units;
}

std::string Utf8Text(std::u16string_view units) {
  std::string text;
  for (std::size_t i = 0; i < units.size(); ++i) {
    char32_t code = units[i];
    // A high surrogate joins only with a low one right after it; otherwise it falls through to the
    // three-byte form below.
    if (code >= 0xD800 && code < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] < 0xE000) {
      code = 0x10000 + ((code - 0xD800) << 10) + (units[i + 1] - 0xDC00);
      ++i;
    }
    if (code < 0x80) {
      text.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
      text.push_back(static_cast<char>(0xC0 | (code >> 6)));
      text.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
      text.push_back(static_cast<char>(0xE0 | (code >> 12)));
      text.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      text.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
      text.push_back(static_cast<char>(0xF0 | (code >> 18)));
      text.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
      text.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      text.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
  }
  return text;
}

std::string Utf16LeBytes(std::u16string_view units) {
  std::string bytes;
  bytes.reserve(units.size() * 2);
  for (const char16_t u : units) {
    bytes.push_back(static_cast<char>(u & 0xFF));
    bytes.push_back(static_cast<char>(u >> 8));
  }
  return bytes;
}

std::string Utf16File(std::string_view utf8) {
  return Utf16File(Utf16Units(utf8));
}

std::string Utf16File(std::u16string_view units) {
  return "\xFF\xFE" + Utf16LeBytes(units);
}

std::u16string UnitsOfUtf16File(std::string_view bytes) {
  // Without the mark the result is empty, the same as for a file holding nothing but the mark.
  if (bytes.size() < 2 || bytes[0] != '\xFF' || bytes[1] != '\xFE') {
    return {};
  }
  std::u16string units;
  // An odd last byte is dropped.
  for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
    // The casts to unsigned char keep bytes from 0x80 up from being sign-extended into the other
    // half.
    units.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                          static_cast<unsigned char>(bytes[i + 1]) << 8));
  }
  return units;
}

}  // namespace dravik::test
