#pragma once

#include <deque>
#include <string>
#include <vector>

#include "vehicle/Prompts.h"

namespace dravik::test {

// Prompts with scripted answers that records every call. A question with no answer
// left fails the test.
class ScriptedPrompts : public Prompts {
 public:
  bool Ask(const std::string& message) override;
  void ShowError(const std::string& message) override;

  std::deque<bool> answers;
  std::vector<std::string> questions;
  std::vector<std::string> errors;
};

}  // namespace dravik::test
