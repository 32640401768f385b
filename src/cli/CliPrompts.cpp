/*
 * Ask and ShowError append to one text through AddMessage, which puts the path first and ends with
 * a line feed. Ask waits for no input: it records the question with its answer and returns yes_.
 */
#include "cli/CliPrompts.h"

namespace dravik {

std::string TerminalLines(const std::string& message) {
  std::string out;
  out.reserve(message.size());
  for (std::size_t i = 0; i < message.size(); ++i) {
    const char c = message[i];
    if (c == '\r') {
      out += '\n';
      // Skips the line feed of a pair, so "a\r\nb" gives one line break, not two.
      if (i + 1 < message.size() && message[i + 1] == '\n') {
        ++i;
      }
    } else {
      out += c;
    }
  }
  return out;
}

void CliPrompts::AddMessage(const std::string& message, const char* tail) {
  messages_ += path_;
  messages_ += ": ";
  messages_ += TerminalLines(message);
  messages_ += tail;
  messages_ += '\n';
}

bool CliPrompts::Ask(const std::string& message) {
  AddMessage(message, yes_ ? " -> Yes (--yes)" : " -> No (--yes answers Yes)");
  return yes_;
}

void CliPrompts::ShowError(const std::string& message) {
  AddMessage(message, "");
}

}  // namespace dravik
