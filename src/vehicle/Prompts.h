#pragma once

#include <string>

#include "platform/Beep.h"

namespace dravik {

// How the core reaches the user: each front end implements it (message boxes in the
// window, options and standard error on the command line, scripted answers in tests).
class Prompts {
 public:
  virtual ~Prompts() = default;
  // Every confirmation: sounds the question beep, then asks; true only when the user
  // chose Yes.
  bool AskYesNo(const std::string& message) {
    Beep(BeepKind::Question);
    return Ask(message);
  }
  // Asks without the beep; true only when the user chose Yes.
  virtual bool Ask(const std::string& message) = 0;
  // An error box with the message, already formed by ErrorBoxText.
  virtual void ShowError(const std::string& message) = 0;
  // An error box with the message and, beneath it, its cause in plain words (a read
  // that failed: CauseOf). A front end without room for the cause shows the message.
  virtual void ShowErrorWithCause(const std::string& message, const std::string& cause) {
    (void)cause;
    ShowError(message);
  }
  // A beep of the kind; by default the platform's MessageBeep.
  virtual void Beep(BeepKind kind) { MessageBeep(kind); }
};

// The error box's text: a "." is added when the code of the last character is greater
// than that of "." (so after a letter or a digit, not after ".", "!", ")" or a line
// break).
std::string ErrorBoxText(const std::string& message);

}  // namespace dravik
