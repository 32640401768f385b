#include "platform/CodePage.h"

#include <array>
#include <cstdint>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
#endif

bool IsHigh(char16_t u) {
  return u >= 0xD800 && u <= 0xDBFF;
}
bool IsLow(char16_t u) {
  return u >= 0xDC00 && u <= 0xDFFF;
}
bool IsCont(unsigned char b) {
  return (b & 0xC0) == 0x80;
}

char16_t HighOf(char32_t cp) {
  return static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
}
char16_t LowOf(char32_t cp) {
  return static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
}

// The code point of a UTF-16 pair, or the unit itself when it is not the start of one.
template <class Unit>
char32_t NextUtf16(std::size_t n, Unit unit, std::size_t& i) {
  const char16_t u = unit(i++);
  if (IsHigh(u) && i < n) {
    const char16_t v = unit(i);
    if (IsLow(v)) {
      ++i;
      return 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) +
             (static_cast<char32_t>(v) - 0xDC00);
    }
  }
  return u;  // unpaired surrogates stand for themselves
}

// Code units from a UTF-16 string.
struct WideUnits {
  const char16_t* p;
  char16_t operator()(std::size_t k) const { return p[k]; }
  // Eight units below 0x80 written as their bytes; false, writing nothing, otherwise.
  bool Ascii8(std::size_t k, char* out) const {
    char16_t any = 0;
    for (int j = 0; j < 8; ++j) {
      any |= p[k + j];
    }
    if (any >= 0x80) {
      return false;
    }
    for (int j = 0; j < 8; ++j) {
      out[j] = static_cast<char>(p[k + j]);
    }
    return true;
  }
};

// Code units from UTF-16 little-endian bytes.
struct LeUnits {
  const char* p;
  char16_t operator()(std::size_t k) const {
    return static_cast<char16_t>(static_cast<unsigned char>(p[2 * k]) |
                                 (static_cast<unsigned char>(p[2 * k + 1]) << 8));
  }
  // Eight units below 0x80: every high byte 0, no low byte with its top bit set. The
  // mask is laid out as bytes, so the host's byte order does not matter to the test; on a
  // little-endian host the low bytes are gathered in the words themselves.
  bool Ascii8(std::size_t k, char* out) const {
#if defined(__SSE2__)
    // Where the processor has SSE2: the test and the packing in one register.
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 2 * k));
    const __m128i above = _mm_and_si128(v, _mm_set1_epi16(static_cast<short>(0xFF80)));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(above, _mm_setzero_si128())) != 0xFFFF) {
      return false;
    }
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(v, v));
    return true;
#else
    static constexpr unsigned char kMaskBytes[8] = {0x80, 0xFF, 0x80, 0xFF, 0x80, 0xFF, 0x80, 0xFF};
    std::uint64_t a;
    std::uint64_t b;
    std::uint64_t mask;
    std::memcpy(&a, p + 2 * k, 8);
    std::memcpy(&b, p + 2 * k + 8, 8);
    std::memcpy(&mask, kMaskBytes, 8);
    if (((a | b) & mask) != 0) {
      return false;
    }
    if constexpr (std::endian::native == std::endian::little) {
      a = (a | (a >> 8)) & 0x0000FFFF0000FFFFull;
      b = (b | (b >> 8)) & 0x0000FFFF0000FFFFull;
      const std::uint64_t eight = ((a | (a >> 16)) & 0xFFFFFFFFull) | ((b | (b >> 16)) << 32);
      std::memcpy(out, &eight, 8);
    } else {
      for (int j = 0; j < 8; ++j) {
        out[j] = p[2 * (k + j)];
      }
    }
    return true;
#endif
  }
};

