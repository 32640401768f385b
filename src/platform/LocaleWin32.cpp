#include "platform/Locale.h"

#if defined(_WIN32)

#include <climits>

#include <windows.h>

namespace dravik {

char SystemDecimalSeparator() {
  // The separator of the user's regional settings, read anew at each call so that a
  // change in the settings counts at once. The fields hold 8-bit text, so only a
  // one-character ASCII separator is taken.
  wchar_t buf[8] = {};
  const int n = ::GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buf, 8);
  if (n == 2 && buf[0] > 0x20 && buf[0] < 0x7F) {
    return static_cast<char>(buf[0]);
  }
  return '.';
}

int CompareTextIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() <= INT_MAX && b.size() <= INT_MAX) {
    const int r =
        ::CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.data(), static_cast<int>(a.size()),
                         b.data(), static_cast<int>(b.size()));
    if (r != 0) {
      return r - CSTR_EQUAL;
    }
  }
  // Only for texts the call refuses: their bytes decide.
  const int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace dravik

#endif  // _WIN32
