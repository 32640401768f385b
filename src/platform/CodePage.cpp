#include "platform/CodePage.h"

#include <array>

namespace dravik {
namespace {

// Windows-1252 bytes 0x80 to 0x9F; the unassigned ones stay C1 controls, as
// MultiByteToWideChar gives them.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char16_t AnsiChar(unsigned char b) {
  if (b >= 0x80 && b <= 0x9F) {
    return kHigh[b - 0x80];
  }
  return b;
}

#if !defined(_WIN32)
bool UnitToAnsi(char16_t u, char& out) {
  if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
    out = static_cast<char>(u);
    return true;
  }
  for (std::size_t i = 0; i < kHigh.size(); ++i) {
    if (kHigh[i] == u) {
      out = static_cast<char>(0x80 + i);
      return true;
    }
  }
  return false;
}
#endif

void PutUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

bool IsHigh(char16_t u) {
  return u >= 0xD800 && u <= 0xDBFF;
}
bool IsLow(char16_t u) {
  return u >= 0xDC00 && u <= 0xDFFF;
}
bool IsCont(unsigned char b) {
  return (b & 0xC0) == 0x80;
}

}  // namespace

// On Windows the system's ANSI code page takes the place of Windows-1252 in these three;
// see CodePageWin32.cpp.
#if !defined(_WIN32)
std::u16string AnsiToUtf16(std::string_view ansi) {
  std::u16string out;
  out.reserve(ansi.size());
  for (char c : ansi) {
    out.push_back(AnsiChar(static_cast<unsigned char>(c)));
  }
  return out;
}

std::string Utf16ToAnsi(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c;
    if (UnitToAnsi(text[i], c)) {
      out.push_back(c);
    } else {
      out.push_back(kAnsiDefaultChar);
      // A surrogate pair is one character: one default character for it.
      if (IsHigh(text[i]) && i + 1 < text.size() && IsLow(text[i + 1])) {
        ++i;
      }
    }
  }
  return out;
}
#endif

std::string Utf16ToWtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    const char16_t u = text[i];
    if (u < 0x80) {
      out.push_back(static_cast<char>(u));
    } else if (IsHigh(u) && i + 1 < n && IsLow(text[i + 1])) {
      const char32_t cp = 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) +
                          (static_cast<char32_t>(text[i + 1]) - 0xDC00);
      PutUtf8(out, cp);
      ++i;
    } else {
      PutUtf8(out, u);  // unpaired surrogates too: three bytes each
    }
  }
  return out;
}

std::u16string Wtf8ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    if (b0 < 0x80) {
      out.push_back(b0);
      ++i;
      continue;
    }
    if (b0 >= 0xC2 && b0 <= 0xDF && i + 1 < n && IsCont(text[i + 1])) {
      out.push_back(static_cast<char16_t>(((b0 & 0x1F) << 6) | (text[i + 1] & 0x3F)));
      i += 2;
      continue;
    }
    if (b0 >= 0xE0 && b0 <= 0xEF && i + 2 < n && IsCont(text[i + 1]) && IsCont(text[i + 2])) {
      const char32_t cp = ((b0 & 0x0F) << 12) | ((text[i + 1] & 0x3F) << 6) | (text[i + 2] & 0x3F);
      if (cp >= 0x800) {
        out.push_back(static_cast<char16_t>(cp));
        i += 3;
        continue;
      }
    }
    if (b0 >= 0xF0 && b0 <= 0xF4 && i + 3 < n && IsCont(text[i + 1]) && IsCont(text[i + 2]) &&
        IsCont(text[i + 3])) {
      const char32_t cp = ((b0 & 0x07) << 18) | ((text[i + 1] & 0x3F) << 12) |
                          ((text[i + 2] & 0x3F) << 6) | (text[i + 3] & 0x3F);
      if (cp >= 0x10000 && cp <= 0x10FFFF) {
        const char32_t v = cp - 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
        i += 4;
        continue;
      }
    }
    out.push_back(AnsiChar(b0));
    ++i;
  }
  return out;
}

#if !defined(_WIN32)
std::string AnsiToUtf8(std::string_view ansi) {
  std::string out;
  out.reserve(ansi.size());
  for (char c : ansi) {
    PutUtf8(out, AnsiChar(static_cast<unsigned char>(c)));
  }
  return out;
}

#endif

}  // namespace dravik
