#include "vehicle/Numbers.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <system_error>

#include "platform/Locale.h"

namespace dravik {
namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

[[noreturn]] void Refuse(std::string_view text) {
  throw ConversionError("'" + std::string(text) + "' is not a valid floating point value");
}

// Beyond these decimal magnitudes the result is surely outside the range of Extended;
// checking them first keeps the exponent arithmetic small.
constexpr std::int64_t kMagnitudeLimit = 6000;
// An exponent this large already passes the limit above; more digits add nothing.
constexpr std::int64_t kExponentCap = 1000000000;

// The grammar of TextToNumber with the given separator.
Extended ParseNumber(std::string_view text, char separator) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && text[i] == ' ') {
    ++i;
  }
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  const std::size_t intStart = i;
  while (i < n && IsDigit(text[i])) {
    ++i;
  }
  const std::string_view intDigits = text.substr(intStart, i - intStart);
  std::string_view fracDigits;
  bool hasSeparator = false;
  if (i < n && text[i] == separator) {
    hasSeparator = true;
    ++i;
    const std::size_t fracStart = i;
    while (i < n && IsDigit(text[i])) {
      ++i;
    }
    fracDigits = text.substr(fracStart, i - fracStart);
  }
  if (intDigits.empty() && fracDigits.empty() && !hasSeparator) {
    Refuse(text);
  }
  std::int64_t exponent = 0;
  if (i < n && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    bool negativeExponent = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
      negativeExponent = text[i] == '-';
      ++i;
    }
    // An exponent without digits counts as 0 ("1E" is 1).
    while (i < n && IsDigit(text[i])) {
      if (exponent < kExponentCap) {
        exponent = exponent * 10 + (text[i] - '0');
      }
      ++i;
    }
    if (negativeExponent) {
      exponent = -exponent;
    }
  }
  while (i < n && text[i] == ' ') {
    ++i;
  }
  if (i != n) {
    Refuse(text);
  }

  // The significant digits without leading or trailing zeros, and the power of ten that
  // scales them to the value.
  std::string digits;
  digits.reserve(intDigits.size() + fracDigits.size());
  digits.append(intDigits);
  digits.append(fracDigits);
  std::int64_t scale = exponent - static_cast<std::int64_t>(fracDigits.size());
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) {
    return negative ? -0.0L : 0.0L;
  }
  const std::size_t last = digits.find_last_not_of('0');
  scale += static_cast<std::int64_t>(digits.size() - 1 - last);
  digits = digits.substr(first, last - first + 1);

  // The value lies in [10^(magnitude-1), 10^magnitude).
  const std::int64_t magnitude = static_cast<std::int64_t>(digits.size()) + scale;
  if (magnitude > kMagnitudeLimit) {
    Refuse(text);
  }
  if (magnitude < -kMagnitudeLimit) {
    return negative ? -0.0L : 0.0L;
  }

  // from_chars rounds correctly and ignores the global locale.
  std::string normal = digits;
  normal += 'e';
  normal += std::to_string(scale);
  Extended value = 0;
#if defined(__MINGW32__)
  // MinGW's from_chars for long double rounds to double precision; its strtold keeps the
  // whole precision, and `normal` has no decimal point for the C locale to read.
  errno = 0;
  char* end = nullptr;
  value = std::strtold(normal.c_str(), &end);
  const bool outOfRange = errno == ERANGE;
  const bool complete = end == normal.data() + normal.size();
#else
  const auto result = std::from_chars(normal.data(), normal.data() + normal.size(), value,
                                      std::chars_format::general);
  const bool outOfRange = result.ec == std::errc::result_out_of_range;
  const bool complete = result.ec == std::errc() && result.ptr == normal.data() + normal.size();
#endif
  if (outOfRange) {
    // Too large is a failure. Below the smallest normal number from_chars gives up, as
    // the result is inexact; strtold rounds it correctly to a subnormal, or to 0 when it
    // is too small even for those. `normal` has no decimal point for the C locale to
    // read.
    if (magnitude > 0) {
      Refuse(text);
    }
    value = std::strtold(normal.c_str(), nullptr);
  } else if (!complete) {
    Refuse(text);
  }
  return negative ? -value : value;
}

}  // namespace

Extended TextToNumber(std::string_view text) {
  // The separator is looked up at every call: the user may change it while we run.
  return ParseNumber(text, DecimalSeparator());
}

Extended FileTextToNumber(std::string_view text) {
  return ParseNumber(text, kFileSeparator);
}

std::string FieldTextToFileText(std::string_view text) {
  std::string result(text);
  const char separator = DecimalSeparator();
  // The separator stands after the blanks, the sign and the digits, as TextToNumber
  // reads it; no other character is touched.
  std::size_t i = 0;
  while (i < result.size() && result[i] == ' ') {
    ++i;
  }
  if (i < result.size() && (result[i] == '+' || result[i] == '-')) {
    ++i;
  }
  while (i < result.size() && IsDigit(result[i])) {
    ++i;
  }
  if (i < result.size() && result[i] == separator) {
    result[i] = kFileSeparator;
  }
  return result;
}

std::string NumberToText(Extended value) {
  if (value == 0) {
    return "0";
  }
  if (std::isnan(value)) {
    return "NAN";
  }
  if (std::isinf(value)) {
    return value < 0 ? "-INF" : "INF";
  }
  // d.dddddddddddddde[+-]x: 15 significant digits, correctly rounded.
  char buf[64];
  const auto result =
      std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 14);
  const std::string_view sci(buf, static_cast<std::size_t>(result.ptr - buf));
  const std::size_t ePos = sci.find('e');
  std::string digits;
  digits += sci[0];
  digits.append(sci.substr(2, ePos - 2));
  int exponent = 0;
  std::from_chars(sci.data() + ePos + 1 + (sci[ePos + 1] == '+' ? 1 : 0), sci.data() + sci.size(),
                  exponent);
  // The value is 0.d1...dn times 10^e.
  const int e = exponent + 1;
  while (digits.size() > 1 && digits.back() == '0') {
    digits.pop_back();
  }
  const int count = static_cast<int>(digits.size());
  const char separator = DecimalSeparator();

  std::string text;
  if (value < 0) {
    text += '-';
  }
  if (e >= -3 && e <= 15) {
    if (e <= 0) {
      text += '0';
      text += separator;
      text.append(static_cast<std::size_t>(-e), '0');
      text += digits;
    } else if (count <= e) {
      text += digits;
      text.append(static_cast<std::size_t>(e - count), '0');
    } else {
      text.append(digits, 0, static_cast<std::size_t>(e));
      text += separator;
      text.append(digits, static_cast<std::size_t>(e));
    }
  } else {
    text += digits[0];
    if (count > 1) {
      text += separator;
      text.append(digits, 1);
    }
    text += 'E';
    text += std::to_string(e - 1);
  }
  return text;
}

}  // namespace dravik
