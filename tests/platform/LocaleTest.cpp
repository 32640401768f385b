#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#if !defined(_WIN32)
#include <locale.h>
#endif

#include "platform/Locale.h"
#include "support/TempFolder.h"
#include "support/PrintName.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace dravik {
namespace {

using ::dravik::test::PrintTo;

// The environment's numeric locale is the POSIX source of the separator; on Windows the
// regional settings are, and PathRulesWin32Test checks them.
#if !defined(_WIN32)
bool LocaleExists(const char* name) {
  locale_t loc = newlocale(LC_NUMERIC_MASK, name, static_cast<locale_t>(0));
  if (loc == static_cast<locale_t>(0)) {
    return false;
  }
  freelocale(loc);
  return true;
}

// Sets an environment variable for one test and puts the old value back after it.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) {
      old_ = old;
    }
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// glibc's newlocale leaks its parsed copy of LOCPATH on every call while LOCPATH is set;
// that leak is the C library's, not ours, so the leak check pauses meanwhile.
class LeakCheckPause {
 public:
  LeakCheckPause() {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_disable();
#endif
  }
  ~LeakCheckPause() {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif
  }
  LeakCheckPause(const LeakCheckPause&) = delete;
  LeakCheckPause& operator=(const LeakCheckPause&) = delete;
};

class DecimalSeparatorTest : public testing::Test {
 protected:
  void TearDown() override { SetDecimalSeparatorOverride(std::nullopt); }

  // A locale whose separator is ",": de_DE.UTF-8 when installed, else built into the
  // test's folder where the locale sources are at hand; skips when neither works.
  void RequireGermanLocale() {
    if (LocaleExists(kGerman)) {
      return;
    }
    const std::filesystem::path sources = "/usr/share/i18n/locales/de_DE";
    std::error_code ec;
    if (std::filesystem::exists(sources, ec) &&
        std::system("command -v localedef >/dev/null") == 0) {
      const std::string command =
          "localedef -i de_DE -f UTF-8 '" + folder_.Path(kGerman) + "' >/dev/null 2>&1";
      if (std::system(command.c_str()) == 0) {
        pause_.emplace();
        locpath_.emplace("LOCPATH", folder_.Folder());
        if (LocaleExists(kGerman)) {
          return;
        }
      }
    }
    GTEST_SKIP() << kGerman << " is not available";
  }

  static constexpr const char* kGerman = "de_DE.UTF-8";

 private:
  test::TempFolder folder_;
  std::optional<LeakCheckPause> pause_;
  std::optional<ScopedEnv> locpath_;
};

TEST_F(DecimalSeparatorTest, OverrideWinsAndCanBeRemoved) {
  ScopedEnv all("LC_ALL", "C");
  SetDecimalSeparatorOverride(',');
  EXPECT_EQ(DecimalSeparator(), ',');
  SetDecimalSeparatorOverride('.');
  EXPECT_EQ(DecimalSeparator(), '.');
  SetDecimalSeparatorOverride(std::nullopt);
  EXPECT_EQ(DecimalSeparator(), '.');
}

TEST_F(DecimalSeparatorTest, CLocaleGivesPoint) {
  ScopedEnv all("LC_ALL", "C");
  EXPECT_EQ(DecimalSeparator(), '.');
}

TEST_F(DecimalSeparatorTest, UnknownLocaleGivesPoint) {
  ScopedEnv all("LC_ALL", "xx_NOWHERE.UTF-8");
  EXPECT_EQ(DecimalSeparator(), '.');
}

TEST_F(DecimalSeparatorTest, EnvironmentIsLookedUpAtEachCall) {
  RequireGermanLocale();
  {
    ScopedEnv all("LC_ALL", kGerman);
    EXPECT_EQ(DecimalSeparator(), ',');
  }
  ScopedEnv all("LC_ALL", "C");
  EXPECT_EQ(DecimalSeparator(), '.');
}

TEST_F(DecimalSeparatorTest, NumericCategoryCountsWhenLcAllIsUnset) {
  RequireGermanLocale();
  const char* all = std::getenv("LC_ALL");
  const std::optional<std::string> savedAll = all ? std::optional<std::string>(all) : std::nullopt;
  ::unsetenv("LC_ALL");
  {
    ScopedEnv numeric("LC_NUMERIC", kGerman);
    EXPECT_EQ(DecimalSeparator(), ',');
  }
  if (savedAll) {
    ::setenv("LC_ALL", savedAll->c_str(), 1);
  }
}

TEST_F(DecimalSeparatorTest, GlobalCLocaleHasNoSay) {
  RequireGermanLocale();
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  {
    // The program's global locale is German, the user's environment is not.
    ScopedEnv all("LC_ALL", "C");
    ASSERT_NE(std::setlocale(LC_ALL, kGerman), nullptr);
    EXPECT_EQ(DecimalSeparator(), '.');
  }
  {
    // And the other way round.
    ScopedEnv all("LC_ALL", kGerman);
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(DecimalSeparator(), ',');
  }
  std::setlocale(LC_ALL, saved.c_str());
}

#endif  // !_WIN32

// --- case-insensitive comparison ---

struct CompareCase {
  const char* name;
  std::string a;
  std::string b;
  int sign;
};

class CompareIgnoreCase : public testing::TestWithParam<CompareCase> {};

TEST_P(CompareIgnoreCase, GivesTheOrderBothWays) {
  const CompareCase& c = GetParam();
  auto sign = [](int v) { return (v > 0) - (v < 0); };
  EXPECT_EQ(sign(CompareTextIgnoreCase(c.a, c.b)), c.sign);
  EXPECT_EQ(sign(CompareTextIgnoreCase(c.b, c.a)), -c.sign);
}

const CompareCase kCompareCases[] = {
    {"AsciiCase", "Size", "SIZE", 0},
    {"Empty", "", "", 0},
    {"EmptyFirst", "", "a", -1},
    {"PrefixFirst", "ab", "ABC", -1},
    {"LetterOrder", "a", "B", -1},
    {"LatinOneLetters", "caf\xE9", "CAF\xC9", 0},
    {"HighRowLetters", "\x9A\x9C\x9E", "\x8A\x8C\x8E", 0},
    {"YDiaeresis", "\xFF", "\x9F", 0},
    {"DivisionIsNotMultiplication", "\xF7", "\xD7", 1},
    {"NonLettersByByte", "[", "_", -1},
#if !defined(_WIN32)
    // Windows' own comparison takes the sharp s for "ss".
    {"SharpSStandsAlone", "\xDF", "ss", 1},
#endif
};

INSTANTIATE_TEST_SUITE_P(Locale, CompareIgnoreCase, testing::ValuesIn(kCompareCases),
                         [](const testing::TestParamInfo<CompareCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace dravik
