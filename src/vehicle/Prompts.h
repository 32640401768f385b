#pragma once

#include <string>

namespace dravik {

// How the core reaches the user: each front end implements it (message boxes in the
// window, options and standard error on the command line, scripted answers in tests).
class Prompts {
 public:
  virtual ~Prompts() = default;
  // A confirmation; true only when the user chose Yes.
  virtual bool AskYesNo(const std::string& message) = 0;
  // An error box with the message, already formed by ErrorBoxText.
  virtual void ShowError(const std::string& message) = 0;
};

// The error box's text: a "." is added when the code of the last character is greater
// than that of "." (so after a letter or a digit, not after ".", "!", ")" or a line
// break).
std::string ErrorBoxText(const std::string& message);

// Sounds the question beep, then asks.
bool AskYesNo(Prompts& prompts, const std::string& message);

}  // namespace dravik
