#include "platform/Beep.h"

#include <gtest/gtest.h>

#include <vector>

namespace dravik {
namespace {

TEST(Beep, GoesToTheInstalledHook) {
  std::vector<BeepKind> heard;
  const BeepHook previous = SetBeepHook([&](BeepKind k) { heard.push_back(k); });
  MessageBeep(BeepKind::Question);
  MessageBeep(BeepKind::Warning);
  MessageBeep(BeepKind::Information);
  MessageBeep(BeepKind::Default);
  const std::vector<BeepKind> expected = {BeepKind::Question, BeepKind::Warning,
                                          BeepKind::Information, BeepKind::Default};
  EXPECT_EQ(heard, expected);
  SetBeepHook(previous);
}

TEST(Beep, SettingAHookReturnsThePreviousOne) {
  int first = 0;
  SetBeepHook([&](BeepKind) { ++first; });
  BeepHook old = SetBeepHook(nullptr);
  MessageBeep(BeepKind::Default);  // no hook: nothing
  EXPECT_EQ(first, 0);
  ASSERT_TRUE(old);
  old(BeepKind::Default);
  EXPECT_EQ(first, 1);
}

TEST(Beep, SystemSoundsExistOnlyOnWindows) {
#if defined(_WIN32)
  EXPECT_TRUE(SystemMessageBeep(BeepKind::Question));
#else
  EXPECT_FALSE(SystemMessageBeep(BeepKind::Question));
#endif
}

}  // namespace
}  // namespace dravik
