#pragma once

#include <functional>

namespace dravik {

// The kinds of system beep the program sounds.
enum class BeepKind { Default, Question, Warning, Information };

using BeepHook = std::function<void(BeepKind)>;

// Sounds a beep of the given kind through the installed hook; without a hook, nothing.
void MessageBeep(BeepKind kind);

// Installs the hook that turns beeps into sound (the window) or records them (tests).
// Returns the previous hook.
BeepHook SetBeepHook(BeepHook hook);

}  // namespace dravik
