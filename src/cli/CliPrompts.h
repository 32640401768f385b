#pragma once

#include <string>

#include "vehicle/Prompts.h"

namespace dravik {

// The command line's answers and messages: every question is answered from --yes, and
// questions and errors are collected, each line prefixed with the vehicle's path, to
// be printed on standard error in the order of the vehicles.
class CliPrompts : public Prompts {
 public:
  CliPrompts(std::string path, bool yes) : path_(std::move(path)), yes_(yes) {}

  bool Ask(const std::string& message) override;
  void ShowError(const std::string& message) override;

  // What was asked and shown, as lines for standard error.
  const std::string& Messages() const { return messages_; }
  std::string TakeMessages() { return std::move(messages_); }

 private:
  void AddMessage(const std::string& message, const char* tail);

  std::string path_;
  bool yes_;
  std::string messages_;
};

// The message with CR LF (and a lone CR) turned into the line feed of a terminal.
std::string TerminalLines(const std::string& message);

}  // namespace dravik
