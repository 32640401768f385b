#pragma once

#include <optional>
#include <string_view>

namespace dravik {

// The user's decimal separator, looked up at each call: the override when one is set,
// otherwise SystemDecimalSeparator(). Never depends on the C library's global locale.
char DecimalSeparator();

// The separator of the user's locale, without the override: on Windows the regional
// settings (LOCALE_SDECIMAL), elsewhere the numeric locale of the environment (LC_ALL,
// LC_NUMERIC, LANG); "." when it gives no one-character separator.
char SystemDecimalSeparator();

// Sets (or, with nullopt, removes) an override of the decimal separator, for tests and
// for the command line.
void SetDecimalSeparatorOverride(std::optional<char> separator);

// The locale's case-insensitive comparison: <0, 0 or >0. On Windows CompareStringA with
// the user's default locale and NORM_IGNORECASE; elsewhere letters of Windows-1252 and
// of ASCII compare without regard to case and everything else by its byte value.
int CompareTextIgnoreCase(std::string_view a, std::string_view b);

}  // namespace dravik