// Appends n code units as WTF-8, in one pass into room for the longest result (three
// bytes a unit), cut to size at the end. ASCII, nearly all of a vehicle file, goes eight
// units at a time.
template <class Units>
void AppendWtf8(std::size_t n, Units unit, std::string& out) {
  const std::size_t start = out.size();
  out.resize(start + 3 * n);
  char* p = out.data() + start;
  for (std::size_t i = 0; i < n;) {
    if (i + 8 <= n && unit.Ascii8(i, p)) {
      p += 8;
      i += 8;
      continue;
    }
    if (const char16_t u = unit(i); u < 0x80) {
      *p++ = static_cast<char>(u);
      ++i;
      continue;
    }
    const char32_t cp = NextUtf16(n, unit, i);
    if (cp < 0x800) {
      *p++ = static_cast<char>(0xC0 | (cp >> 6));
      *p++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      *p++ = static_cast<char>(0xE0 | (cp >> 12));
      *p++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      *p++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      *p++ = static_cast<char>(0xF0 | (cp >> 18));
      *p++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      *p++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      *p++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  out.resize(static_cast<std::size_t>(p - out.data()));
}

// Reads one WTF-8 sequence at text[i] and moves i past it. A byte that starts no valid
// sequence (overlong forms included) is one Windows-1252 character.
char32_t NextWtf8(std::string_view text, std::size_t& i) {
  char32_t cp = 0;
  if (const std::size_t length = Wtf8SequenceAt(text, i, cp); length != 0) {
    i += length;
    return cp;
  }
  return AnsiChar(static_cast<unsigned char>(text[i++]));
}

}  // namespace

std::size_t Wtf8SequenceAt(std::string_view text, std::size_t i, char32_t& cp) {
  const std::size_t n = text.size();
  const auto b0 = static_cast<unsigned char>(text[i]);
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  }
  auto cont = [&](std::size_t k) {
    return i + k < n && IsCont(static_cast<unsigned char>(text[i + k]));
  };
  auto bits = [&](std::size_t k) -> char32_t {
    return static_cast<unsigned char>(text[i + k]) & 0x3F;
  };
  if (b0 >= 0xC2 && b0 <= 0xDF && cont(1)) {
    cp = ((b0 & 0x1F) << 6) | bits(1);
    return 2;
  }
  if (b0 >= 0xE0 && b0 <= 0xEF && cont(1) && cont(2)) {
    cp = ((b0 & 0x0F) << 12) | (bits(1) << 6) | bits(2);
    return cp >= 0x800 ? 3 : 0;
  }
  if (b0 >= 0xF0 && b0 <= 0xF4 && cont(1) && cont(2) && cont(3)) {
    cp = ((b0 & 0x07) << 18) | (bits(1) << 12) | (bits(2) << 6) | bits(3);
    return cp >= 0x10000 && cp <= 0x10FFFF ? 4 : 0;
  }
  return 0;
}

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
  AppendWtf8(text.size(), WideUnits{text.data()}, out);
  return out;
}

std::u16string Wtf8ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const char32_t cp = NextWtf8(text, i);
    if (cp >= 0x10000) {
      out.push_back(HighOf(cp));
      out.push_back(LowOf(cp));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

void AppendUtf16LeAsWtf8(std::string_view bytes, std::string& out) {
  AppendWtf8(bytes.size() / 2, LeUnits{bytes.data()}, out);
}

void AppendWtf8AsUtf16Le(std::string_view text, std::string& out) {
  // Every byte yields at most one code unit (a four-byte sequence yields two).
  const std::size_t start = out.size();
  out.resize(start + 2 * text.size());
  char* p = out.data() + start;
  auto put = [&p](char16_t u) {
    *p++ = static_cast<char>(u & 0xFF);
    *p++ = static_cast<char>(u >> 8);
  };
  std::size_t i = 0;
  while (i < text.size()) {
    if (i + 8 <= text.size()) {
      std::uint64_t word;
      std::memcpy(&word, text.data() + i, 8);
      if ((word & 0x8080808080808080ull) == 0) {
        for (int j = 0; j < 8; ++j) {
          *p++ = text[i++];
          *p++ = '\0';
        }
        continue;
      }
    }
    if (const auto b = static_cast<unsigned char>(text[i]); b < 0x80) {
      *p++ = static_cast<char>(b);
      *p++ = '\0';
      ++i;
      continue;
    }
    const char32_t cp = NextWtf8(text, i);
    if (cp >= 0x10000) {
      put(HighOf(cp));
      put(LowOf(cp));
    } else {
      put(static_cast<char16_t>(cp));
    }
  }
  out.resize(static_cast<std::size_t>(p - out.data()));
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
