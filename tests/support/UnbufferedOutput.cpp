// The test programs write their standard output unbuffered, so that everything a test
// printed before a crash reaches the log, and so that a program that started can always
// be told from one that never did (scripts/wine-run.sh).
#include <cstdio>

namespace dravik::test {
namespace {

[[maybe_unused]] const bool kUnbuffered = [] {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  return true;
}();

}  // namespace
}  // namespace dravik::test
