#pragma once

#include <cstdio>
#include <cstdlib>

namespace dravik::fuzz {

// Reports a broken invariant and aborts, so that libFuzzer keeps the input as a finding.
[[noreturn]] inline void Broken(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, condition);
  std::abort();
}

}  // namespace dravik::fuzz

// Checks an invariant in every build type (assert would vanish under NDEBUG).
#define FUZZ_CHECK(condition) \
  ((condition) ? static_cast<void>(0) : ::dravik::fuzz::Broken(#condition, __FILE__, __LINE__))
