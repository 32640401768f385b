#pragma once

#include <ostream>

namespace dravik::test {

// Prints a table case as its name, so that GoogleTest shows "LowerHeightZero" rather
// than the bytes of the case. Bring it into the namespace of the cases with a
// using-declaration; lookup by argument then finds it there.
template <typename Case>
requires requires(const Case& c) {
  *c.name;
}
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

}  // namespace dravik::test
