#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace dravik {

// A text that is not a number: "'%s' is not a valid floating point value".
class ConversionError : public std::runtime_error {
 public:
  explicit ConversionError(const std::string& message) : std::runtime_error(message) {}
};

// Extended precision where the compiler has it (80-bit on x86 with GCC and Clang).
using Extended = long double;

// Text to number with the user's decimal separator: blanks, an optional sign, digits,
// optionally the separator and digits, optionally E or e with an optional sign and
// digits, blanks. Throws ConversionError on anything else, and when the number is too
// large for Extended.
Extended TextToNumber(std::string_view text);

// The decimal separator of the numbers in MSTS files, whatever the user's locale: the
// simulator and Open Rails read nothing else.
inline constexpr char kFileSeparator = '.';

// A number of a file: TextToNumber's grammar with kFileSeparator.
Extended FileTextToNumber(std::string_view text);

// A field's text as it goes into a file: the user's decimal separator, where it stands
// as one, becomes kFileSeparator; every other character stays as it is.
std::string FieldTextToFileText(std::string_view text);

// Number to text: "0" for zero; else 15 significant digits without trailing zeros, in
// fixed notation for magnitudes from 0.0001 up to 10^15 and in scientific notation
// ("5E-5", "1.5E20") otherwise, with the user's decimal separator.
std::string NumberToText(Extended value);

}  // namespace dravik
