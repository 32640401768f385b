#pragma once

#include <optional>
#include <string_view>

namespace dravik {

// The user's decimal separator, looked up at each call: the override when one is set,
// otherwise the numeric locale of the environment (LC_ALL, LC_NUMERIC, LANG); "." when
// the locale gives none. Never depends on the C library's global locale.
char DecimalSeparator();

// Sets (or, with nullopt, removes) an override of the decimal separator, for tests and
// for the command line.
void SetDecimalSeparatorOverride(std::optional<char> separator);

// The locale's case-insensitive comparison: <0, 0 or >0. Letters of Windows-1252 and
// of ASCII compare without regard to case; everything else by its byte value.
int CompareTextIgnoreCase(std::string_view a, std::string_view b);

}  // namespace dravik
