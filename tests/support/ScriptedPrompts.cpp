/*
 * Plays back queued answers in order and logs the calls, so that a test can check afterwards what
 * was asked and shown.
 */
#include "support/ScriptedPrompts.h"

namespace dravik::test {

bool ScriptedPrompts::Ask(const std::string& message) {
  questions.push_back(message);
  // Must come before front(), which is undefined on an empty deque.
  if (answers.empty()) {
    unexpected.push_back(message);
    ReportUnexpectedQuestion(message);
    return false;
  }
  const bool answer = answers.front();
  answers.pop_front();
  return answer;
}

void ScriptedPrompts::ShowError(const std::string& message) {
  errors.push_back(message);
}

void ScriptedPrompts::ShowErrorWithCause(const std::string& message, const std::string& cause) {
  causes.push_back(cause);
  ShowError(message);
}

}  // namespace dravik::test
