// What the shared helpers report in the GoogleTest programs.
#include <gtest/gtest.h>

#include "support/ScriptedPrompts.h"

namespace dravik::test {

void ReportUnexpectedQuestion(const std::string& message) {
  ADD_FAILURE() << "unexpected question: " << message;
}

}  // namespace dravik::test
