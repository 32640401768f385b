#pragma once

#include <deque>
#include <string>
#include <vector>

#include "vehicle/Prompts.h"

namespace dravik::test {

// Prompts with scripted answers that records every call. A question with no answer left
// is answered No, kept in `unexpected` and reported through ReportUnexpectedQuestion.
class ScriptedPrompts : public Prompts {
 public:
  bool Ask(const std::string& message) override;
  void ShowError(const std::string& message) override;
  // Records the cause, then the error as ShowError does.
  void ShowErrorWithCause(const std::string& message, const std::string& cause) override;

  std::deque<bool> answers;
  std::vector<std::string> questions;
  std::vector<std::string> errors;
  std::vector<std::string> causes;  // of the errors shown with one
  std::vector<std::string> unexpected;
};

// Each kind of test program has its own: the GoogleTest programs fail the running test
// (support/GTestReports.cpp); the widget tests check `unexpected` in their cleanup
// (ui/UiTestSupport.cpp).
void ReportUnexpectedQuestion(const std::string& message);

}  // namespace dravik::test
