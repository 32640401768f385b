/*
 * Checks that beeps go to the installed hook and that SetBeepHook hands back the one it replaces.
 * The hook is shared state, so each test puts the earlier one back at its end.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/Beep.h"

namespace dravik {
namespace {

TEST(Beep, HookHearsEveryKindInOrder) {
  std::vector<BeepKind> heard;
  const BeepHook previous = SetBeepHook([&](BeepKind kind) { heard.push_back(kind); });
  MessageBeep(BeepKind::Question);
  MessageBeep(BeepKind::Default);
  MessageBeep(BeepKind::Warning);
  MessageBeep(BeepKind::Information);
  // The hook refers to a local vector and must not outlive this test.
  SetBeepHook(previous);
  EXPECT_EQ(heard, (std::vector<BeepKind>{BeepKind::Question, BeepKind::Default, BeepKind::Warning,
                                          BeepKind::Information}));
}

TEST(Beep, SetHookReturnsThePreviousOneAndWithoutHookNothingIsCalled) {
  int first = 0;
  int second = 0;
  const BeepHook original = SetBeepHook([&](BeepKind) { ++first; });
  BeepHook previous = SetBeepHook([&](BeepKind) { ++second; });
  ASSERT_TRUE(previous);
  previous(BeepKind::Default);  // the first hook came back
  EXPECT_EQ(first, 1);
  SetBeepHook(nullptr);
  MessageBeep(BeepKind::Warning);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  SetBeepHook(original);
}

}  // namespace
}  // namespace dravik
