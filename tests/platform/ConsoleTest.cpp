#include "platform/Console.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#if defined(_WIN32)
#include <cstdlib>
#endif

namespace dravik {
namespace {

#if defined(_WIN32)
TEST(ProgramArguments, ComeFromTheWideCommandLine) {
  // This program's own arguments: CTest passes plain ASCII ones, which argv holds too.
  const std::vector<std::string> expected(__argv + 1, __argv + __argc);
  EXPECT_EQ(ProgramArguments(0, nullptr), expected);
  UseUtf8Console();  // safe with or without a console
}
#else
TEST(ProgramArguments, AreArgvAfterTheProgramName) {
  char name[] = "dravik-cli";
  char first[] = "check";
  char second[] = "\xC3\x84pfel.eng";
  char* argv[] = {name, first, second, nullptr};
  EXPECT_EQ(ProgramArguments(3, argv), (std::vector<std::string>{"check", "\xC3\x84pfel.eng"}));
  EXPECT_TRUE(ProgramArguments(1, argv).empty());
  EXPECT_TRUE(ProgramArguments(0, nullptr).empty());
}
#endif

}  // namespace
}  // namespace dravik
