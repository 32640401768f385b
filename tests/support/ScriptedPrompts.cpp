#include "support/ScriptedPrompts.h"

#include <gtest/gtest.h>

namespace dravik::test {

bool ScriptedPrompts::Ask(const std::string& message) {
  questions.push_back(message);
  if (answers.empty()) {
    ADD_FAILURE() << "unexpected question: " << message;
    return false;
  }
  const bool answer = answers.front();
  answers.pop_front();
  return answer;
}

void ScriptedPrompts::ShowError(const std::string& message) {
  errors.push_back(message);
}

}  // namespace dravik::test
