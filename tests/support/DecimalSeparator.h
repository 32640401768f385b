#pragma once

#include <optional>

#include "platform/Locale.h"

namespace dravik::test {

// Numbers are read and written with the given decimal separator while this lives,
// whatever the machine's locale says (std::nullopt: the locale's, until the test sets
// one); the locale's own separator is back when it goes, however the test ended.
class DecimalSeparatorScope {
 public:
  explicit DecimalSeparatorScope(std::optional<char> separator = '.') {
    SetDecimalSeparatorOverride(separator);
  }
  ~DecimalSeparatorScope() { SetDecimalSeparatorOverride(std::nullopt); }
  DecimalSeparatorScope(const DecimalSeparatorScope&) = delete;
  DecimalSeparatorScope& operator=(const DecimalSeparatorScope&) = delete;
};

}  // namespace dravik::test
