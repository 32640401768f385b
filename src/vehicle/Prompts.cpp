/*
 * Ends error texts with a full stop where needed and relays yes/no questions.
 */
#include "vehicle/Prompts.h"

#include "platform/Beep.h"

namespace dravik {

std::string ErrorBoxText(const std::string& message) {
  // Unsigned, so a last byte of 0x80 or above counts as greater too.
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') {
    return message + ".";
  }
  return message;
}

bool AskYesNo(Prompts& prompts, const std::string& message) {
  MessageBeep(BeepKind::Question);
  return prompts.AskYesNo(message);
}

}  // namespace dravik
