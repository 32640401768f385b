#include "platform/Locale.h"

#include <atomic>

#if !defined(_WIN32)
#include <langinfo.h>
#include <locale.h>
#endif

namespace dravik {
namespace {
// 0 = no override.
std::atomic<char> gOverride{0};
}  // namespace

char DecimalSeparator() {
  if (const char o = gOverride.load()) {
    return o;
  }
  return SystemDecimalSeparator();
}

void SetDecimalSeparatorOverride(std::optional<char> separator) {
  gOverride.store(separator.value_or('\0'));
}

// The Windows forms of the two below are in LocaleWin32.cpp.
#if !defined(_WIN32)

namespace {
unsigned char Fold(unsigned char c) {
  if (c >= 'a' && c <= 'z') {
    return static_cast<unsigned char>(c - 'a' + 'A');
  }
  // Windows-1252 lower-case letters: a grave .. thorn (except the division sign),
  // and the three in the 0x80 row.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) {
    return static_cast<unsigned char>(c - 0x20);
  }
  if (c == 0x9A || c == 0x9C || c == 0x9E) {
    return static_cast<unsigned char>(c - 0x10);
  }
  if (c == 0xFF) {
    return 0x9F;
  }
  return c;
}
}  // namespace

char SystemDecimalSeparator() {
  // A locale object of our own, from the environment: the global C locale (which Qt
  // changes at start) plays no part.
  locale_t loc = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
  if (loc == static_cast<locale_t>(0)) {
    return '.';
  }
  const char* radix = nl_langinfo_l(RADIXCHAR, loc);
  char result = (radix != nullptr && radix[0] != '\0' && radix[1] == '\0') ? radix[0] : '.';
  freelocale(loc);
  return result;
}

int CompareTextIgnoreCase(std::string_view a, std::string_view b) {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char x = Fold(static_cast<unsigned char>(a[i]));
    const unsigned char y = Fold(static_cast<unsigned char>(b[i]));
    if (x != y) {
      return x < y ? -1 : 1;
    }
  }
  if (a.size() == b.size()) {
    return 0;
  }
  return a.size() < b.size() ? -1 : 1;
}

#endif  // !_WIN32

}  // namespace dravik
