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

// Plays the system's own sound for the kind (MessageBeep on Windows) and returns true;
// false where the platform has no such sounds, so that the caller sounds its own.
bool SystemMessageBeep(BeepKind kind);

}  // namespace dravik
