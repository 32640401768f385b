/*
 * Passes each beep to one replaceable, program-wide hook, and stays silent while none is
 * installed.
 */
#include "platform/Beep.h"

#include <utility>

namespace dravik {
namespace {
// Built on first use, so start-up order does not matter.
BeepHook& Hook() {
  static BeepHook hook;
  return hook;
}
}  // namespace

void MessageBeep(BeepKind kind) {
  if (Hook()) {
    Hook()(kind);
  }
}

BeepHook SetBeepHook(BeepHook hook) {
  return std::exchange(Hook(), std::move(hook));
}

// Windows: BeepWin32.cpp.
#if !defined(_WIN32)
bool SystemMessageBeep(BeepKind) {
  return false;
}
#endif

}  // namespace dravik
