#include "platform/Locale.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#if !defined(_WIN32)
#include <locale.h>
#endif

namespace dravik {
namespace {

// Puts the override back when a test ends, whatever it did.
class DecimalSeparatorTest : public ::testing::Test {
 protected:
  void TearDown() override { SetDecimalSeparatorOverride(std::nullopt); }
};

TEST_F(DecimalSeparatorTest, OverrideWinsAndCanBeRemoved) {
  SetDecimalSeparatorOverride(',');
  EXPECT_EQ(DecimalSeparator(), ',');
  SetDecimalSeparatorOverride('.');
  EXPECT_EQ(DecimalSeparator(), '.');
  SetDecimalSeparatorOverride(std::nullopt);
  EXPECT_EQ(DecimalSeparator(), SystemDecimalSeparator());
}

TEST_F(DecimalSeparatorTest, SystemSeparatorIsOnePrintableCharacter) {
  const char c = SystemDecimalSeparator();
  EXPECT_GT(c, ' ');
  EXPECT_LT(c, '\x7F');
  EXPECT_FALSE(c >= '0' && c <= '9');
}

#if !defined(_WIN32)
TEST_F(DecimalSeparatorTest, FollowsTheEnvironmentAtEachCall) {
  const char* old = std::getenv("LC_ALL");
  const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
  setenv("LC_ALL", "C", 1);
  EXPECT_EQ(SystemDecimalSeparator(), '.');
  bool comma = false;
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"}) {
    setenv("LC_ALL", name, 1);
    if (locale_t loc = newlocale(LC_NUMERIC_MASK, name, static_cast<locale_t>(0))) {
      freelocale(loc);
      EXPECT_EQ(SystemDecimalSeparator(), ',') << name;
      comma = true;
      break;
    }
  }
  if (saved) {
    setenv("LC_ALL", saved->c_str(), 1);
  } else {
    unsetenv("LC_ALL");
  }
  if (!comma) {
    GTEST_SKIP() << "no locale with a decimal comma is installed";
  }
}
#endif

TEST(CompareTextIgnoreCase, OrdersWithoutRegardToCase) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  };
  const Case cases[] = {
      {"Size", "SIZE", 0},   {"wagonshape", "WagonShape", 0},
      {"", "", 0},           {"a", "", 1},
      {"a", "b", -1},        {"B", "a", 1},
      {"abc", "ABD", -1},    {"ESD_Bounding_Box", "esd_bounding_box", 0},
      {"Size", "Sizes", -1}, {"\xC4rger", "\xE4RGER", 0},  // Windows-1252 A and a with diaeresis
  };
  const auto sign = [](int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); };
  for (const Case& c : cases) {
    EXPECT_EQ(sign(CompareTextIgnoreCase(c.a, c.b)), c.sign) << c.a << " / " << c.b;
    EXPECT_EQ(sign(CompareTextIgnoreCase(c.b, c.a)), -c.sign) << c.b << " / " << c.a;
  }
}

TEST(CompareTextIgnoreCase, TakesTheWholeLengthOfTheViews) {
  const std::string a("ab\0c", 4);
  const std::string b("ab\0d", 4);
  EXPECT_LT(CompareTextIgnoreCase(a, b), 0);
  EXPECT_EQ(CompareTextIgnoreCase(std::string_view("abX", 2), "AB"), 0);
}

}  // namespace
}  // namespace dravik
